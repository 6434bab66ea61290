// The pieces around the archives: working-folder names, DeleteDirectory,
// WriteStringToStream and the zlib streams.
#include "gamefiles/uErrors.h"
#include "tests/gamefiles/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <QDate>
#include <QTime>

#include <filesystem>

namespace {

namespace fs = std::filesystem;

// Checks the helpers that the archives rest on: how a moment becomes a working-folder name, how
// folders are deleted, and how strings and packed data are written to a stream. The folder tests
// replace the clock and the decimal separator through SetWorkNameSource, which is shared state, so
// their fixture puts the default back after each test. The other tests call the helpers directly
// and compare exact text or bytes.
TEST(WorkName, DaysSince1899WithFifteenDigits)
{
    struct TCase {
        QDate Date;
        QTime Time;
        const char* Point;
        const char* Expected;
    };
    // The whole part counts days from 30 December 1899 and the fraction is the part of the day:
    // noon on 1 January 1900 is 2.5. One millisecond is about 0.0000000116 of a day, which after
    // five digits for the day uses up the ten that are left. Trailing zeros are dropped.
    const TCase Cases[] = {
        {{1899, 12, 30}, {0, 0}, ".", "0"},
        {{1900, 1, 1}, {12, 0}, ".", "2.5"},
        {{2024, 1, 1}, {0, 0}, ".", "45292"},
        {{2024, 1, 1}, {6, 0}, ",", "45292,25"},
        {{2024, 1, 1}, {0, 0, 0, 1}, ".", "45292.0000000116"},
        {{2024, 1, 1}, {23, 59, 59, 999}, ".", "45292.9999999884"},
    };
    for (const TCase& C : Cases)
        EXPECT_EQ(MakeWorkName(QDateTime(C.Date, C.Time), C.Point), C.Expected);
}

class WorkFolder : public ::testing::Test {
protected:
    // The source outlives the test object, so without this a later test would get the fixed
    // moment.
    void TearDown() override { SetWorkNameSource({}); }
    void Use(QDateTime Moment, const char* Point)
    {
        SetWorkNameSource({[Moment] { return Moment; }, [Point] { return QString(Point); }});
    }
    TTestDir Dir;
};

TEST_F(WorkFolder, InfoFileNameFollowsTheSeparator)
{
    struct TCase {
        QTime Time;
        const char* Point;
        const char* WorkName;
        const char* Info;
    };
    // Only a point is cut off like a file extension: "45292.25" gives "45292.inf", while
    // "45292,25" has no extension and keeps its fraction.
    const TCase Cases[] = {{{6, 0}, ".", "45292.25", "45292.inf"},
                           {{6, 0}, ",", "45292,25", "45292,25.inf"},
                           {{0, 0}, ".", "45292", "45292.inf"}};
    for (const TCase& C : Cases) {
        Use(QDateTime({2024, 1, 1}, C.Time), C.Point);
        TQuorSoundFile Archive;
        Archive.TempPath = Dir.Path();
        LoadBytes(Archive, SndArchive({}));
        EXPECT_EQ(Archive.WorkName(), C.WorkName);
        EXPECT_EQ(Archive.InfoFileName(), C.Info);
        EXPECT_EQ(Archive.WorkDir(), Dir / C.WorkName + "/");
        EXPECT_TRUE(fs::is_regular_file(Dir / C.Info));
    }
}

TEST_F(WorkFolder, LoadsAtTheSameMomentGetFoldersOfTheirOwn)
{
    Use(QDateTime({2024, 1, 1}, {6, 0}), ".");
    TQuorSoundFile First, Second;
    First.TempPath = Second.TempPath = Dir.Path();
    LoadBytes(First, SndArchive({{"a.wav", BytesOf("first")}}));
    LoadBytes(Second, SndArchive({{"a.wav", BytesOf("second")}}));
    EXPECT_NE(First.WorkDir(), Second.WorkDir());
    EXPECT_EQ(First.InfoFileName(), Second.InfoFileName()) << "one info file per day";
    // Clearing one archive must not touch the working files of another that was loaded at the same
    // moment.
    Second.Clear();
    EXPECT_EQ(WorkBytes(First, 0), BytesOf("first"));
}

TEST(DeleteDirectory, RemovesEverythingButFollowsNoLink)
{
    TTestDir Dir;
    const std::string Target = Dir / "work/";
    fs::create_directories(Target + "nested/deeper");
    WriteFileBytes(Target + "readonly", BytesOf("r"));
    fs::permissions(Target + "readonly", fs::perms::owner_read);
    WriteFileBytes(Target + ".hidden", BytesOf("h"));
    WriteFileBytes(Target + "nested/deeper/file", BytesOf("f"));
    // Removing a file needs write permission on its folder, so the deletion has to restore it here
    // before it can get at the file inside.
    fs::permissions(Target + "nested/deeper", fs::perms::owner_read | fs::perms::owner_exec);
    fs::create_directories(Dir / "outside");
    WriteFileBytes(Dir / "outside/keep", BytesOf("k"));
    fs::create_directory_symlink(Dir / "outside", Target + "link");

    EXPECT_TRUE(DeleteDirectory(Target));
    EXPECT_FALSE(fs::exists(Target));
    EXPECT_TRUE(fs::exists(Dir / "outside/keep"));
    // A folder that does not exist counts as deleted.
    EXPECT_TRUE(DeleteDirectory(Dir / "no-such-folder"));
    EXPECT_TRUE(DeleteDirectory(Dir / "outside")) << "without a trailing delimiter";
    EXPECT_FALSE(fs::exists(Dir / "outside"));
}

TEST(WriteStringToStream, LengthThenBytes)
{
    TMemoryStream Empty, Three;
    WriteStringToStream(Empty, "");
    WriteStringToStream(Three, "abc");
    EXPECT_EQ(TBytes(Empty.Memory(), Empty.Memory() + Empty.GetSize()), TBytes(4, 0));
    EXPECT_EQ(TBytes(Three.Memory(), Three.Memory() + Three.GetSize()), (TBytes{3, 0, 0, 0, 'a', 'b', 'c'}));
}

TEST(CompressStream, EveryLevelGivesAWholeZlibStream)
{
    const TBytes Data = Pattern(300000, 9);
    for (TCompressionLevel Level : {clNone, clFastest, clDefault, clMax}) {
        for (bool FromFile : {false, true}) {
            TTestDir Dir;
            TMemoryStream Memory;
            Memory.WriteBuffer(Data.data(), int64_t(Data.size()));
            Memory.SetPosition(0);
            WriteFileBytes(Dir / "source", Data);
            TFileStream File(Dir / "source", fmOpenRead);
            // The casts give both branches the common type TStream; the two stream classes do not
            // convert to each other.
            TStream& Source = FromFile ? static_cast<TStream&>(File) : Memory;
            TMemoryStream Dest;
            // The packed data must be appended at the current position, so these three bytes stay
            // in front and are skipped below.
            Dest.WriteBuffer("pre", 3);
            CompressStream(Source, Dest, Level);
            EXPECT_EQ(Source.GetPosition(), int64_t(Data.size())) << "the source is left at its end";
            const TBytes Packed(Dest.Memory() + 3, Dest.Memory() + Dest.GetSize());
            EXPECT_EQ(Inflate(Packed, Data.size()), Data) << int(Level) << FromFile;
        }
    }
    // An empty source still gives a complete zlib stream of no data, not an empty result.
    TMemoryStream Nothing, Dest;
    CompressStream(Nothing, Dest, clDefault);
    EXPECT_EQ(TBytes(Dest.Memory(), Dest.Memory() + Dest.GetSize()), Deflate({}));
}

} // namespace
