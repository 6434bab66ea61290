// SND and VID archives: name conversion, the VID size rule, layout and limits.
#include "gamefiles/uErrors.h"
#include "tests/gamefiles/ArchiveFixtures.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Feeds hand-built SND and VID archives to TQuorSoundFile and TQuorVideoFile and checks the names,
// sizes, saved bytes and refusals that result. Bytes go in through LoadBytes, or entries through
// AddWithData, and come back through WorkBytes and SaveBytes. Both formats open with a 32-bit
// count followed by records that begin with a 40-byte name. An SND record has 48 bytes and stores
// offset and size; a VID record has 44 and stores the offset alone, so its sizes come from
// neighbouring offsets. TempPath is set before the first load of each archive.
std::string Field40(const std::string& S)
{
    // S may hold NULs of its own but at most 40 bytes; beyond that the unsigned subtraction wraps
    // round to a huge count.
    return S + std::string(40 - S.size(), '\0');
}

TEST(SndVidNames, NulToDotAndBackChangeOnlyTheFirstOne)
{
    struct TCase {
        std::string In, NulToDot, DotToNul;
    };
    // The explicit lengths matter: built from a bare literal, a string would end at its first NUL.
    const TCase Cases[] = {
        {std::string("a\0wav\0", 6), std::string("a.wav\0", 6), std::string("a\0wav\0", 6)},
        {"a.b.wav", "a.b.wav", std::string("a\0b.wav", 7)},
        {std::string("ab\0\0", 4), std::string("ab.\0", 4), std::string("ab\0\0", 4)},
        {"nodots", "nodots", "nodots"},
    };
    for (const TCase& C : Cases) {
        // Both conversions work in place, so each needs its own copy of the input.
        std::string A = C.In, B = C.In;
        NameNulToDot(A.data(), int32_t(A.size()));
        NameDotToNul(B.data(), int32_t(B.size()));
        EXPECT_EQ(A, C.NulToDot);
        EXPECT_EQ(B, C.DotToNul);
    }
    std::string Field = std::string("a\0b", 3);
    // With a length of 0 or -1 there is nothing to convert, and the field keeps its NUL.
    NameNulToDot(Field.data(), 0);
    NameDotToNul(Field.data(), -1);
    EXPECT_EQ(Field, std::string("a\0b", 3));
}

TEST(SndArchive, NamesReadWithAPointAndStoredWithANul)
{
    struct TCase {
        std::string Stored; // the 40-byte field in the file
        std::string Name;   // the entry name in memory
        std::string Again;  // the field written back
    };
    // Loading turns the first NUL into a point and saving turns the first point into a NUL, so
    // "a.b", NUL, "wav" comes back as "a", NUL, "b.wav". A full field has no NUL to convert, and
    // bytes after the second NUL survive the round trip although the name leaves them out.
    const TCase Cases[] = {
        {Field40(std::string("a\0wav", 5)), "a.wav", Field40(std::string("a\0wav", 5))},
        {Field40("a"), "a.", Field40("a")},
        {Field40(std::string("a.b\0wav", 7)), "a.b.wav", Field40(std::string("a\0b.wav", 7))},
        {std::string(40, 'x'), std::string(40, 'x'), std::string(40, 'x')},
        {Field40(""), ".", Field40("")},
        {Field40(std::string("a\0wav\0junk", 10)), "a.wav", Field40(std::string("a\0wav\0junk", 10))},
    };
    TTestDir Dir;
    for (const TCase& C : Cases) {
        TQuorSoundFile Archive;
        Archive.TempPath = Dir.Path();
        LoadBytes(Archive, SndArchive({{C.Stored, BytesOf("data")}}));
        ASSERT_EQ(Archive.GetCount(), 1);
        EXPECT_EQ(EntryName(*Archive.GetEntry(0)), C.Name);
        EXPECT_EQ(WorkBytes(Archive, 0), BytesOf("data")) << C.Name;
        const TBytes Saved = SaveBytes(Archive);
        // The name field of the first record follows the 4-byte count.
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saved.data() + 4), 40), C.Again) << C.Name;
    }
    // Names given in memory: a point becomes the NUL, a name without one stays.
    TQuorSoundFile Archive;
    Archive.TempPath = Dir.Path();
    LoadBytes(Archive, SndArchive({}));
    AddWithData(Archive, "a.b.wav", {});
    AddWithData(Archive, "plain", {});
    const TBytes Saved = SaveBytes(Archive);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saved.data() + 4), 40), Field40(std::string("a\0b.wav", 7)));
    // The second record starts at 4 + 48 = 52.
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(Saved.data() + 52), 40), Field40("plain"));
}

