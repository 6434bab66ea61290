// The LOD data archive: every field of small archives built byte by byte.
#include "gamefiles/uErrors.h"
#include "tests/gamefiles/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/stat.h>

namespace {

// Builds small archives in memory, loads them through TQuorDataFile and checks the entry table,
// the working files a load writes and the bytes a save produces. Data runs from the built bytes
// through LoadBytes into working files under the test's own folder, and from there through
// SaveBytes or SaveToFile into a new archive. SetUp points TempPath at that folder before a test
// body runs. A save updates the entries in place, so offsets and packed sizes read from them
// afterwards are those of the saved archive. Further tests cover broken streams, disks short of
// room and the largest offset an archive can hold.
class LodArchive : public ::testing::Test {
protected:
    void SetUp() override { Archive.TempPath = Dir.Path(); }
    // The name is asked of the archive at each call, so the path fits the archive's state at that
    // moment.
    std::string Info() const { return Dir / Archive.InfoFileName(); }
    // Declared before Archive, so that Archive is destroyed first, while the object that owns its
    // folder still exists.
    TTestDir Dir;
    TQuorDataFile Archive;
};

TBytes Field(const std::string& S)
{
    return TBytes(S.begin(), S.end());
}

// The layout checked is a 92-byte header (4 bytes of signature, 4 of kind, the entry count at byte
// 8, 80 extra bytes), then 32-byte records: the name in 16 bytes, the offset at 16, the size at
// 20, an ignored value at 24 and the packed size at 28. The entries' data follows the last record.
TEST_F(LodArchive, LoadsEveryFieldAndSavesThemBack)
{
    const TBytes Kind = {0xC8, 0, 0, 0};
    const TBytes Extra = Pattern(80, 7);
    const TBytes Plain = BytesOf("hello");
    const TBytes Big = TBytes(1000, 'q');
    const TBytes Packed = Deflate(Big);
    // The leading :: picks the fixture function; without it the name would mean the test class.
    // The first two names carry bytes after a NUL, and the strings get explicit lengths because a
    // plain literal would end at that NUL. The second entry is packed: 1000 is its unpacked size
    // and Packed.size() the stored one.
    const TBytes Source =
        ::LodArchive({{std::string("ab.defgXYZ\0tail", 15), Plain, -1, 0, 77},
                      {std::string("noext\0ZZZ", 9), Packed, 1000, int32_t(Packed.size()), 1},
                      {"ABCDEFGHIJKLMNOP", {}, -1, 0, 0}},
                     Kind, Extra);
    LoadBytes(Archive, Source);

    EXPECT_EQ(TBytes(Archive.HeaderKind.begin(), Archive.HeaderKind.end()), Kind);
    EXPECT_EQ(TBytes(Archive.HeaderExtra.begin(), Archive.HeaderExtra.end()), Extra);
    ASSERT_EQ(Archive.GetCount(), 3);
    const TQuorArchiveEntry& A = *Archive.GetEntry(0);
    EXPECT_EQ(EntryName(A), "ab.def") << "the extension is cut to three characters";
    // The name in memory is 40 bytes wide, and the bytes behind the cut extension are cleared,
    // including the "tail" that stood after the NUL.
    EXPECT_EQ(TBytes(A.Name, A.Name + 40), Field(std::string("ab.def") + std::string(34, '\0')));
    // Offsets count from the start of the archive: 92 + 96 = 188 for the first entry, and 5 bytes
    // of "hello" later, 193 for the second.
    EXPECT_EQ(A.Offset, 92 + 3 * 32);
    EXPECT_EQ(A.Size, 5);
    EXPECT_EQ(A.PackedSize, 0);
    const TQuorArchiveEntry& B = *Archive.GetEntry(1);
    EXPECT_EQ(EntryName(B), "noext");
    // This name has no point, so nothing is trimmed and the ZZZ after its NUL stays in memory,
    // ready to be written back.
    EXPECT_EQ(std::string(B.Name, 16), std::string("noext\0ZZZ", 9) + std::string(7, '\0'));
    EXPECT_EQ(B.PackedSize, int32_t(Packed.size()));
    EXPECT_EQ(B.Size, 1000);
    EXPECT_EQ(B.Offset, 92 + 96 + 5);
    EXPECT_EQ(EntryName(*Archive.GetEntry(2)), "ABCDEFGHIJKLMNOP");
    EXPECT_EQ(WorkBytes(Archive, 0), Plain);
    EXPECT_EQ(WorkBytes(Archive, 1), Big) << "compressed entries are inflated";
    EXPECT_TRUE(WorkBytes(Archive, 2).empty());

    // The info file holds the length of the work name as a 32-bit number, the name without a NUL,
    // then the 4 kind bytes and the 80 extra bytes of the header.
    TBytes ExpectedInfo;
    PutInt32(ExpectedInfo, int32_t(Archive.WorkName().size()));
    ExpectedInfo.insert(ExpectedInfo.end(), Archive.WorkName().begin(), Archive.WorkName().end());
    ExpectedInfo.insert(ExpectedInfo.end(), Kind.begin(), Kind.end());
    ExpectedInfo.insert(ExpectedInfo.end(), Extra.begin(), Extra.end());
    EXPECT_EQ(ReadFileBytes(Info()), ExpectedInfo);

    const TBytes Saved = SaveBytes(Archive);
    // The whole header comes back unchanged, the kind and extra bytes as well as the count.
    EXPECT_EQ(TBytes(Saved.begin(), Saved.begin() + 92), TBytes(Source.begin(), Source.begin() + 92));
    const uint8_t* R = Saved.data() + 92;
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(R), 16),
              std::string("ab.def") + std::string(10, '\0'));
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(R + 32), 16), std::string(B.Name, 16))
        << "bytes after the NUL go back as read";
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(R + 64), 16), "ABCDEFGHIJKLMNOP") << "no NUL";
    for (int I = 0; I < 3; ++I) {
        // The records are compared with the entries as they stand after the save, since the save
        // may give a packed entry another length and so move what follows it.
        const TQuorArchiveEntry& E = *Archive.GetEntry(I);
        EXPECT_EQ(Int32At(Saved, 92 + 32 * I + 16), E.Offset);
        EXPECT_EQ(Int32At(Saved, 92 + 32 * I + 20), E.Size);
        EXPECT_EQ(Int32At(Saved, 92 + 32 * I + 24), 0) << "the ignored value is written as 0";
        EXPECT_EQ(Int32At(Saved, 92 + 32 * I + 28), E.PackedSize);
    }
    // The compressed entry is deflated anew and the entry after it follows it.
    EXPECT_GT(B.PackedSize, 0);
    // B still refers to the entry in the archive, so its Offset and PackedSize are now those of
    // the saved stream. The content is compared after inflating, because a new deflate need not
    // give the same bytes as the source.
    EXPECT_EQ(Inflate(TBytes(Saved.begin() + B.Offset, Saved.begin() + B.Offset + B.PackedSize), 1000), Big);
    // The third entry has no data: it starts where the packed one ends, and the archive ends there
    // too.
    EXPECT_EQ(Archive.GetEntry(2)->Offset, B.Offset + B.PackedSize);
    EXPECT_EQ(int32_t(Saved.size()), B.Offset + B.PackedSize);
}

