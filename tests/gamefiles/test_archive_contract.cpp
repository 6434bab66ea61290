// What every archive class promises, run over LOD, SND and VID alike.
#include "gamefiles/uErrors.h"
#include "tests/gamefiles/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace {

struct TLodTraits {
    static constexpr TQuorCustomArchiveClass Class = &TQuorDataFile::Create;
    static constexpr int64_t HeaderLength = 92, RecordLength = 32;
    static TBytes Empty() { return LodArchive({}); }
    static TBytes WithCount(int32_t N)
    {
        TBytes B = LodArchive({});
        // The count follows the 4 bytes of signature and the 4 of Kind, hence offset 8.
        PutLE32(B.data() + 8, N);
        return B;
    }
    static constexpr const char* Filter = "Supported formats|*.def;*.msg;*.msk;";
    static std::string Name(int I) { return "e" + std::to_string(I) + ".def"; }
    // Count records that share one zlib stream of Data.
    static TBytes Repeated(int Count, const TBytes& Data) { return LodSharingOneStream(Count, Data); }
};
struct TSndTraits {
    static constexpr TQuorCustomArchiveClass Class = &TQuorSoundFile::Create;
    static constexpr int64_t HeaderLength = 4, RecordLength = 48;
    static TBytes Empty() { return SndArchive({}); }
    // The header is nothing but the count, so four bytes make a whole archive here, even when N
    // promises records that are not there.
    static TBytes WithCount(int32_t N)
    {
        TBytes B;
        PutInt32(B, N);
        return B;
    }
    static constexpr const char* Filter = "WAV files (*.wav)|*.wav";
    static std::string Name(int I) { return "e" + std::to_string(I) + ".wav"; }
    // Count records that share one region holding Data.
    static TBytes Repeated(int Count, const TBytes& Data) { return SndSharingOneRegion(Count, Data); }
};
// Takes HeaderLength and WithCount from the SND traits, as both formats begin with a bare count;
// the members declared here hide the inherited ones.
struct TVidTraits : TSndTraits {
    static constexpr TQuorCustomArchiveClass Class = &TQuorVideoFile::Create;
    static constexpr int64_t RecordLength = 44;
    static TBytes Empty() { return VidArchive({}); }
    static constexpr const char* Filter =
        "Supported formats|*.bik;*.smk;|BIK files (*.bik)|*.bik|SMK files (*.smk)|*.smk";
    static std::string Name(int I) { return "e" + std::to_string(I) + ".bik"; }
    // Sizes follow the offsets, so records cannot share: Count copies of Data.
    static TBytes Repeated(int Count, const TBytes& Data)
    {
        std::vector<TStoredEntry> Entries;
        for (int I = 0; I < Count; ++I)
            Entries.push_back({Name(I), Data});
        return VidArchive(Entries);
    }
};

// Keeps the working folders in Temp inside the test's own folder, so that a listing of Dir shows a
// file left in the wrong place.
template <class T> class ArchiveContract : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The closing slash is needed because tests append file names directly to Temp.
        Temp = Dir / "Temp/";
        std::filesystem::create_directories(Temp);
    }
    // A fresh archive loaded from an empty one, ready for entries.
    std::unique_ptr<TQuorCustomArchive> Fresh()
    {
        // A new object has no working folder yet. Loading the empty archive creates one, and
        // TempPath must be set before that so it lands under Temp.
        auto Archive = T::Class();
        Archive->TempPath = Temp;
        LoadBytes(*Archive, T::Empty());
        return Archive;
    }
    // Saved to a file and loaded back into a new object.
    std::unique_ptr<TQuorCustomArchive> Reloaded(TQuorCustomArchive& Archive)
    {
        // The second object gets a working folder of its own under the same Temp, so both can be
        // inspected side by side afterwards.
        Archive.SaveToFile(Dir / "saved");
        auto Again = T::Class();
        Again->TempPath = Temp;
        Again->LoadFromFile(Dir / "saved");
        return Again;
    }
    TTestDir Dir;
    std::string Temp;
};