TEST(VidArchive, SizesFollowFromTheOffsets)
{
    TTestDir Dir;
    TQuorVideoFile Archive;
    Archive.TempPath = Dir.Path();
    TBytes Three;
    PutInt32(Three, 3);
    // Three records of 44 bytes after the count end at 136, where the data begins. The repeated
    // 336 makes the middle entry empty.
    for (int32_t Offset : {136, 336, 336}) {
        PutText(Three, "v" + std::to_string(Offset) + ".bik", 40);
        PutInt32(Three, Offset);
    }
    const TBytes Data = Pattern(400, 4);
    Three.insert(Three.end(), Data.begin(), Data.end());
    ASSERT_EQ(Three.size(), 536u);
    LoadBytes(Archive, Three);
    ASSERT_EQ(Archive.GetCount(), 3);
    EXPECT_EQ(Archive.GetEntry(0)->Size, 200);
    EXPECT_EQ(Archive.GetEntry(1)->Size, 0);
    // The last entry has no successor, so it runs to the end of the stream: 536 - 336 = 200.
    EXPECT_EQ(Archive.GetEntry(2)->Size, 200);
    EXPECT_EQ(WorkBytes(Archive, 2), TBytes(Data.begin() + 200, Data.end()));

    LoadBytes(Archive, VidArchive({{"only.smk", Pattern(77, 1)}}));
    EXPECT_EQ(Archive.GetEntry(0)->Size, 77) << "a single entry runs to the end";
    EXPECT_EQ(Archive.GetEntry(0)->PackedSize, 0);
}

TEST(SndVidArchive, SavedLayoutOfThreeEntries)
{
    struct TCase {
        TQuorCustomArchiveClass Class;
        std::vector<int32_t> Offsets;
        size_t FileSize;
    };
    // SND data starts at 4 + 3 * 48 = 148, VID data at 4 + 3 * 44 = 136. Ten bytes later come both
    // the empty entry and the last one, whose five bytes end the file at 163 or 151.
    for (const TCase& C : {TCase{&TQuorSoundFile::Create, {148, 158, 158}, 163},
                           TCase{&TQuorVideoFile::Create, {136, 146, 146}, 151}}) {
        TTestDir Dir;
        auto Archive = C.Class();
        Archive->TempPath = Dir.Path();
        LoadBytes(*Archive, SndArchive({})); // four zero bytes open either kind
        AddWithData(*Archive, "a.wav", Pattern(10, 1));
        AddWithData(*Archive, "b.wav", {});
        AddWithData(*Archive, "c.wav", Pattern(5, 2));
        const TBytes Saved = SaveBytes(*Archive);
        EXPECT_EQ(Saved.size(), C.FileSize);
        // The first offset differs between the two kinds, so it also tells which record length
        // applies.
        const size_t Record = C.Offsets[0] == 148 ? 48 : 44;
        for (size_t I = 0; I < 3; ++I)
            EXPECT_EQ(Int32At(Saved, 4 + Record * I + 40), C.Offsets[I]);

        // For VID this shows that the empty entry survives without a stored size: its offset
        // equals the next one, 146.
        LoadBytes(*Archive, Saved);
        EXPECT_EQ(Archive->GetEntry(0)->Size, 10);
        EXPECT_EQ(Archive->GetEntry(1)->Size, 0);
        EXPECT_EQ(Archive->GetEntry(2)->Size, 5);
        EXPECT_EQ(WorkBytes(*Archive, 2), Pattern(5, 2));

        // The first entry is fetched afresh each round, since a deletion changes which entry
        // stands at index 0.
        while (Archive->GetCount() > 0)
            Archive->DeleteEntry(Archive->GetEntry(0));
        // An empty archive is just its count, four zero bytes.
        EXPECT_EQ(SaveBytes(*Archive), TBytes(4, 0));
    }
}

