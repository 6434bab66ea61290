// The platform layer: streams, their errors, and name handling.
#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "gamefiles/uStreams.h"
#include "tests/common/TestUtils.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <vector>

#include <sys/stat.h>

// Checks the stream classes, the exception texts and the name helpers against exact expected
// values. The stream tests go from memory streams to file streams with their sharing modes, then
// to TSafeFileStream, which leaves the target alone until Commit replaces it. Tests that need
// files make their own TTestDir, so no test depends on another or on the order they run in. Error
// texts are compared in full where the system's reason is known beforehand, and by their opening
// words where a sharing conflict supplies it.
TEST(Streams, MemoryStreamReadWriteSeekAndShortRead)
{
    TMemoryStream M;
    M.WriteBuffer("abcdef", 6);
    EXPECT_EQ(M.GetSize(), 6);
    M.SetPosition(10); // writing past the end zero-fills the gap
    M.WriteBuffer("Z", 1);
    // Six bytes, a gap at 6 to 9 and the Z at 10 make 11; index 7 lies inside the gap.
    EXPECT_EQ(M.GetSize(), 11);
    EXPECT_EQ(M.Memory()[7], 0);
    M.SetPosition(2);
    char Buf[4] = {};
    M.ReadBuffer(Buf, 3);
    EXPECT_EQ(std::string(Buf, 3), "cde");
    // Only two of the eleven bytes remain from 9, so a request for four falls short.
    M.SetPosition(9);
    try {
        M.ReadBuffer(Buf, 4);
        FAIL() << "a short read must raise";
    } catch (const EReadError& E) {
        EXPECT_STREQ(E.what(), "Stream read error");
    }
    M.SetPosition(-4); // before the start: nothing to read, nothing read from outside
    // Read reports the shortfall through its count; ReadBuffer turns the same shortfall into an
    // exception.
    EXPECT_EQ(M.Read(Buf, 4), 0);
    EXPECT_THROW(M.ReadBuffer(Buf, 1), EReadError);
    M.SetPosition(9);
    // Position 9 would lie beyond the new size, so shrinking pulls it back to the end, 3.
    M.SetSize(3);
    EXPECT_EQ(M.GetPosition(), 3);
    // Index 4 held 'e' before the cut; growing again must give a zero there, not the old byte.
    M.SetSize(5);
    EXPECT_EQ(M.Memory()[4], 0);
}

TEST(Streams, FileStreamErrorsNameTheFileAndTheReason)
{
    TTestDir Dir;
    try {
        TFileStream S(Dir / "missing.lod", fmOpenRead | fmShareDenyWrite);
        FAIL();
    } catch (const EFOpenError& E) {
        // The / binds tighter than the +, so the path is joined first and then set between the
        // quotes.
        EXPECT_EQ(std::string(E.what()), "Cannot open file \"" + Dir / "missing.lod" + "\". No such file or directory");
    }
    try {
        // Creating a file does not create its parent folders, so the reason is the same as for a
        // missing file.
        TFileStream S(Dir / "no/such/folder.lod", fmCreate);
        FAIL();
    } catch (const EFCreateError& E) {
        EXPECT_EQ(std::string(E.what()),
                  "Cannot create file \"" + Dir / "no/such/folder.lod" + "\". No such file or directory");
    }
    {
        // The block closes the writer before the file is opened again for the sharing checks.
        TFileStream S(Dir / "a.bin", fmCreate);
        S.WriteBuffer("hello", 5);
        EXPECT_EQ(S.GetSize(), 5);
    }
    TFileStream R(Dir / "a.bin", fmOpenRead | fmShareDenyWrite);
    char Buf[8];
    EXPECT_THROW(R.ReadBuffer(Buf, 8), EReadError);
    // The file is shared for reading only: writing it meanwhile is refused.
    EXPECT_THROW(TFileStream(Dir / "a.bin", fmCreate), EFCreateError);
    // A second reader that also denies writing does not conflict with the first.
    EXPECT_NO_THROW(TFileStream(Dir / "a.bin", fmOpenRead | fmShareDenyWrite));
}