using TFormats = ::testing::Types<TLodTraits, TSndTraits, TVidTraits>;
class TFormatNames {
public:
    // Supplies the suffix that GoogleTest puts behind the suite name in place of a bare index.
    template <class T> static std::string GetName(int)
    {
        if (std::is_same_v<T, TLodTraits>)
            return "LOD";
        return std::is_same_v<T, TSndTraits> ? "SND" : "VID";
    }
};
TYPED_TEST_SUITE(ArchiveContract, TFormats, TFormatNames);

TYPED_TEST(ArchiveContract, ClassReferenceMakesItsOwnKind)
{
    // Checks the state before any load: no entries, no working folder and no progress handler.
    auto Archive = TypeParam::Class();
    EXPECT_EQ(Archive->GetFilter(), TypeParam::Filter);
    EXPECT_EQ(Archive->GetCount(), 0);
    EXPECT_TRUE(Archive->WorkDir().empty());
    EXPECT_FALSE(Archive->OnProgress);
    // The base class can be created too and answers with the general filter.
    EXPECT_EQ(TQuorCustomArchive::Create()->GetFilter(), "All files (*.*)|*.*");
}

TYPED_TEST(ArchiveContract, SaveAndReloadKeepsNamesDataOrderAndLayout)
{
    auto Archive = this->Fresh();
    // The empty entry in the middle shares its offset with its successor. For SND the table ends
    // at 4 + 3 * 48 = 148, so the offsets are 148, 153 and 153, and the file is 453 bytes long.
    const std::vector<std::pair<std::string, TBytes>> Entries = {
        {"one.txt", BytesOf("hello")}, {"empty.txt", {}}, {"two.bin", Pattern(300, 2)}};
    for (const auto& [Name, Data] : Entries)
        AddWithData(*Archive, Name, Data);

    auto Again = this->Reloaded(*Archive);
    ASSERT_EQ(Again->GetCount(), 3);
    int32_t Offset = int32_t(TypeParam::HeaderLength + 3 * TypeParam::RecordLength);
    for (int32_t I = 0; I < 3; ++I) {
        const TQuorArchiveEntry& E = *Again->GetEntry(I);
        EXPECT_EQ(EntryName(E), Entries[I].first);
        EXPECT_EQ(E.Size, int32_t(Entries[I].second.size()));
        EXPECT_EQ(E.Offset, Offset) << "data lie one after the other behind the table";
        // A saved entry is stored unpacked in every format, which a PackedSize of zero says.
        EXPECT_EQ(E.PackedSize, 0);
        EXPECT_EQ(WorkBytes(*Again, I), Entries[I].second);
        // The saved object holds what it wrote.
        EXPECT_EQ(Archive->GetEntry(I)->Offset, Offset);
        Offset += E.Size;
    }
    // After the loop Offset stands behind the last entry, so equality means that nothing follows
    // the data.
    EXPECT_EQ(int64_t(ReadFileBytes(this->Dir / "saved").size()), Offset);
}

TYPED_TEST(ArchiveContract, ProgressComesInTheFramesOrder)
{
    auto Archive = this->Fresh();
    AddWithData(*Archive, "a.txt", BytesOf("x"));
    AddWithData(*Archive, "b.txt", {});
    AddWithData(*Archive, "c.txt", BytesOf("yz"));
    TProgressLog Save;
    Save.Attach(*Archive);
    Archive->SaveToFile(this->Dir / "saved");
    // A save reports all data first and then all table records, with positions counted from 1. The
    // empty entry is reported like the others.
    const std::vector<TReport> Expected = {{"a.txt", psWriteData, 1, 3},   {"b.txt", psWriteData, 2, 3},
                                           {"c.txt", psWriteData, 3, 3},   {"a.txt", psWriteHeader, 1, 3},
                                           {"b.txt", psWriteHeader, 2, 3}, {"c.txt", psWriteHeader, 3, 3}};
    EXPECT_EQ(Save.Reports, Expected);

    // The first report of a load comes before the previous load is cleared.
    const std::string Previous = Archive->WorkDir();
    // The marker belongs to no entry, so its presence tells whether the old working folder still
    // exists.
    WriteFileBytes(Previous + "marker", {});
    TProgressLog Load;
    bool PreviousThere = false;
    Archive->OnProgress = [&](const std::string& Name, TQuorProgressStage Stage, int32_t Position,
                              int32_t Max) {
        // No report logged yet means this is the first one, the only moment at which the old
        // folder is looked for.
        if (Load.Reports.empty())
            PreviousThere = std::filesystem::exists(Previous + "marker");
        Load.Reports.push_back({Name, Stage, Position, Max});
    };
    Archive->LoadFromFile(this->Dir / "saved");
    EXPECT_TRUE(PreviousThere);
    EXPECT_FALSE(std::filesystem::exists(Previous + "marker")) << "the first load's working folder goes";
    // A load goes the other way, table before data, after one preparing report without name or
    // count. The empty b.txt has no data to read, so position 2 is missing from the last stage.
    const std::vector<TReport> ExpectedLoad = {{"", psPreparing, 0, 0},       {"a.txt", psReadHeader, 1, 3},
                                               {"b.txt", psReadHeader, 2, 3}, {"c.txt", psReadHeader, 3, 3},
                                               {"a.txt", psReadData, 1, 3},   {"c.txt", psReadData, 3, 3}};
    EXPECT_EQ(Load.Reports, ExpectedLoad);
}

