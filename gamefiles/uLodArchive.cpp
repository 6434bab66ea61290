/*
 * Turns LOD archives into entry lists and back, filling in the steps that the base class's reader
 * and writer frames leave to each format. A load recognises the header, builds the entries from
 * the table, has their data ranges checked and only then lets ReadEntries unpack them through
 * ReadEntryData. A save goes through WriteArchive, which relies on WriteHeader, WriteEntryData and
 * BuildRecord. PackedSize steers both directions: above zero the data are deflated, otherwise they
 * are plain.
 */
#include "gamefiles/uLodArchive.h"

#include "gamefiles/uCompression.h"
#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr uint8_t Signature[4] = {'L', 'O', 'D', 0};
constexpr int64_t RecognitionLength = 8;
constexpr int64_t HeaderLength = 92;
constexpr int64_t KindOffset = 4;
constexpr int64_t CountOffset = 8;
constexpr int64_t ExtraOffset = 12;

constexpr int64_t RecordLength = 32;
constexpr size_t NameLength = 16;
constexpr int64_t OffsetField = 16;
constexpr int64_t SizeField = 20;
constexpr int64_t PackedSizeField = 28;

} // namespace

void TrimNameExtension(char* Field, int32_t Length)
{
    if (Length <= 0)
        return;
    const void* Dot = std::memchr(Field, '.', static_cast<size_t>(Length));
    if (Dot == nullptr)
        return;
    // Keeps the dot and three characters after it: in "ab.defgh" the dot is at 2, Keep is 6, and
    // "gh" is cleared.
    const int32_t Keep = static_cast<int32_t>(static_cast<const char*>(Dot) - Field) + 4;
    if (Keep < Length)
        std::memset(Field + Keep, 0, static_cast<size_t>(Length - Keep));
}

std::unique_ptr<TQuorCustomArchive> TQuorDataFile::Create()
{
    return std::make_unique<TQuorDataFile>();
}

std::string TQuorDataFile::GetFilter() const
{
    return "Supported formats|*.def;*.msg;*.msk;";
}

void TQuorDataFile::LoadFromStream(TStream& Stream)
{
    TQuorCustomArchive::LoadFromStream(Stream);
    const int64_t Start = Stream.GetPosition();
    const int64_t Length = Stream.GetSize() - Start;
    // A stream this short, or one with another signature, raises no error: the load ends before
    // ReadEntries, so it is not marked complete.
    if (Length < RecognitionLength)
        return;
    uint8_t Header[HeaderLength];
    Stream.ReadBuffer(Header, RecognitionLength);
    if (std::memcmp(Header, Signature, sizeof(Signature)) != 0)
        return;
    // From here the signature has matched, so a stream of 8 to 91 bytes is a broken archive and
    // raises an error.
    if (Length < HeaderLength)
        throw EFormatError(Format("The LOD header needs %lld bytes, but the archive holds only %lld.",
                                  static_cast<long long>(HeaderLength), static_cast<long long>(Length)));
    Stream.ReadBuffer(Header + RecognitionLength, HeaderLength - RecognitionLength);
    std::memcpy(HeaderKind.data(), Header + KindOffset, HeaderKind.size());
    std::memcpy(HeaderExtra.data(), Header + ExtraOffset, HeaderExtra.size());
    const int32_t N = GetLE32(Header + CountOffset);

    std::vector<uint8_t> Table = ReadTable(Stream, Length, HeaderLength, N, RecordLength);
    for (int32_t K = 0; K < N; ++K) {
        uint8_t* Record = Table.data() + K * RecordLength;
        char* Name = reinterpret_cast<char*>(Record);
        // Trims the name inside the table buffer first, because AddTableEntry names the entry from
        // these bytes.
        TrimNameExtension(Name, NameLength);
        const PQuorArchiveEntry Entry = AddTableEntry(Name, NameLength);
        DoProgress(EntryName(*Entry), psReadHeader, K + 1, N);
        Entry->PackedSize = GetLE32(Record + PackedSizeField);
        Entry->Size = GetLE32(Record + SizeField);
        Entry->Offset = GetLE32(Record + OffsetField);
    }
    CheckEntryData(Length);
    ReadEntries(Stream, Start);
}