TEST(Streams, WriteToReadOnlyStreamRaisesWriteError)
{
    TTestDir Dir;
    // The file exists and opens without trouble, so the error comes from the write itself, on a
    // descriptor opened for reading only.
    WriteFileBytes(Dir / "r.bin", BytesOf("x"));
    TFileStream S(Dir / "r.bin", fmOpenRead);
    try {
        S.WriteBuffer("abc", 3);
        FAIL();
    } catch (const EWriteError& E) {
        EXPECT_EQ(std::string(E.what()), "Stream write error. " + Dir / "r.bin" + ". Bad file descriptor");
    }
}

// A file stream's short read or write says which file and why; the reason of
// a read that met the end of the file is that end.
TEST(Streams, FileStreamReadAndWriteErrorsNameTheFileAndTheReason)
{
    TTestDir Dir;
    const std::string Cut = Dir / "cut.bin", WriteOnly = Dir / "w.bin";
    WriteFileBytes(Cut, BytesOf("0123456789"));
    WriteFileBytes(WriteOnly, BytesOf("x"));
    // The reader has to open while the file still has ten bytes; after the cut a read of eight
    // gets four and meets the end.
    TFileStream Reader(Cut, fmOpenRead | fmShareDenyWrite);
    std::filesystem::resize_file(Cut, 4); // by another hand, after the open
    TFileStream Writer(WriteOnly, fmOpenWrite);
    char Buf[8];
    struct TCase {
        const char* Label;
        std::function<void()> Run;
        std::string Says;
    };
    // The lambdas hold Reader, Writer and Buf by reference, so they must run before those go out
    // of scope.
    std::vector<TCase> Cases = {
        {"read past a file cut short", [&] { Reader.ReadBuffer(Buf, 8); },
         "Stream read error. " + Cut + ". Unexpected end of file"},
        {"read that the system refuses", [&] { Writer.ReadBuffer(Buf, 1); },
         "Stream read error. " + WriteOnly + ". Bad file descriptor"},
    };
    // This device refuses writes for lack of space, but not every system has it, so the case is
    // added only where it exists.
    if (std::filesystem::exists("/dev/full"))
        Cases.push_back({"write onto a full device",
                         [&] { TFileStream("/dev/full", fmOpenWrite).WriteBuffer("abc", 3); },
                         "Stream write error. /dev/full. No space left on device"});
    for (const TCase& C : Cases) {
        try {
            C.Run();
            // Unlike FAIL, ADD_FAILURE does not leave the function, so the remaining cases still
            // run.
            ADD_FAILURE() << C.Label << " raised nothing";
        } catch (const EStreamError& E) {
            EXPECT_EQ(std::string(E.what()), C.Says) << C.Label;
        }
    }
}

TEST(Streams, SafeFileStreamReplacesOnlyOnCommit)
{
    TTestDir Dir;
    const std::string Target = Dir / "game.lod";
    WriteFileBytes(Target, BytesOf("old content"));
    ::chmod(Target.c_str(), 0640);
    {
        TSafeFileStream S(Target);
        S.WriteBuffer("new", 3);
        // The three bytes are already written here, yet the target reads as before: they reach it
        // only through Commit.
        EXPECT_EQ(ReadFileBytes(Target), BytesOf("old content"));
    } // no commit: the target stays, the new file goes
    EXPECT_EQ(ReadFileBytes(Target), BytesOf("old content"));
    {
        TSafeFileStream S(Target);
        S.WriteBuffer("new", 3);
        S.Commit();
    }
    EXPECT_EQ(ReadFileBytes(Target), BytesOf("new"));
    // The replacement must carry over the 0640 set on the old file; a newly created file would
    // commonly get 0644.
    struct stat St {};
    ASSERT_EQ(::stat(Target.c_str(), &St), 0);
    EXPECT_EQ(St.st_mode & 0777, 0640u);
    int Files = 0;
    for ([[maybe_unused]] const auto& E : std::filesystem::directory_iterator(Dir.Path()))
        ++Files;
    EXPECT_EQ(Files, 1) << "no temporary file is left beside the target";
    EXPECT_THROW(TSafeFileStream(Dir / "no/folder/x.lod"), EFCreateError);

    // A target in use is refused, and a target being saved is in use.
    {
        TFileStream Reader(Target, fmOpenRead | fmShareDenyWrite);
        try {
            TSafeFileStream S(Target);
            FAIL() << "a file another stream holds must not be replaced";
        } catch (const EFCreateError& E) {
            // Searching backwards from position 0 can match only at the start, so this tests the
            // prefix and leaves the reason open.
            EXPECT_EQ(std::string(E.what()).rfind("Cannot create file \"" + Target + "\". ", 0), 0u)
                << E.what();
        }
    }
    {
        TSafeFileStream S(Target);
        EXPECT_THROW(TFileStream(Target, fmOpenRead | fmShareDenyWrite), EFOpenError);
        S.WriteBuffer("newer", 5);
        S.Commit();
        // S is still alive at this point, so the hold on the target ends with Commit and not with
        // the destructor.
        EXPECT_NO_THROW(TFileStream(Target, fmOpenRead | fmShareDenyWrite)) << "free again once replaced";
    }
    EXPECT_EQ(ReadFileBytes(Target), BytesOf("newer"));
}