TYPED_TEST(ArchiveContract, ClearRemovesWorkFolderAndInfoFile)
{
    auto Archive = this->Fresh();
    AddWithData(*Archive, "a.txt", BytesOf("x"));
    const std::string Info = this->Temp + Archive->InfoFileName();
    // Asserting that both exist first gives their absence after Clear a meaning.
    ASSERT_TRUE(std::filesystem::is_regular_file(Info));
    ASSERT_TRUE(std::filesystem::is_directory(Archive->WorkDir()));
    Archive->Clear();
    EXPECT_EQ(Archive->GetCount(), 0);
    EXPECT_FALSE(std::filesystem::exists(Info));
    EXPECT_FALSE(std::filesystem::exists(Archive->WorkDir()));
    EXPECT_FALSE(Archive->WorkName().empty()) << "the names stay";
    // A second Clear finds nothing left to remove and must not fail.
    Archive->Clear();
    EXPECT_TRUE(FolderContents(this->Temp).empty());
}

TYPED_TEST(ArchiveContract, UnsafeAndClashingNamesGetWorkingFilesOfTheirOwn)
{
    auto Archive = this->Fresh();
    // Two names that mean folders, two that contain a separator and three that differ only in
    // case.
    const std::vector<std::string> Names = {".", "..", "a/b.txt", "../x", "Same.txt", "same.txt", "SAME.txt"};
    std::vector<std::string> Paths;
    for (size_t I = 0; I < Names.size(); ++I) {
        // Length and seed differ for each entry, from 10 to 16 bytes, so swapped or overwritten
        // working files would show in the comparison after the reload.
        const PQuorArchiveEntry Entry = AddWithData(*Archive, Names[I], Pattern(10 + I, uint32_t(I)));
        const std::string Path = Archive->GetWorkFileName(Entry);
        EXPECT_EQ(std::filesystem::path(Path).parent_path().string() + "/", Archive->WorkDir()) << Names[I];
        EXPECT_EQ(std::count(Paths.begin(), Paths.end(), Path), 0) << Names[I];
        Paths.push_back(Path);
    }
    EXPECT_EQ(Paths[4], Archive->WorkDir() + "Same.txt") << "the first of a kind keeps its name";
    // As many files as names means that no entry wrote over another's file.
    EXPECT_EQ(FolderContents(Archive->WorkDir()).size(), Names.size());

    auto Again = this->Reloaded(*Archive);
    ASSERT_EQ(Again->GetCount(), int32_t(Names.size()));
    for (int32_t I = 0; I < Again->GetCount(); ++I) {
        EXPECT_EQ(EntryName(*Again->GetEntry(I)), Names[size_t(I)]);
        EXPECT_EQ(WorkBytes(*Again, I), Pattern(10 + size_t(I), uint32_t(I))) << Names[size_t(I)];
    }
    // Nothing lies outside the working folders.
    EXPECT_EQ(FolderContents(this->Dir.Path()), (std::vector<std::string>{"Temp", "saved"}));
    EXPECT_EQ(FolderContents(this->Temp).size(), 3u) << "two working folders and the shared info file";
}