// A record has room for 16 characters of a name, while memory holds 40. The 20-character name is
// cut at the 16th, which drops its extension, and the record then has no closing NUL.
TEST_F(LodArchive, NamesAreStoredInSixteenBytes)
{
    LoadBytes(Archive, ::LodArchive({}));
    AddWithData(Archive, "twenty-characters.ab", BytesOf("x"));
    const TBytes Saved = SaveBytes(Archive);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saved.data() + 92), 16), "twenty-character");
    EXPECT_EQ(EntryName(*Archive.GetEntry(0)), "twenty-characters.ab") << "the name in memory stays whole";
}

// A stream that does not start with the signature, its NUL included, is no error: the load returns
// with no entries, a zeroed kind and no info file. This differs from a stream with a good
// signature but a short header, which is refused with EFormatError.
TEST_F(LodArchive, UnrecognisedStreamsLoadEmptyWithoutInfo)
{
    const TBytes Header = ::LodArchive({{"a.txt", BytesOf("abc")}}, {9, 9, 9, 9});
    struct TCase {
        const char* Label;
        TBytes Bytes;
    };
    // Seven bytes hold a correct signature but end inside the kind field. The other two cases are
    // whole archives with one signature byte changed, so their kind of 9, 9, 9, 9 must not reach
    // HeaderKind.
    const TCase Cases[] = {{"seven bytes", BytesOf(std::string("LOD\0abc", 7))},
                           {"wrong signature",
                            [&] {
                                TBytes B = Header;
                                B[2] = 'X';
                                return B;
                            }()},
                           {"no NUL in the signature", [&] {
                                TBytes B = Header;
                                B[3] = ' ';
                                return B;
                            }()}};
    for (const TCase& C : Cases) {
        LoadBytes(Archive, C.Bytes);
        EXPECT_EQ(Archive.GetCount(), 0) << C.Label;
        EXPECT_FALSE(std::filesystem::exists(Info())) << C.Label;
        EXPECT_EQ(Archive.HeaderKind, (std::array<uint8_t, 4>{})) << C.Label;
    }
}

