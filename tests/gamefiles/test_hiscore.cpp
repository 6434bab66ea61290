// The high-score file HISCORE.DAT and the atomic save of the data files.
#include "gamefiles/uDataFiles.h"
#include "gamefiles/uErrors.h"
#include "tests/common/TestUtils.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Tests the high-score file as 2200 bytes: two tables, company then standart, of 11 records with
// 100 bytes each. The helpers move whole files through memory streams, so tests can compare what
// is saved with what was loaded byte by byte. The setters are checked for their limits and for
// what they leave alone. The last tests go through real files, where a failed load must keep the
// tables and a failed save must keep the old file.
constexpr size_t FileSize = 2200;

// Non-zero bytes that differ from record to record.
TBytes PatternBytes(size_t Count)
{
    TBytes Bytes(Count);
    // Values run from 1 to 251, so a byte that was not loaded shows up as zero. I / 100 adds one
    // per record: byte 0 is 1, and byte 100 is 1 + 701 % 251 = 200.
    for (size_t I = 0; I < Count; ++I)
        Bytes[I] = uint8_t(1 + (I * 7 + I / 100) % 251);
    return Bytes;
}

TBytes Saved(TBrixHiScoreFile& File)
{
    TMemoryStream Stream;
    File.SaveToStream(Stream);
    return TBytes(Stream.Memory(), Stream.Memory() + Stream.GetSize());
}

void Load(TBrixHiScoreFile& File, const TBytes& Bytes)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    Stream.SetPosition(0);
    File.LoadFromStream(Stream);
}

// A field filled to its full width has no closing zero, so the length is bounded by Width.
std::string Text(const char* Field, size_t Width)
{
    return std::string(Field, strnlen(Field, Width));
}

} // namespace

TEST(HiScoreFile, NewAndClearedObjectsSaveAs2200ZeroBytes)
{
    TBrixHiScoreFile File;
    EXPECT_EQ(Saved(File), TBytes(FileSize, 0));
    Load(File, PatternBytes(FileSize));
    File.Clear();
    EXPECT_EQ(Saved(File), TBytes(FileSize, 0));
}

// Nothing is checked on loading: a short file fills the tables as far as it
// goes, a long one loses its tail on the next save.
TEST(HiScoreFile, LoadTakesWhatIsThereUpTo2200Bytes)
{
    // The lengths end one byte short of a record, after ten records, exactly between the tables,
    // inside the second table, at the full size and beyond it.
    for (const size_t Length : {0, 99, 1000, 1100, 1500, 2200, 2300}) {
        SCOPED_TRACE(Length);
        const TBytes Bytes = PatternBytes(Length);
        TBrixHiScoreFile File;
        Load(File, PatternBytes(FileSize) /* something to clear */);
        Load(File, Bytes);
        TBytes Expected(FileSize, 0);
        std::copy_n(Bytes.begin(), std::min(Length, FileSize), Expected.begin());
        EXPECT_EQ(Saved(File), Expected);
        EXPECT_EQ(File.GetRecordCount(), 11);
        TBrixHiScoreRecord Rec;
        // The last record of the second table starts at 1100 + 10 * 100 = 2100, so a short file
        // leaves it zero.
        File.GetStandartRecord(10, Rec);
        EXPECT_EQ(std::memcmp(&Rec, Expected.data() + 2100, 100), 0);
    }
}

TEST(HiScoreFile, SetterLimitsTheScoreAndKeepsTheBitsOfDaysAndHeroes)
{
    // The score is compared as an unsigned number, so -1 counts as 4294967295 and is lowered to
    // 32767, not raised to 0. Days and heroes keep that bit pattern unchanged.
    const struct {
        int32_t Given;
        uint32_t Stored;
    } Cases[] = {{0, 0},         {1, 1},      {32767, 32767},    {32768, 32767},
                 {40000, 32767}, {-1, 32767}, {INT32_MIN, 32767}};
    TBrixHiScoreFile File;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Given);
        File.SetCompanyRecord(3, "p", "m", C.Given, C.Given, C.Given);
        TBrixHiScoreRecord Rec;
        File.GetCompanyRecord(3, Rec);
        EXPECT_EQ(Rec.HiScore, C.Stored);
        EXPECT_EQ(Rec.Days, uint32_t(C.Given));
        EXPECT_EQ(Rec.Heroes, uint32_t(C.Given));
    }
}