TYPED_TEST(ArchiveContract, RenamingMovesTheWorkingFileNameAsDocumented)
{
    auto Archive = this->Fresh();
    const PQuorArchiveEntry A = AddWithData(*Archive, "a.txt", BytesOf("A"));
    AddWithData(*Archive, "b.txt", BytesOf("B"));
    const std::string WorkDir = Archive->WorkDir();
    struct TCase {
        const char* NewName;
        bool OwnName; // working file named like the entry
    };
    // The cases run in sequence on the same entry. B.TXT clashes with the other entry's b.txt when
    // case is ignored, x/y.txt and .. cannot serve as plain file names, and the last case shows
    // that an own name comes back once nothing stands in its way.
    for (const TCase& C : {TCase{"c.txt", true}, TCase{"B.TXT", false}, TCase{"x/y.txt", false},
                           TCase{"..", false}, TCase{"C.txt", true}}) {
        const std::string Before = Archive->GetWorkFileName(A);
        Archive->SetEntryName(0, C.NewName);
        const std::string After = Archive->GetWorkFileName(A);
        // SetEntryName changes only the path that GetWorkFileName answers. Moving the file is left
        // to the caller, and without it the save below would not find the data.
        if (Before != After)
            std::filesystem::rename(Before, After);
        EXPECT_EQ(After == WorkDir + C.NewName, C.OwnName) << C.NewName;
        EXPECT_EQ(std::filesystem::path(After).parent_path().string() + "/", WorkDir) << C.NewName;
        // Whatever the new name, the entry must not end up on its neighbour's working file.
        EXPECT_NE(After, Archive->GetWorkFileName(Archive->GetEntry(1)));
    }
    auto Again = this->Reloaded(*Archive);
    EXPECT_EQ(EntryName(*Again->GetEntry(0)), "C.txt");
    EXPECT_EQ(WorkBytes(*Again, 0), BytesOf("A"));
    EXPECT_EQ(WorkBytes(*Again, 1), BytesOf("B"));
}

TYPED_TEST(ArchiveContract, SetEntryNameRefusesLongNamesAndBadIndexes)
{
    auto Archive = this->Fresh();
    // Forty characters are the longest name accepted, and it is read back in full.
    const PQuorArchiveEntry E = AddWithData(*Archive, std::string(40, 'n'), BytesOf("x"));
    EXPECT_EQ(EntryName(*E), std::string(40, 'n'));
    const std::string Path = Archive->GetWorkFileName(E);
    try {
        Archive->SetEntryName(0, std::string(41, 'm'));
        FAIL() << "a 41-character name must be refused";
    } catch (const EFormatError& Error) {
        EXPECT_NE(std::string(Error.what()).find("longer than 40 characters"), std::string::npos);
    }
    // The refusal has to come before anything changes: both the name and the working file's path
    // are as they were.
    EXPECT_EQ(EntryName(*E), std::string(40, 'n'));
    EXPECT_EQ(Archive->GetWorkFileName(E), Path);

    Archive->SetEntryName(0, "ab");
    // Shortening from 40 characters to 2 must clear bytes 2 to 39 of the field.
    for (size_t I = 2; I < 40; ++I)
        EXPECT_EQ(E->Name[I], 0) << "no trace of the longer name at " << I;

    // With one entry in the list these are the index below the first, the one just past the end
    // and one far beyond it.
    for (int32_t Bad : {-1, 1, 5}) {
        try {
            Archive->SetEntryName(Bad, "x");
            FAIL();
        } catch (const EListError& Error) {
            EXPECT_EQ(std::string(Error.what()), "List index out of bounds (" + std::to_string(Bad) + ")");
        }
        EXPECT_THROW(Archive->GetEntry(Bad), EListError);
    }
}

