/*
 * Loads and saves sound archives by translating between 48-byte table records and in-memory
 * entries. On load, ReadCountedTable fills a table, each record becomes an entry, and
 * CheckEntryData must run before ReadEntries goes on to the data. Saving hands the layout lengths
 * to WriteArchive, while BuildRecord lays out a single record.
 */
#include "gamefiles/uSndArchive.h"

#include <cstring>
#include <vector>

namespace {

constexpr int64_t HeaderLength = 4;
constexpr int64_t RecordLength = 48;
constexpr int32_t NameLength = 40;
constexpr int64_t OffsetField = 40;
constexpr int64_t SizeField = 44;

void ReplaceFirst(char* Buffer, int32_t Length, char From, char To)
{
    // This test comes before the cast to size_t, which would turn a negative Length into a huge
    // count.
    if (Length <= 0)
        return;
    if (auto* P = static_cast<char*>(std::memchr(Buffer, From, static_cast<size_t>(Length))))
        *P = To;
}

} // namespace

void NameNulToDot(char* Buffer, int32_t Length)
{
    ReplaceFirst(Buffer, Length, '\0', '.');
}

void NameDotToNul(char* Buffer, int32_t Length)
{
    // Only the first point is stored as NUL, so "a.b.wav" becomes "a", NUL, "b.wav", and
    // NameNulToDot restores it exactly.
    ReplaceFirst(Buffer, Length, '.', '\0');
}

std::unique_ptr<TQuorCustomArchive> TQuorSoundFile::Create()
{
    return std::make_unique<TQuorSoundFile>();
}

std::string TQuorSoundFile::GetFilter() const
{
    return "WAV files (*.wav)|*.wav";
}

void TQuorSoundFile::LoadFromStream(TStream& Stream)
{
    TQuorCustomArchive::LoadFromStream(Stream);
    TCountedTable Table;
    if (!ReadCountedTable(Stream, RecordLength, Table))
        return;
    const int64_t Length = Table.Length;
    const int32_t N = Table.Count;
    for (int32_t K = 0; K < N; ++K) {
        uint8_t* Record = Table.Records.data() + K * RecordLength;
        char* Name = reinterpret_cast<char*>(Record);
        // This edits the table's own bytes and must precede AddTableEntry: "boom", NUL, "wav" read
        // as a C string would end at "boom".
        NameNulToDot(Name, NameLength);
        const PQuorArchiveEntry Entry = AddTableEntry(Name, NameLength);
        DoProgress(EntryName(*Entry), psReadHeader, K + 1, N);
        Entry->PackedSize = 0;
        Entry->Size = GetLE32(Record + SizeField);
        Entry->Offset = GetLE32(Record + OffsetField);
    }
    CheckEntryData(Length);
    ReadEntries(Stream, Table.Start);
}

void TQuorSoundFile::SaveToStream(TStream& Stream)
{
    WriteArchive(Stream, HeaderLength, RecordLength);
}

void TQuorSoundFile::BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record)
{
    std::memcpy(Record, Entry.Name, NameLength);
    // The point is replaced in the record's copy, so the entry keeps its readable name.
    NameDotToNul(reinterpret_cast<char*>(Record), NameLength);
    PutLE32(Record + OffsetField, Entry.Offset);
    PutLE32(Record + SizeField, Entry.Size);
}