int64_t TQuorDataFile::StoredSize(const TQuorArchiveEntry& Entry) const
{
    // With PackedSize 300 and Size 1000 the entry takes 300 bytes in the archive; with PackedSize
    // 0 it takes 1000.
    return Entry.PackedSize > 0 ? Entry.PackedSize : Entry.Size;
}

int64_t TQuorDataFile::ReadEntryData(TStream& Stream, int64_t Start, const TQuorArchiveEntry& Entry,
                                     uint8_t* Data)
{
    if (Entry.PackedSize <= 0)
        return TQuorCustomArchive::ReadEntryData(Stream, Start, Entry, Data);
    std::vector<uint8_t> Packed(static_cast<size_t>(Entry.PackedSize));
    // Offsets count from the archive's first byte, not the stream's: Start 100 and Offset 500 seek
    // to 600.
    Stream.SetPosition(Start + Entry.Offset);
    Stream.ReadBuffer(Packed.data(), Entry.PackedSize);
    // A stream that ends early leaves the rest of the entry zero.
    return static_cast<int64_t>(
        InflateBlock(Packed.data(), Packed.size(), Data, static_cast<size_t>(Entry.Size)));
}

void TQuorDataFile::SaveToStream(TStream& Stream)
{
    WriteArchive(Stream, HeaderLength, RecordLength);
}

void TQuorDataFile::WriteHeader(TStream& Stream, int32_t Count)
{
    uint8_t Header[HeaderLength] = {};
    std::memcpy(Header, Signature, sizeof(Signature));
    std::memcpy(Header + KindOffset, HeaderKind.data(), HeaderKind.size());
    PutLE32(Header + CountOffset, Count);
    std::memcpy(Header + ExtraOffset, HeaderExtra.data(), HeaderExtra.size());
    Stream.WriteBuffer(Header, HeaderLength);
}

void TQuorDataFile::WriteEntryData(TStream& Stream, TQuorArchiveEntry& Entry, TMemoryStream& Data)
{
    if (!PacksData(Entry)) {
        TQuorCustomArchive::WriteEntryData(Stream, Entry, Data);
        return;
    }
    // Deflates into memory first, because the packed length must be known and checked before
    // anything reaches the archive.
    TMemoryStream Packed;
    CompressStream(Data, Packed, clDefault);
    // The record holds the packed length as a signed 32-bit number, so a larger one could not be
    // stored.
    if (Packed.GetSize() > std::numeric_limits<int32_t>::max())
        throw EFormatError(Format("Entry \"%s\" compresses to more than 2 GB.", EntryName(Entry).c_str()));
    // Replaces the length from the load, since edited data or another deflate run can pack
    // differently; BuildRecord later writes this value to the table.
    Entry.PackedSize = static_cast<int32_t>(Packed.GetSize());
    Stream.WriteBuffer(Packed.Memory(), Packed.GetSize());
}

void TQuorDataFile::BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record)
{
    // Bytes 24 to 27 are not set here and stay zero, since the record arrives zeroed.
    std::memcpy(Record, Entry.Name, NameLength);
    PutLE32(Record + OffsetField, Entry.Offset);
    PutLE32(Record + SizeField, Entry.Size);
    PutLE32(Record + PackedSizeField, Entry.PackedSize);
}

void TQuorDataFile::SaveInfoToStream(TStream& Stream)
{
    // The base's information comes first, followed by the 4 and then the 80 raw header bytes.
    TQuorCustomArchive::SaveInfoToStream(Stream);
    Stream.Write(HeaderKind.data(), HeaderKind.size());
    Stream.Write(HeaderExtra.data(), HeaderExtra.size());
}