TYPED_TEST(ArchiveContract, DeleteEntryLeavesItsWorkingFile)
{
    auto Archive = this->Fresh();
    const PQuorArchiveEntry A = AddWithData(*Archive, "a.txt", BytesOf("A"));
    const PQuorArchiveEntry B = AddWithData(*Archive, "b.txt", BytesOf("B"));
    const std::string Path = Archive->GetWorkFileName(A);
    Archive->DeleteEntry(A);
    // Only the list changes; the file on disk outlives its entry.
    EXPECT_TRUE(std::filesystem::exists(Path));
    EXPECT_EQ(Archive->GetCount(), 1);
    // The entries behind a deleted one move up, here from index 1 to 0, so indexes kept from
    // before are stale while the entry pointer still finds its place.
    EXPECT_EQ(Archive->IndexOfEntry(B), 0);
    // A record that was never added is not an error for the lookup, which answers -1.
    TQuorArchiveEntry Stranger{};
    EXPECT_EQ(Archive->IndexOfEntry(&Stranger), -1);
}

TYPED_TEST(ArchiveContract, UnrecognisedFileLoadsEmptyAndIsNeverSavedOver)
{
    const std::string File = this->Dir / "short";
    // Three bytes are too few even for the 4-byte count that opens an SND or VID archive.
    WriteFileBytes(File, BytesOf("abc"));
    auto Archive = TypeParam::Class();
    Archive->TempPath = this->Dir / "Temp"; // the load adds the delimiter
    TProgressLog Log;
    Log.Attach(*Archive);
    Archive->LoadFromFile(File);
    EXPECT_EQ(Archive->TempPath, this->Temp);
    // The load ends after its preparing report and raises no exception; only the missing info file
    // and the refused save tell it from a real empty archive.
    EXPECT_EQ(Log.Reports, (std::vector<TReport>{{"", psPreparing, 0, 0}}));
    EXPECT_EQ(Archive->GetCount(), 0);
    EXPECT_TRUE(FolderContents(Archive->WorkDir()).empty());
    EXPECT_EQ(FolderContents(this->Temp), std::vector<std::string>{Archive->WorkName()}) << "no info file";

    AddWithData(*Archive, "new.txt", BytesOf("new"));
    try {
        Archive->SaveToFile(File);
        FAIL() << "saving over a file that was not read as an archive must be refused";
    } catch (const EFormatError& Error) {
        EXPECT_NE(std::string(Error.what()).find(File), std::string::npos) << Error.what();
    }
    EXPECT_EQ(ReadFileBytes(File), BytesOf("abc"));
    // Only the unrecognised file itself is protected; the same object can be saved under another
    // name.
    Archive->SaveToFile(this->Dir / "elsewhere");
    EXPECT_EQ(FolderContents(this->Dir.Path()), (std::vector<std::string>{"Temp", "elsewhere", "short"}));
}

TYPED_TEST(ArchiveContract, CountOfZeroOrLessLoadsEmptyWithInfoFile)
{
    // The smallest int32_t is written as a subtraction because 2147483648 does not fit an int, and
    // the list needs three values of one type.
    for (int32_t N : {0, -1, -2147483647 - 1}) {
        auto Archive = TypeParam::Class();
        Archive->TempPath = this->Temp;
        LoadBytes(*Archive, TypeParam::WithCount(N));
        EXPECT_EQ(Archive->GetCount(), 0) << N;
        EXPECT_TRUE(std::filesystem::is_regular_file(this->Temp + Archive->InfoFileName())) << N;
        // Empty() holds a count of zero, so a negative count that was loaded is not written back.
        EXPECT_EQ(SaveBytes(*Archive), TypeParam::Empty()) << "the header alone";
    }
}

TYPED_TEST(ArchiveContract, FailedSaveLeavesTheOldFileWhole)
{
    auto Archive = this->Fresh();
    AddWithData(*Archive, "a.txt", BytesOf("A"));
    const PQuorArchiveEntry B = AddWithData(*Archive, "b.txt", BytesOf("B"));
    const std::string File = this->Dir / "archive";
    Archive->SaveToFile(File);
    const TBytes Before = ReadFileBytes(File);

    // With a third entry a completed save would differ from the old file, so equal bytes
    // afterwards prove that it was left alone.
    AddWithData(*Archive, "c.txt", BytesOf("C"));
    // Entry b.txt is the second of three, so the save fails with a valid entry before it and
    // another still to come.
    std::filesystem::remove(Archive->GetWorkFileName(B));
    try {
        Archive->SaveToFile(File);
        FAIL();
    } catch (const EFOpenError& Error) {
        EXPECT_NE(std::string(Error.what()).find(Archive->GetWorkFileName(B)), std::string::npos);
    }
    EXPECT_EQ(ReadFileBytes(File), Before);
    EXPECT_EQ(FolderContents(this->Dir.Path()), (std::vector<std::string>{"Temp", "archive"}))
        << "no leftovers";
}