TEST(SndVidArchive, StreamsBreakingTheLimitsAreRefusedBeforeAnyWorkingFile)
{
    const TBytes Snd = SndArchive({{"a.wav", BytesOf("abc")}, {"b.wav", BytesOf("defg")}});
    const TBytes Vid = VidArchive({{"a.bik", BytesOf("abc")}, {"b.bik", BytesOf("defg")}});
    // B is a copy, so each case breaks a single field of an otherwise valid archive.
    auto With = [](TBytes B, size_t Offset, int32_t Value) {
        PutLE32(B.data() + Offset, Value);
        return B;
    };
    struct TCase {
        const char* Label;
        TQuorCustomArchiveClass Class;
        TBytes Bytes;
        const char* Says;
    };
    // In the second record the offset field lies 40 bytes in and, for SND, the size field 44 bytes
    // in. With the data right behind the table, the SND stream has 107 bytes and its second entry
    // starts at 103, so a size of 5 overruns by one. The VID data starts at 92, so 90 steps
    // backwards, and 200 lies past the end at 99.
    const TCase Cases[] = {
        {"SND table longer than the stream", &TQuorSoundFile::Create, With(Snd, 0, 3), "table of 3 entries"},
        {"SND negative offset", &TQuorSoundFile::Create, With(Snd, 4 + 48 + 40, -1), "negative offset"},
        {"SND negative size", &TQuorSoundFile::Create, With(Snd, 4 + 48 + 44, -1), "negative size"},
        {"SND data past the end", &TQuorSoundFile::Create, With(Snd, 4 + 48 + 44, 5), "run past the end"},
        {"VID table longer than the stream", &TQuorVideoFile::Create, With(Vid, 0, 3), "table of 3 entries"},
        {"VID offsets decrease", &TQuorVideoFile::Create, With(Vid, 4 + 44 + 40, 90), "before the entry ahead"},
        {"VID offset past the end", &TQuorVideoFile::Create, With(Vid, 4 + 44 + 40, 200), "outside the archive"},
        {"VID negative offset", &TQuorVideoFile::Create, With(Vid, 4 + 40, -5), "outside the archive"},
    };
    TTestDir Dir;
    for (const TCase& C : Cases) {
        auto Archive = C.Class();
        Archive->TempPath = Dir.Path();
        try {
            LoadBytes(*Archive, C.Bytes);
            ADD_FAILURE() << C.Label << " was not refused";
        } catch (const EFormatError& E) {
            EXPECT_NE(std::string(E.what()).find(C.Says), std::string::npos) << C.Label << ": " << E.what();
        }
        // The limits have to be checked before anything is unpacked: a refused stream leaves
        // neither working files nor an info file.
        EXPECT_TRUE(FolderContents(Archive->WorkDir()).empty()) << C.Label;
        EXPECT_FALSE(std::filesystem::exists(Dir / Archive->InfoFileName())) << C.Label;
    }
}

TEST(SndVidArchive, TableProgressRunsOverEveryRecord)
{
    std::vector<TStoredEntry> Sounds, Videos;
    for (int I = 0; I < 10; ++I) {
        // The length of 4 keeps the leading NUL of the suffix. SND stores the NUL and VID the
        // point, yet both names read as "e0.bik" and so on.
        Sounds.push_back({"e" + std::to_string(I) + std::string("\0bik", 4), BytesOf("x")});
        Videos.push_back({"e" + std::to_string(I) + ".bik", BytesOf("x")});
    }
    for (auto [Class, Bytes] : {std::pair{&TQuorSoundFile::Create, SndArchive(Sounds)},
                                std::pair{&TQuorVideoFile::Create, VidArchive(Videos)}}) {
        TTestDir Dir;
        auto Archive = Class();
        Archive->TempPath = Dir.Path();
        TProgressLog Log;
        Log.Attach(*Archive);
        LoadBytes(*Archive, Bytes);
        const auto Table = Log.Of(psReadHeader);
        // Stops here on a wrong count, because the loop below indexes all ten reports.
        ASSERT_EQ(Table.size(), 10u);
        // Positions count from 1, so the last report reads 10 of 10.
        for (int32_t I = 0; I < 10; ++I)
            EXPECT_EQ(Table[size_t(I)], (TReport{"e" + std::to_string(I) + ".bik", psReadHeader, I + 1, 10}));
    }
}

} // namespace
