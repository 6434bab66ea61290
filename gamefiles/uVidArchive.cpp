/*
 * Loads and saves video archives, whose records hold a name and an offset but no size. Loading
 * walks the table once and fills in an entry's size when the next offset is known, with the
 * archive's length closing the last one. CheckEntryData then runs on the completed entries before
 * ReadEntries is called. Saving goes through WriteArchive, with BuildRecord laying out a record.
 */
#include "gamefiles/uVidArchive.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"

#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr int64_t HeaderLength = 4;
constexpr int64_t RecordLength = 44;
constexpr size_t NameLength = 40;
constexpr int64_t OffsetField = 40;

} // namespace

std::unique_ptr<TQuorCustomArchive> TQuorVideoFile::Create()
{
    return std::make_unique<TQuorVideoFile>();
}

std::string TQuorVideoFile::GetFilter() const
{
    return "Supported formats|*.bik;*.smk;|BIK files (*.bik)|*.bik|SMK files (*.smk)|*.smk";
}

void TQuorVideoFile::LoadFromStream(TStream& Stream)
{
    TQuorCustomArchive::LoadFromStream(Stream);
    TCountedTable Table;
    if (!ReadCountedTable(Stream, RecordLength, Table))
        return;
    const int64_t Length = Table.Length;
    const int32_t N = Table.Count;
    // Holds the entry whose size is still open, and stays null when the table is empty.
    PQuorArchiveEntry Previous = nullptr;
    for (int32_t K = 0; K < N; ++K) {
        const uint8_t* Record = Table.Records.data() + K * RecordLength;
        const PQuorArchiveEntry Entry = AddTableEntry(reinterpret_cast<const char*>(Record), NameLength);
        const std::string Name = EntryName(*Entry);
        DoProgress(Name, psReadHeader, K + 1, N);
        const int32_t Offset = GetLE32(Record + OffsetField);
        // Sizes come from the offsets, so they must rise and stay inside.
        if (Offset < 0 || Offset > Length)
            throw EFormatError(
                Format("Entry %d (\"%s\") starts at offset %d, outside the archive (%lld bytes).", K + 1,
                       Name.c_str(), int(Offset), static_cast<long long>(Length)));
        // Offsets 100 and 250 in an archive of 400 bytes give sizes 150 and 150. Equal offsets are
        // accepted and mean an empty entry; a falling one would give a negative size.
        if (Previous != nullptr) {
            if (Offset < Previous->Offset)
                throw EFormatError(
                    Format("Entry %d (\"%s\") starts at offset %d, before the entry ahead of it "
                           "(offset %d).",
                           K + 1, Name.c_str(), int(Offset), int(Previous->Offset)));
            Previous->Size = Offset - Previous->Offset;
        }
        Entry->PackedSize = 0;
        Entry->Offset = Offset;
        Previous = Entry;
    }
    if (Previous != nullptr) {
        // The difference is taken in 64 bits and tested before the cast below, as Size holds only
        // 32 bits.
        if (Length - Previous->Offset > std::numeric_limits<int32_t>::max())
            throw EFormatError(
                Format("The last entry (\"%s\") runs beyond byte 2147483647, which the archive cannot "
                       "address.",
                       EntryName(*Previous).c_str()));
        Previous->Size = static_cast<int32_t>(Length - Previous->Offset);
    }
    CheckEntryData(Length);
    ReadEntries(Stream, Table.Start);
}

void TQuorVideoFile::SaveToStream(TStream& Stream)
{
    WriteArchive(Stream, HeaderLength, RecordLength);
}

void TQuorVideoFile::BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record)
{
    std::memcpy(Record, Entry.Name, NameLength);
    // The size is not stored, so the data must follow in table order for loading to work it out
    // again.
    PutLE32(Record + OffsetField, Entry.Offset);
}