// An archive without entries is still a recognised one, so unlike an unrecognised stream it gets
// its info file: 4 bytes of length, the work name and 84 header bytes. Saving gives back the same
// 92 bytes.
TEST_F(LodArchive, EmptyArchiveWritesInfoAndSavesTheHeaderAlone)
{
    const TBytes Source = ::LodArchive({}, {1, 2, 3, 4}, Pattern(80, 3));
    LoadBytes(Archive, Source);
    EXPECT_EQ(ReadFileBytes(Info()).size(), 4 + Archive.WorkName().size() + 84);
    EXPECT_EQ(SaveBytes(Archive), Source);
}

// The Size in the record, not the length of the stream, decides how long the working file is: ten
// bytes unpacked into a Size of 14 gain four zeros, and into a Size of 4 lose their last six.
TEST_F(LodArchive, CompressedEntriesFillExactlyTheirSize)
{
    const TBytes Ten = BytesOf("0123456789");
    const TBytes Noise = Pattern(5000, 1);
    struct TCase {
        const char* Label;
        TBytes Stored;
        int32_t Size;
        TBytes WorkFile;
    };
    // A stream cut in half is accepted as long as it yields Size bytes before it breaks off, here
    // 6 of 5000. The Size 0 case has to stay last, because the save after the loop works on the
    // archive it leaves loaded.
    const TCase Cases[] = {
        {"stream shorter than Size", Deflate(Ten), 14, BytesOf(std::string("0123456789\0\0\0\0", 14))},
        {"stream longer than Size", Deflate(Ten), 4, BytesOf("0123")},
        {"stream cut short",
         [&] {
             TBytes P = Deflate(Noise);
             P.resize(P.size() / 2);
             return P;
         }(),
         6, TBytes(Noise.begin(), Noise.begin() + 6)},
        {"Size 0", Deflate(Ten), 0, {}},
    };
    for (const TCase& C : Cases) {
        LoadBytes(Archive, ::LodArchive({{"a.def", C.Stored, C.Size, int32_t(C.Stored.size())}}));
        EXPECT_EQ(WorkBytes(Archive, 0), C.WorkFile) << C.Label;
    }
    // A compressed entry without data is saved as the zlib stream of nothing.
    const TBytes Saved = SaveBytes(Archive);
    // The entry stays packed although it is empty, so PackedSize is the length of an empty zlib
    // stream and not 0, which would mark it as stored plain.
    const TQuorArchiveEntry& E = *Archive.GetEntry(0);
    EXPECT_EQ(E.Size, 0);
    EXPECT_EQ(E.PackedSize, int32_t(Deflate({}).size()));
    EXPECT_EQ(TBytes(Saved.begin() + E.Offset, Saved.end()), Deflate({}));
}

