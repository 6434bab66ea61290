/*
 * Moves whole data files between disk and memory, and keeps the high-score file as two blocks of
 * fixed records that pass through the stream as raw memory. The file-level calls only open a
 * stream and hand it to the virtual stream methods, so a format overrides just those. Access by
 * index goes through one bounds check, and both tables share one setter, so they cut texts and cap
 * scores alike.
 */
#include "gamefiles/uDataFiles.h"

#include "gamefiles/uErrors.h"

#include <algorithm>
#include <cstring>

// ---- TBrixCustomDataFile ----

void TBrixCustomDataFile::LoadFromFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(Stream);
}

void TBrixCustomDataFile::SaveToFile(const std::string& FileName)
{
    TSafeFileStream Stream(FileName);
    SaveToStream(Stream);
    // Skipped when SaveToStream raises, which is what keeps the old file in place.
    Stream.Commit();
}

// ---- TBrixHiScoreFile ----

namespace {

size_t CheckedIndex(int32_t Index)
{
    if (Index < 0 || Index >= TBrixHiScoreFile::RecordCount)
        throw EListError(Index);
    return static_cast<size_t>(Index);
}

template <size_t N> void SetText(char (&Field)[N], const std::string& Text)
{
    // Clearing first pads a short text with NUL and wipes what a longer old one left behind.
    std::memset(Field, 0, N);
    std::memcpy(Field, Text.data(), std::min(Text.size(), N));
}

void SetRecord(TBrixHiScoreFile::TTable& Table, int32_t Index, const std::string& Player,
               const std::string& Map, int32_t Days, int32_t HiScore, int32_t Heroes)
{
    TBrixHiScoreRecord& Rec = Table[CheckedIndex(Index)];
    SetText(Rec.Player, Player);
    SetText(Rec.Map, Map);
    // The cast comes before the cap, so -1 becomes 4294967295 and is stored as 32767.
    Rec.HiScore = std::min(static_cast<uint32_t>(HiScore), TBrixHiScoreFile::MaxHiScore);
    Rec.Days = static_cast<uint32_t>(Days);
    Rec.Heroes = static_cast<uint32_t>(Heroes);
}

} // namespace

void TBrixHiScoreFile::Clear()
{
    std::memset(CompanyTable.data(), 0, sizeof(TTable));
    std::memset(StandartTable.data(), 0, sizeof(TTable));
}

void TBrixHiScoreFile::LoadFromStream(TStream& Stream)
{
    // Read may deliver less than asked, so old records must go first. A 1500-byte file fills
    // CompanyTable and the first four records of StandartTable.
    Clear();
    // A short file fills the tables as far as it goes.
    if (Stream.Read(CompanyTable.data(), sizeof(TTable)) == static_cast<int64_t>(sizeof(TTable)))
        Stream.Read(StandartTable.data(), sizeof(TTable));
}

void TBrixHiScoreFile::SaveToStream(TStream& Stream)
{
    Stream.WriteBuffer(CompanyTable.data(), sizeof(TTable));
    Stream.WriteBuffer(StandartTable.data(), sizeof(TTable));
}

void TBrixHiScoreFile::GetCompanyRecord(int32_t Index, TBrixHiScoreRecord& Rec) const
{
    Rec = CompanyTable[CheckedIndex(Index)];
}

void TBrixHiScoreFile::GetStandartRecord(int32_t Index, TBrixHiScoreRecord& Rec) const
{
    Rec = StandartTable[CheckedIndex(Index)];
}

void TBrixHiScoreFile::SetCompanyRecord(int32_t Index, const std::string& Player, const std::string& Map,
                                        int32_t Days, int32_t HiScore, int32_t Heroes)
{
    SetRecord(CompanyTable, Index, Player, Map, Days, HiScore, Heroes);
}

void TBrixHiScoreFile::SetStandartRecord(int32_t Index, const std::string& Player, const std::string& Map,
                                         int32_t Days, int32_t HiScore, int32_t Heroes)
{
    SetRecord(StandartTable, Index, Player, Map, Days, HiScore, Heroes);
}