TYPED_TEST(ArchiveContract, ReadOnlyTargetIsRefusedUnchanged)
{
    // Permission bits do not stop root, so the refusal could not be provoked there.
    if (::geteuid() == 0)
        GTEST_SKIP() << "root may write any file";
    auto Archive = this->Fresh();
    const std::string File = this->Dir / "archive";
    WriteFileBytes(File, BytesOf("old"));
    std::filesystem::permissions(File, std::filesystem::perms::owner_read);
    EXPECT_THROW(Archive->SaveToFile(File), EFCreateError);
    EXPECT_EQ(ReadFileBytes(File), BytesOf("old"));
}

TYPED_TEST(ArchiveContract, WorkingFileThatCannotBeWrittenFailsTheLoadByName)
{
    auto Archive = this->Fresh();
    AddWithData(*Archive, "a.txt", BytesOf("A"));
    Archive->SaveToFile(this->Dir / "archive");
    // A path that leads through a regular file cannot be created, whatever rights the user has, so
    // this also works for root.
    WriteFileBytes(this->Dir / "plain", BytesOf("a file, not a folder"));

    auto Again = TypeParam::Class();
    Again->TempPath = this->Dir / "plain/Temp/";
    try {
        Again->LoadFromFile(this->Dir / "archive");
        FAIL() << "a working file that cannot be made must fail the load";
    } catch (const EFCreateError& Error) {
        // The message names the working file that was wanted, and WorkDir is already set although
        // the folder could not be made.
        EXPECT_NE(std::string(Error.what()).find(Again->WorkDir() + "a.txt"), std::string::npos)
            << Error.what();
    }
}

// A write that fails names the file and the system's reason: the archive
// being saved (the old file stays whole) and a working file of a load.
TYPED_TEST(ArchiveContract, WriteErrorsNameTheFileAndTheReason)
{
    constexpr int64_t Limit = 64 << 10;
    auto Archive = this->Fresh();
    AddWithData(*Archive, "a.txt", BytesOf("A"));
    const std::string File = this->Dir / "archive";
    Archive->SaveToFile(File);
    const TBytes Before = ReadFileBytes(File);
    // Twice the limit, 131072 bytes against 65536, so this entry alone is too large, both inside
    // the archive and as a working file.
    AddWithData(*Archive, "big.txt", Pattern(2 * Limit, 1));

    // The save runs in a child, so the parent's archive object is untouched and can be used again
    // below, while the files on disk are shared and can be checked here.
    EXPECT_EQ(ErrorUnderFileSizeLimit(Limit, [&] { Archive->SaveToFile(File); }),
              "Stream write error. " + File + ". File too large");
    EXPECT_EQ(ReadFileBytes(File), Before);
    EXPECT_EQ(FolderContents(this->Dir.Path()), (std::vector<std::string>{"Temp", "archive"}))
        << "no leftovers";

    // Saved without the limit this time, to give the next load a complete file. The limit concerns
    // growing files, so the child can still read this one.
    Archive->SaveToFile(File);
    auto Again = TypeParam::Class();
    Again->TempPath = this->Temp;
    const std::string Error = ErrorUnderFileSizeLimit(Limit, [&] { Again->LoadFromFile(File); });
    // The load runs in the child, so the parent never learns the working folder's name and can
    // check only the text around it.
    const std::string Head = "Stream write error. " + this->Temp, Tail = "/big.txt. File too large";
    // Besides the right start and end, the first slash after Head must be the one that opens Tail,
    // which leaves exactly one folder name between them.
    EXPECT_TRUE(Error.rfind(Head, 0) == 0 && Error.size() > Head.size() + Tail.size() &&
                Error.compare(Error.size() - Tail.size(), Tail.size(), Tail) == 0 &&
                Error.find('/', Head.size()) == Error.size() - Tail.size())
        << Error;
}