// The zeros after the end of a packed entry's stream are a hole in its
// working file: they read back as zeros, but take no disk blocks and count
// nothing against the room a load leaves free.
TEST_F(LodArchive, ZeroTailOfAPackedEntryIsAHole)
{
    constexpr int32_t Big = 64 << 20;
    const TBytes Head = BytesOf("0123456789");
    const TBytes Packed = Deflate(Head), Nothing = Deflate({});
    {
        // The room given is 1 % of Total plus 64 KiB: 10737418 + 65536 = 10802954 bytes. Two
        // working files of 64 MiB would not fit if their zeros counted. The inner scope ends Disk
        // before the files are examined.
        constexpr int64_t Total = 1 << 30;
        TSmallDisk Disk(Total, Total / 100 + (64 << 10));
        LoadBytes(Archive, ::LodArchive({{"tail.def", Packed, Big, int32_t(Packed.size())},
                                         {"none.def", Nothing, Big, int32_t(Nothing.size())}}));
    }
    for (int32_t I : {0, 1}) {
        const std::string Path = Archive.GetWorkFileName(Archive.GetEntry(I));
        struct stat St {};
        ASSERT_EQ(::stat(Path.c_str(), &St), 0);
        EXPECT_EQ(St.st_size, Big) << Path;
        // st_blocks counts units of 512 bytes, so this compares the space really taken, under 1
        // MiB, with a file length of 64 MiB.
        EXPECT_LT(int64_t(St.st_blocks) * 512, 1 << 20) << Path;
        TBytes Expected(Big, 0);
        if (I == 0)
            std::copy(Head.begin(), Head.end(), Expected.begin());
        EXPECT_EQ(ReadFileBytes(Path), Expected) << Path;
    }
}

// Twelve records sharing one small stream of 4 MiB each, loaded on a real
// file system of 16 MiB: the load stops at the fourth working file, and the
// file system keeps its reserve (1 %) free.
TEST_F(LodArchive, SharedStreamStopsShortOfFillingASmallDisk)
{
    // Three files of 4 MiB take 12 MiB. A fourth would need all that is left of 16 MiB and eat
    // into the reserve of 167772 bytes.
    constexpr int64_t DiskSize = 16 << 20;
    const TBytes Data(4 << 20, 'x');
    const TBytes Source = LodSharingOneStream(12, Data);

    const std::string Mount = Dir / "disk";
    std::filesystem::create_directory(Mount);
    const std::optional<std::string> Error = ErrorOnSmallDisk(Mount, DiskSize, [&] {
        TQuorDataFile Child;
        Child.TempPath = Mount;
        try {
            LoadBytes(Child, Source);
        } catch (const EWriteError& E) {
            // The room is measured inside the handler, while Child still exists. If the reserve is
            // gone, another error replaces the write error and the comparison of the message below
            // fails; otherwise the write error goes on unchanged.
            const std::filesystem::space_info Space = std::filesystem::space(Mount);
            if (int64_t(Space.available) < DiskSize / 100)
                throw std::runtime_error("the disk was filled: " + std::string(E.what()));
            throw;
        }
    });
    if (!Error)
        GTEST_SKIP() << "no file system can be mounted here";
    // Between Head and Tail stands the name of the work folder, which the test leaves open. It
    // must not be empty, hence the check that the message is longer than both together. e3 is the
    // fourth file, as the numbers start at 0.
    const std::string Head = "Stream write error. " + Mount + "/", Tail = "/e3.def. No space left on device";
    EXPECT_TRUE(Error->rfind(Head, 0) == 0 && Error->size() > Head.size() + Tail.size() &&
                Error->compare(Error->size() - Tail.size(), Tail.size(), Tail) == 0)
        << *Error;
}

TEST_F(LodArchive, EntryGivenNewDataIsStoredPlain)
{
    const TBytes Packed = Deflate(TBytes(100, 'a'));
    LoadBytes(Archive, ::LodArchive({{"a.def", Packed, 100, int32_t(Packed.size())}}));
    const PQuorArchiveEntry E = Archive.GetEntry(0);
    WriteFileBytes(Archive.GetWorkFileName(E), BytesOf("new data"));
    // PackedSize decides how a save stores the entry: above 0 the working file is deflated, at 0
    // it is copied as it is. Code that replaces a working file with data to be stored plain has to
    // clear it, as here.
    E->PackedSize = 0;
    const TBytes Saved = SaveBytes(Archive);
    EXPECT_EQ(Int32At(Saved, 92 + 28), 0);
    EXPECT_EQ(TBytes(Saved.begin() + 92 + 32, Saved.end()), BytesOf("new data"));
}