TEST(HiScoreFile, SetterFillsTheTextFieldsAndLeavesReservedAlone)
{
    TBytes Bytes(FileSize, 0);
    // Record 5 of the second table starts at byte 1600. Its texts take 41 + 43 = 84 bytes, the
    // score follows at 84 and Reserved at 96.
    const size_t Standart5 = 1100 + 5 * 100;
    Bytes[Standart5 + 96] = 7;                                  // Reserved
    // Low byte first: 0x50 + 0xC3 * 256 = 80 + 49920 = 50000, which is above the setter's limit.
    Bytes[Standart5 + 84] = 0x50, Bytes[Standart5 + 85] = 0xC3; // HiScore 50000
    TBrixHiScoreFile File;
    Load(File, Bytes);

    TBrixHiScoreRecord Rec;
    File.GetStandartRecord(5, Rec);
    EXPECT_EQ(Rec.HiScore, 50000u) << "a score the file holds is not limited";
    EXPECT_EQ(Saved(File), Bytes);

    // These names fill their fields to the last byte without a closing zero. The extra text must
    // be cut off and not run into the next field.
    const std::string Player41(41, 'P'), Map43(43, 'M');
    File.SetStandartRecord(5, Player41 + "overflow", Map43 + "overflow", 1, 2, 3);
    File.GetStandartRecord(5, Rec);
    EXPECT_EQ(Text(Rec.Player, 41), Player41);
    EXPECT_EQ(Text(Rec.Map, 43), Map43);
    EXPECT_EQ(Rec.Reserved, 7u);

    File.SetStandartRecord(5, "Al", "Map", 1, 2, 3);
    const TBytes After = Saved(File);
    TBytes Record(After.begin() + Standart5, After.begin() + Standart5 + 100);
    TBytes Expected;
    PutText(Expected, "Al", 41);
    PutText(Expected, "Map", 43);
    // The score is the second of the three numbers passed but the first one stored, hence 2, 1, 3.
    // The 7 is the Reserved value from the loaded file.
    for (const int32_t V : {2, 1, 3, 7})
        PutInt32(Expected, V);
    EXPECT_EQ(Record, Expected) << "nothing of the longer names stays behind";
    EXPECT_EQ(TBytes(After.begin(), After.begin() + Standart5),
              TBytes(Bytes.begin(), Bytes.begin() + Standart5));
}

TEST(HiScoreFile, IndexOutsideTheTableRaisesAndChangesNothing)
{
    TBrixHiScoreFile File;
    Load(File, PatternBytes(FileSize));
    const TBytes Before = Saved(File);
    TBrixHiScoreRecord Rec{};
    // The tables have 11 records, so 11 is the first index past the end.
    for (const int32_t Index : {-1, 11, INT32_MAX}) {
        SCOPED_TRACE(Index);
        EXPECT_THROW(File.GetCompanyRecord(Index, Rec), EListError);
        EXPECT_THROW(File.GetStandartRecord(Index, Rec), EListError);
        EXPECT_THROW(File.SetCompanyRecord(Index, "a", "b", 1, 2, 3), EListError);
        EXPECT_THROW(File.SetStandartRecord(Index, "a", "b", 1, 2, 3), EListError);
    }
    EXPECT_EQ(Saved(File), Before);
}

TEST(HiScoreFile, FileRoundTripAndOpenErrors)
{
    TTestDir Dir;
    const TBytes Bytes = PatternBytes(FileSize);
    WriteFileBytes(Dir / "HISCORE.DAT", Bytes);
    TBrixHiScoreFile File;
    File.LoadFromFile(Dir / "HISCORE.DAT");
    File.SetCompanyRecord(0, "Zed", "Hill", 4, 5, 6);
    File.SaveToFile(Dir / "HISCORE.DAT");
    EXPECT_EQ(ReadFileBytes(Dir / "HISCORE.DAT"), Saved(File));

    try {
        File.LoadFromFile(Dir / "missing.dat");
        FAIL();
    } catch (const EFOpenError& E) {
        EXPECT_EQ(std::string(E.what()),
                  "Cannot open file \"" + Dir / "missing.dat" + "\". No such file or directory");
    }
    // The file has to be opened before the tables are cleared, or a wrong path would wipe the
    // scores in memory.
    EXPECT_EQ(ReadFileBytes(Dir / "HISCORE.DAT"), Saved(File)) << "the tables keep what they held";
    EXPECT_THROW(File.SaveToFile(Dir / "no/such/HISCORE.DAT"), EFCreateError);
}

// A save that fails half way leaves the previous file whole, and nothing beside it.
TEST(DataFile, FailedSaveLeavesTheOldFileWhole)
{
    // Writes all 2200 bytes before it throws, so the failure comes when new data have already gone
    // out and the old file would be lost if it were written in place.
    struct TFailingFile : TBrixHiScoreFile {
        void SaveToStream(TStream& Stream) override
        {
            TBrixHiScoreFile::SaveToStream(Stream);
            throw EWriteError();
        }
    };
    TTestDir Dir;
    const TBytes Old = PatternBytes(FileSize);
    WriteFileBytes(Dir / "HISCORE.DAT", Old);
    TFailingFile File;
    EXPECT_THROW(File.SaveToFile(Dir / "HISCORE.DAT"), EWriteError);
    EXPECT_EQ(ReadFileBytes(Dir / "HISCORE.DAT"), Old);
    // Counts the names in the folder: only HISCORE.DAT may be left, with no temporary file beside
    // it.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(Dir.Path()), {}), 1);
}