// Records may share their stored data, so that a small archive asks for far
// more disk than it holds. A load never takes the working folder's file
// system below min(64 MiB, 1 % of its size) free: it stops at the working
// file that would, and leaves what a failed load leaves.
TYPED_TEST(ArchiveContract, LoadKeepsTheDiskReserveFree)
{
    constexpr int64_t Piece = 256 << 10;
    const TBytes Data = Pattern(Piece, 9);
    // Four records of 256 KiB each: one shared piece of data for LOD and SND, four copies for VID.
    // Each needs a full working file when loaded.
    const TBytes Source = TypeParam::Repeated(4, Data);
    struct TCase {
        int64_t Total, Reserve;
    };
    // One case on either side of the minimum: 1 % of 100 MiB is 1 MiB and applies, while 1 % of 1
    // TiB is far above 64 MiB, so the cap applies.
    for (const TCase& C : {TCase{100 << 20, 1 << 20}, TCase{int64_t(1) << 40, 64 << 20}}) {
        SCOPED_TRACE(C.Total);
        auto Archive = TypeParam::Class();
        Archive->TempPath = this->Temp;
        {
            TSmallDisk Disk(C.Total, C.Reserve + 2 * Piece + Piece / 2);
            try {
                LoadBytes(*Archive, Source);
                ADD_FAILURE() << "the third working file would eat into the reserve";
            } catch (const EWriteError& Error) {
                EXPECT_EQ(std::string(Error.what()), "Stream write error. " + Archive->WorkDir() +
                                                         TypeParam::Name(2) + ". No space left on device");
            }
            // The space is asked for once per working file, including the refused third; the
            // fourth is never reached.
            EXPECT_EQ(Disk.Asked, std::vector<std::string>(3, Archive->WorkDir()));
        }
        // The table was read in full before any data, so all four entries are listed although only
        // two have working files.
        EXPECT_EQ(Archive->GetCount(), 4);
        EXPECT_EQ(FolderContents(Archive->WorkDir()),
                  (std::vector<std::string>{TypeParam::Name(0), TypeParam::Name(1)}));
        EXPECT_EQ(WorkBytes(*Archive, 1), Data);
        // A failed load leaves no info file behind, and Clear still removes the rest.
        EXPECT_FALSE(std::filesystem::exists(this->Temp + Archive->InfoFileName()));
        Archive->Clear();
        EXPECT_TRUE(FolderContents(this->Temp).empty());

        // The last working file may leave exactly the reserve.
        TSmallDisk Disk(C.Total, C.Reserve + 4 * Piece);
        LoadBytes(*Archive, Source);
        for (int32_t I = 0; I < 4; ++I)
            EXPECT_EQ(WorkBytes(*Archive, I), Data) << I;
        EXPECT_TRUE(std::filesystem::exists(this->Temp + Archive->InfoFileName()));
    }
}

// An archive cut short by another hand while it loads: the read that meets
// the end names the file.
TYPED_TEST(ArchiveContract, ReadErrorNamesTheFileAndTheReason)
{
    auto Archive = this->Fresh();
    AddWithData(*Archive, "a.txt", Pattern(1000, 1));
    const std::string File = this->Dir / "archive";
    Archive->SaveToFile(File);
    auto Again = TypeParam::Class();
    Again->TempPath = this->Temp;
    Again->OnProgress = [&](const std::string&, TQuorProgressStage Stage, int32_t, int32_t) {
        // The table has been read by this stage, so the cut hits only the data. With one entry it
        // begins at byte 124 for LOD, 52 for SND and 48 for VID, and 1000 bytes from there reach
        // past 100 in each format.
        if (Stage == psReadData)
            std::filesystem::resize_file(File, 100);
    };
    try {
        Again->LoadFromFile(File);
        FAIL();
    } catch (const EReadError& Error) {
        // The message names the archive being read, not the working file being filled.
        EXPECT_EQ(std::string(Error.what()), "Stream read error. " + File + ". Unexpected end of file");
    }
}

} // namespace