TEST_F(LodArchive, BrokenZlibDataStopsTheLoadWithError)
{
    // The low four bits of the first byte name the method in a zlib stream and must be 8; 't' is
    // 0x74 and gives 4, so inflating fails at the header.
    TBytes Garbage = BytesOf("this is not zlib data");
    LoadBytes(Archive, ::LodArchive({{"ok.def", BytesOf("ok")}}));
    try {
        LoadBytes(Archive, ::LodArchive({{"a.def", Garbage, 50, int32_t(Garbage.size())}}));
        FAIL();
    } catch (const EZlibError& E) {
        EXPECT_STREQ(E.what(), "Error");
    }
    EXPECT_EQ(Archive.GetCount(), 1) << "the table is read before the data";
    // A successful load writes the info file, as the one before this did; after the failed load
    // none may stand under the archive's current name.
    EXPECT_FALSE(std::filesystem::exists(Info()));
}

TEST_F(LodArchive, StreamsBreakingTheLimitsAreRefusedBeforeAnyWorkingFile)
{
    const TBytes Good = ::LodArchive({{"a.def", BytesOf("abc")}, {"b.def", BytesOf("defg")}});
    // Gives a copy of Good with one 32-bit little-endian field replaced, so that each case breaks
    // a single rule.
    auto With = [&](size_t Offset, int32_t Value) {
        TBytes B = Good;
        PutLE32(B.data() + Offset, Value);
        return B;
    };
    struct TCase {
        const char* Label;
        TBytes Bytes;
        const char* Says;
    };
    // Good is 92 + 64 + 7 = 163 bytes long. Its second entry starts at 92 + 64 + 3 = 159 with 4
    // bytes, so a Size of 5 ends at 164, one byte too far. The count stands at byte 8; 0x7FFFFFFF
    // records of 32 bytes would also overflow a 32-bit product.
    const TCase Cases[] = {
        {"header cut short", TBytes(Good.begin(), Good.begin() + 50), "header needs 92 bytes"},
        {"table longer than the stream", With(8, 1000), "table of 1000 entries"},
        {"huge count", With(8, 0x7FFFFFFF), "table of 2147483647 entries"},
        {"negative offset", With(92 + 32 + 16, -4), "negative offset"},
        {"negative size", With(92 + 32 + 20, -1), "negative size"},
        {"data past the end", With(92 + 32 + 20, 5), "run past the end"},
        {"offset past the end", With(92 + 16, 1 << 30), "run past the end"},
        {"packed data past the end", With(92 + 32 + 28, 100), "run past the end"},
    };
    for (const TCase& C : Cases) {
        // A new archive for each case, so that a file found in its work folder could not come from
        // an earlier load.
        TQuorDataFile Broken;
        Broken.TempPath = Dir.Path();
        try {
            LoadBytes(Broken, C.Bytes);
            ADD_FAILURE() << C.Label << " was not refused";
        } catch (const EFormatError& E) {
            EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << C.Label << ": " << E.what();
        }
        EXPECT_TRUE(FolderContents(Broken.WorkDir()).empty()) << C.Label;
        EXPECT_FALSE(std::filesystem::exists(Dir / Broken.InfoFileName())) << C.Label;
    }
    // Loading from a file names it.
    WriteFileBytes(Dir / "bad.lod", With(8, 1000));
    try {
        Archive.LoadFromFile(Dir / "bad.lod");
        FAIL();
    } catch (const EFormatError& E) {
        // rfind with position 0 tests the start of the text: the file's name comes first, then the
        // message the stream alone would give.
        EXPECT_EQ(std::string(E.what()).rfind("Cannot load \"" + Dir / "bad.lod" + "\". The table", 0), 0u)
            << E.what();
    }
}