TEST(Errors, MessagesAreExact)
{
    EXPECT_STREQ(EListError(7).what(), "List index out of bounds (7)");
    EXPECT_STREQ(EListError(-1).what(), "List index out of bounds (-1)");
    EXPECT_STREQ(EOutOfMemory().what(), "Out of memory");
    EXPECT_STREQ(EZlibError().what(), "Error");
    // The const reference keeps the temporary alive, and the call through the base class shows
    // that what() is virtual.
    const Exception& Base = EReadError();
    EXPECT_STREQ(Base.what(), "Stream read error");
}

TEST(Names, CaseInsensitiveComparisonAndPaths)
{
    struct TCase {
        const char* A;
        const char* B;
        bool Same;
    } Cases[] = {
        {"GAMEDATA.LOD", "gamedata.lod", true},
        {"Ärger.txt", "äRGER.TXT", true},
        {"a.txt", "b.txt", false},
        {"\xC4rger", "\xE4rger", true}, // Latin-1 bytes fold too
        {"ab", "ab ", false},
    };
    for (const auto& C : Cases)
        EXPECT_EQ(AnsiSameText(C.A, C.B), C.Same) << C.A << " / " << C.B;
    // By plain byte values 'B' comes before 'a', so this holds only if case is folded before
    // comparing.
    EXPECT_LT(AnsiCompareText("apple", "Banana"), 0);
    EXPECT_GT(AnsiCompareText("cherry", "Banana"), 0);
    EXPECT_EQ(AnsiUpperCase("hiscore.dat"), "HISCORE.DAT");
    EXPECT_EQ(AnsiLowerCase("Pic.PCX"), "pic.pcx");
    // In Latin-1 this byte is a small y with diaeresis, whose capital lies outside the set, so it
    // stays as it is.
    EXPECT_EQ(AnsiUpperCase("\xFF"), "\xFF");

    EXPECT_EQ(ExtractFileName("/a/b/c.lod"), "c.lod");
    EXPECT_EQ(ExtractFilePath("/a/b/c.lod"), "/a/b/");
    // A dot in a folder name does not start an extension.
    EXPECT_EQ(ExtractFileExt("/a.b/c"), "");
    EXPECT_EQ(ExtractFileExt("c.tar.gz"), ".gz");
    // Whatever follows the last dot counts as the extension, even ".5"; without a dot the new one
    // is appended.
    EXPECT_EQ(ChangeFileExt("46017.5", ".inf"), "46017.inf");
    EXPECT_EQ(ChangeFileExt("46017", ".inf"), "46017.inf");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp"), "/tmp/");
    EXPECT_EQ(IncludeTrailingPathDelimiter("/tmp/"), "/tmp/");
    EXPECT_EQ(Format("%d file(s)", 12), "12 file(s)");
}