// A packed entry counts the bytes it is stored in, not its unpacked size,
// against the 2,147,483,647 bytes an archive can address. A hole in the
// target after the first entry stands in for the data of large entries
// before the packed one, so that no gigabytes are read or deflated.
TEST_F(LodArchive, PackedEntriesCountTheirStoredBytesAgainstTheLimit)
{
    // Writes an entry as usual and then moves the target forward by Hole, which leaves a gap
    // before the next entry's data.
    struct THoledDataFile : TQuorDataFile {
        int64_t Hole = 0;
        void WriteEntryData(TStream& Stream, TQuorArchiveEntry& Entry, TMemoryStream& Data) override
        {
            TQuorDataFile::WriteEntryData(Stream, Entry, Data);
            // exchange clears Hole as it reads it, so the gap follows the first entry written and
            // later calls move by 0.
            Stream.Seek(std::exchange(Hole, 0), TSeekOrigin::soCurrent);
        }
    };
    constexpr int64_t Max = 2147483647;
    constexpr int32_t Unpacked = 16 << 20;
    const TBytes Packed = Deflate(TBytes(Unpacked, 0)); // some 16 KB
    const TBytes Source =
        ::LodArchive({{"pad.def", BytesOf("x")}, {"big.def", Packed, Unpacked, int32_t(Packed.size())}});
    const int64_t SecondOffset = 92 + 2 * 32 + 1; // without the hole
    struct TCase {
        const char* Label;
        int64_t Room; // bytes from the packed entry's offset to the limit
        bool Saves;
    };
    // In the first case 16 MiB unpacked would pass the 1 MiB of room, while the stored 16 KB fit.
    // In the second the room is half the loaded stream, so the stored bytes themselves do not fit.
    const TCase Cases[] = {
        {"unpacked size passes the limit, stored bytes do not", 1 << 20, true},
        {"stored bytes pass the limit", int64_t(Packed.size()) / 2, false},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Label);
        THoledDataFile Holed;
        Holed.TempPath = Dir.Path();
        LoadBytes(Holed, Source);
        // Places the packed entry exactly Room bytes before the limit. With 1 MiB of room the hole
        // is 2147483647 - 1048576 - 157 = 2146434914 bytes. It is set after the load and used up
        // by the save.
        Holed.Hole = Max - C.Room - SecondOffset;
        const std::string Target = Dir / "big.lod";
        if (C.Saves) {
            ASSERT_NO_THROW(Holed.SaveToFile(Target));
            const TQuorArchiveEntry& E = *Holed.GetEntry(1);
            EXPECT_EQ(E.Offset, Max - C.Room);
            EXPECT_EQ(E.Size, Unpacked);
            EXPECT_EQ(std::filesystem::file_size(Target), uint64_t(E.Offset) + uint64_t(E.PackedSize));
        } else {
            try {
                Holed.SaveToFile(Target);
                FAIL();
            } catch (const EFormatError& E) {
                // The message numbers entries from 1, so entry 2 is the one GetEntry(1) returns.
                EXPECT_NE(
                    std::string(E.what()).find("entry 2 (\"big.def\") would end beyond byte 2147483647"),
                    std::string::npos)
                    << E.what();
            }
        }
        std::filesystem::remove(Target);
    }
}

TEST(LodNames, TrimNameExtensionKeepsThreeCharactersAfterTheFirstPoint)
{
    struct TCase {
        std::string In, Out;
    };
    // The whole field is searched, past a NUL too: in the second case the point at index 10 lies
    // behind the name, and the bytes from index 14 on are cleared. Of several points the first
    // counts, so "a.b.c.d" keeps "a.b.c". Two characters after the point, or no point, leave the
    // field unchanged.
    const TCase Cases[] = {
        {std::string("ab.defg\0xyz12345", 16), std::string("ab.def") + std::string(10, '\0')},
        {std::string("noext\0tail.xyzw0", 16), std::string("noext\0tail.xyz", 14) + std::string(2, '\0')},
        {std::string("a.b.c.d.e.f.g.h.", 16), std::string("a.b.c") + std::string(11, '\0')},
        {std::string("abcdefghijklm.op", 16), std::string("abcdefghijklm.op", 16)},
        {std::string("noextensionatall", 16), std::string("noextensionatall", 16)},
    };
    for (const TCase& C : Cases) {
        std::string Field = C.In;
        TrimNameExtension(Field.data(), 16);
        EXPECT_EQ(Field, C.Out) << C.In;
    }
    // With a length of 0 no byte may be touched, even though the text has an extension to cut.
    std::string Untouched = "a.bcdef";
    TrimNameExtension(Untouched.data(), 0);
    EXPECT_EQ(Untouched, "a.bcdef");
}

} // namespace
