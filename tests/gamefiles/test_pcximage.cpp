// The game picture codec: recognising a file, saving it, converting it.
#include "PCXFixtures.h"

#include "gamefiles/uErrors.h"

#include <gtest/gtest.h>

#include <limits>

// Exercises the picture codec on files built in memory: a 12-byte header of size, width and
// height, the pixels, and for 8 bits a palette in the last 768 bytes. Loading decides between 8
// bits, 24 bits and an empty picture by comparing the size field with width times height, and with
// three times that. The tests then follow a picture through saving, failing files and streams, and
// conversion between the two kinds. Refusals come as EFormatError, and the tests also check what
// state the object is left in.
TEST(PCXImage, HeaderDecidesTheKindOrAnEmptyPicture)
{
    const TBytes Palette = Ramp(768, 100);
    // The rejected headers are chosen to trip simple arithmetic. -1 * -1 is 1 and 0 * 5 is 0, both
    // equal to their size field, and 65536 * 65537 cut to 32 bits is 65536, again the stated size.
    // In the 32 x 32 case the file has 1036 bytes, so its palette starts at byte 268, inside the
    // pixels, and that is accepted.
    const struct {
        const char* Name;
        TBytes File;
        TPCXPixelFormat Kind;
        int32_t Width, Height;
    } Cases[] = {
        {"8-bit 3x2 with palette", PCXFile(6, 3, 2, Ramp(6, 1) + Palette), pcx8Bit, 3, 2},
        {"24-bit 3x2", PCXFile(18, 3, 2, Ramp(18, 1)), pcx24Bit, 3, 2},
        {"24-bit with trailing bytes", PCXFile(18, 3, 2, Ramp(30, 1)), pcx24Bit, 3, 2},
        {"8-bit with palette in the pixels", PCXFile(1024, 32, 32, Ramp(1024, 0)), pcx8Bit, 32, 32},
        {"8-bit shorter than a palette", PCXFile(6, 3, 2, Ramp(6, 1)), pcxUnknown, 0, 0},
        {"24-bit short of its pixels", PCXFile(18, 3, 2, Ramp(17, 1)), pcxUnknown, 0, 0},
        {"negative sizes", PCXFile(1, -1, -1, Palette), pcxUnknown, 0, 0},
        {"zero width", PCXFile(0, 0, 5, Palette), pcxUnknown, 0, 0},
        {"product past 32 bits", PCXFile(65536, 65536, 65537, TBytes(65536) + Palette), pcxUnknown, 0, 0},
        {"size matching neither kind", PCXFile(7, 3, 2, Ramp(7, 1) + Palette), pcxUnknown, 0, 0},
        {"shorter than a header", TBytes(11, 1), pcxUnknown, 0, 0},
        {"nothing", TBytes(), pcxUnknown, 0, 0},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        TQuorPCXImage Image;
        LoadBytes(Image, PCXFile(3, 1, 1, {9, 9, 9})); // loading replaces what was there
        LoadBytes(Image, C.File);
        EXPECT_EQ(Image.PixelFormat(), C.Kind);
        EXPECT_EQ(Image.Width(), C.Width);
        EXPECT_EQ(Image.Height(), C.Height);
        EXPECT_EQ(Image.IsEmpty(), C.Kind == pcxUnknown);
        if (C.Kind == pcxUnknown) {
            EXPECT_EQ(Image.Data(), nullptr);
            EXPECT_EQ(Image.DataSize(), 0);
            // An empty picture has no buffer, so the pixel checks below do not apply to it.
            continue;
        }
        // The buffer keeps the whole file as loaded, trailing bytes included, while DataSize
        // counts the pixels alone.
        EXPECT_EQ(Image.BufferSize(), int32_t(C.File.size()));
        EXPECT_EQ(PixelsOf(Image), TBytes(C.File.begin() + 12, C.File.begin() + 12 + Image.DataSize()));
        if (C.Kind == pcx8Bit) {
            EXPECT_EQ(PaletteOf(Image), TBytes(C.File.end() - 768, C.File.end())) << "the last 768 bytes";
        }
    }
}

// Saving writes the header, the pixels and (8 bits) the palette and nothing
// else, so a saved picture loads back the same.
TEST(PCXImage, SaveWritesHeaderPixelsAndPaletteOnly)
{
    const TBytes Pixels8 = Ramp(6, 1), Palette = Ramp(768, 50), Pixels24 = Ramp(18, 1);
    // Bytes between the pixels and the palette, or after 24-bit pixels, are read but not written
    // back.
    const struct {
        const char* Name;
        TBytes File, Saved;
    } Cases[] = {
        {"8-bit", PCXFile(6, 3, 2, Pixels8 + Palette), PCXFile(6, 3, 2, Pixels8 + Palette)},
        {"8-bit with 100 bytes before the palette", PCXFile(6, 3, 2, Pixels8 + TBytes(100, 0xEE) + Palette),
         PCXFile(6, 3, 2, Pixels8 + Palette)},
        {"24-bit", PCXFile(18, 3, 2, Pixels24), PCXFile(18, 3, 2, Pixels24)},
        {"24-bit with trailing bytes", PCXFile(18, 3, 2, Pixels24 + TBytes(5, 0xEE)),
         PCXFile(18, 3, 2, Pixels24)},
    };
    TTestDir Dir;
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.Name);
        WriteFileBytes(Dir / "a.pcx", C.File);
        TQuorPCXImage Image;
        Image.LoadFromFile(Dir / "a.pcx");
        // Saves over the file it came from, so loading must have closed it and saving must cut off
        // the longer old content.
        Image.SaveToFile(Dir / "a.pcx");
        EXPECT_EQ(ReadFileBytes(Dir / "a.pcx"), C.Saved);
        TQuorPCXImage Again;
        Again.LoadFromFile(Dir / "a.pcx");
        // Loading and saving a second time changes nothing more.
        EXPECT_EQ(SavedBytes(Again), C.Saved);
    }
}

TEST(PCXImage, FilesMissingEmptyLockedAndUnwritable)
{
    TTestDir Dir;
    TQuorPCXImage Image;
    Image.LoadFromFile(Dir / "missing.pcx");
    EXPECT_TRUE(Image.IsEmpty()) << "a missing file is an empty picture, not an error";

    WriteFileBytes(Dir / "old.pcx", PCXFile(18, 3, 2, Ramp(18, 1)));
    // The old file has 30 bytes; saving the empty picture must cut it to nothing and not leave it
    // standing.
    Image.SaveToFile(Dir / "old.pcx");
    EXPECT_EQ(ReadFileBytes(Dir / "old.pcx").size(), 0u) << "an empty picture saves as 0 bytes";

    WriteFileBytes(Dir / "a.pcx", PCXFile(18, 3, 2, Ramp(18, 1)));
    Image.LoadFromFile(Dir / "a.pcx");
    // The folder no/such does not exist, so the file cannot be created.
    EXPECT_THROW(Image.SaveToFile(Dir / "no/such/a.pcx"), EFCreateError);
    EXPECT_EQ(Image.PixelFormat(), pcx24Bit) << "a failed save leaves the picture as it was";
    {
        // Holds the file exclusively until the end of this block, which makes the load fail to
        // open it. Unlike a missing file this is an error, but the picture loaded earlier is
        // cleared all the same.
        TFileStream Holder(Dir / "a.pcx", fmOpenRead | fmShareExclusive);
        EXPECT_THROW(Image.LoadFromFile(Dir / "a.pcx"), EFOpenError);
        EXPECT_TRUE(Image.IsEmpty());
    }
}

TEST(PCXImage, LoadFromStreamReadsFromThePositionToTheEnd)
{
    const TBytes File = PCXFile(18, 3, 2, Ramp(18, 1));
    TMemoryStream Stream;
    Stream.WriteBuffer("junk", 4);
    Stream.WriteBuffer(File.data(), int64_t(File.size()));
    // Moves past the junk; a load that went back to the start would take it for the header.
    Stream.SetPosition(4);
    TQuorPCXImage Image;
    Image.LoadFromStream(Stream);
    EXPECT_EQ(SavedBytes(Image), File);
    EXPECT_EQ(Stream.GetPosition(), Stream.GetSize());
    // The position is now at the end, so nothing is left to read and the picture becomes empty.
    Image.LoadFromStream(Stream);
    EXPECT_TRUE(Image.IsEmpty());
}

// A stream claiming 2 GiB is refused before anything is allocated or read.
TEST(PCXImage, PictureOf2GiBOrMoreIsRefused)
{
    // Claims a length without holding data: seeking to the end reports 2^31, one more than a
    // signed 32-bit size can hold, and reads deliver nothing.
    struct THugeStream : TStream {
        int64_t Position = 0;
        int64_t Read(void*, int64_t) override { return 0; }
        int64_t Write(const void*, int64_t) override { return 0; }
        int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
        {
            return Position = Offset + (Origin == TSeekOrigin::soEnd       ? int64_t(1) << 31
                                        : Origin == TSeekOrigin::soCurrent ? Position
                                                                           : 0);
        }
        void SetSize(int64_t) override {}
    } Stream;
    TQuorPCXImage Image;
    // Gives the object a picture first, so the last check shows that the refused load dropped it.
    LoadBytes(Image, PCXFile(3, 1, 1, {1, 2, 3}));
    try {
        Image.LoadFromStream(Stream);
        FAIL();
    } catch (const EFormatError& E) {
        EXPECT_STREQ(E.what(), "The picture is too large: 2147483648 bytes (2 GiB or more)");
    }
    EXPECT_TRUE(Image.IsEmpty());
}

// An 8-bit picture under 2 GiB whose 24-bit form would pass the signed 32-bit
// sizes is refused rather than given a wrapped size (which saved a garbled or
// empty file).
TEST(PCXImage, ConversionPastThe32BitSizesIsRefused)
{
    // 32768 * 21846 is 715,849,728, and three times that is 2,147,549,184, above 2,147,483,647.
    // One row fewer would give 2,147,450,880 and still fit.
    constexpr int32_t Width = 32768, Height = 21846; // x 3 passes 2^31
    constexpr int64_t FileSize = 12 + int64_t(Width) * Height + 768;
    TSparsePictureStream Stream(Width * Height, Width, Height, FileSize);
    TQuorPCXImage Image;
    Image.LoadFromStream(Stream);
    ASSERT_EQ(Image.PixelFormat(), pcx8Bit);
    try {
        Image.ConvertTo24Bit();
        FAIL();
    } catch (const EFormatError& E) {
        EXPECT_STREQ(E.what(), "The picture (32768 x 21846) is too large for 24 bits a pixel");
    }
    EXPECT_EQ(Image.PixelFormat(), pcx8Bit) << "the picture stays as it was";
    EXPECT_EQ(Image.DataSize(), Width * Height);
    // Also shows that the 24-bit buffer did not replace the old one before the size was checked.
    EXPECT_EQ(Image.BufferSize(), FileSize);
}

TEST(PCXImage, ConversionsActOnlyOnTheOtherKind)
{
    TQuorPCXImage Image;
    // An empty picture has nothing to convert; both calls return false and do not throw.
    EXPECT_FALSE(Image.ConvertTo24Bit());
    EXPECT_FALSE(Image.ConvertTo8Bit());
    const TBytes File8 = PCXFile(2, 2, 1, TBytes{0, 1} + Ramp(768, 10));
    LoadBytes(Image, File8);
    EXPECT_FALSE(Image.ConvertTo8Bit());
    // A conversion that returns false must leave the bytes alone, header and palette included.
    EXPECT_EQ(SavedBytes(Image), File8);
    ASSERT_TRUE(Image.ConvertTo24Bit());
    const TBytes File24 = SavedBytes(Image);
    EXPECT_FALSE(Image.ConvertTo24Bit());
    EXPECT_EQ(SavedBytes(Image), File24);
}

TEST(PCXImage, ConvertTo24BitTakesEachPixelsPaletteColour)
{
    TBytes Palette = Ramp(768, 0);
    TQuorPCXImage Image;
    LoadBytes(Image, PCXFile(6, 3, 2, TBytes{5, 0, 255, 5, 1, 2} + Palette));
    ASSERT_TRUE(Image.ConvertTo24Bit());
    TBytes Expected;
    // Each index picks three palette bytes: index 5 those at 15 to 17, index 255 the last three at
    // 765 to 767.
    for (const uint8_t Index : {5, 0, 255, 5, 1, 2})
        Expected = Expected + TBytes(Palette.begin() + Index * 3, Palette.begin() + Index * 3 + 3);
    EXPECT_EQ(SavedBytes(Image), PCXFile(18, 3, 2, Expected)) << "header follows the new size";
    EXPECT_EQ(Image.PixelFormat(), pcx24Bit);
    // A 24-bit picture reports a palette of zeros, so the old 8-bit one must be cleared.
    EXPECT_EQ(PaletteOf(Image), TBytes(768, 0));
}

TEST(PCXImage, ConvertTo8BitKeepsFirstSeenColoursInOrder)
{
    // Three colours, black among them, top row first: black gets its own
    // first-seen index, never one of the black filler entries after it.
    TQuorPCXImage Image;
    Load24(Image, 2, 2, TBytes{9, 8, 7, 0, 0, 0, 9, 8, 7, 1, 2, 3});
    ASSERT_TRUE(Image.ConvertTo8Bit());
    EXPECT_EQ(PixelsOf(Image), (TBytes{0, 1, 0, 2}));
    EXPECT_EQ(PaletteOf(Image), (TBytes{9, 8, 7, 0, 0, 0, 1, 2, 3} + TBytes(759, 0)));
    // The header has to be rewritten too: 4 pixels now take 4 bytes, where the 24-bit picture had
    // 12.
    EXPECT_EQ(TBytes(Image.Buffer(), Image.Buffer() + 12), PCXFile(4, 2, 2));

    // 300 distinct colours, each twice: the first 256 map to themselves, every
    // later one becomes index 1.
    TBytes Pixels;
    for (int Round = 0; Round < 2; ++Round)
        for (int I = 0; I < 300; ++I)
            Pixels = Pixels + TBytes{uint8_t(I), uint8_t(I >> 8), 77};
    Load24(Image, 300, 2, Pixels);
    ASSERT_TRUE(Image.ConvertTo8Bit());
    // The second row repeats the colours, so those past the first 256 must get index 1 again when
    // they return.
    for (int Row = 0; Row < 2; ++Row)
        for (int I = 0; I < 300; ++I)
            ASSERT_EQ(Image.Data()[Row * 300 + I], I < 256 ? I : 1) << Row << "," << I;
    for (int I = 0; I < 256; ++I)
        ASSERT_EQ(Image.Palette()[size_t(I)], (TPCXColor{uint8_t(I), 0, 77}));
}

// 8 -> 24 -> 8 keeps every pixel's colour; the palette is renumbered in
// first-seen order and unused entries drop out.
TEST(PCXImage, EightBitThroughTwentyFourAndBackKeepsTheColours)
{
    TBytes Palette(768, 0);
    // Entry i is (255 - i, i, 0), which gives 256 different colours; the comma makes both
    // assignments the loop's body.
    for (int I = 0; I < 256; ++I)
        Palette[size_t(I) * 3] = uint8_t(255 - I), Palette[size_t(I) * 3 + 1] = uint8_t(I);
    TQuorPCXImage Image;
    LoadBytes(Image, PCXFile(4, 4, 1, TBytes{200, 3, 200, 0} + Palette));
    ASSERT_TRUE(Image.ConvertTo24Bit());
    ASSERT_TRUE(Image.ConvertTo8Bit());
    EXPECT_EQ(PixelsOf(Image), (TBytes{0, 1, 0, 2}));
    // The pixels use entries 200, 3 and 0 in that order, so (55, 200, 0), (252, 3, 0) and (255, 0,
    // 0) become entries 0, 1 and 2.
    EXPECT_EQ(PaletteOf(Image), (TBytes{55, 200, 0, 252, 3, 0, 255, 0, 0} + TBytes(759, 0)));
}

TEST(PCXImage, ColourRoutines)
{
    const TPCXColor Red{1, 0, 0}, Green{0, 1, 0}, Blue{0, 0, 1};
    EXPECT_EQ(CompareColors(Red, Red), 0);
    // Both have blue 0, so green decides: 0 against 1 gives -1, although the first colour has more
    // red.
    EXPECT_EQ(CompareColors(Red, Green), -1) << "blue weighs most, red least";
    EXPECT_EQ(CompareColors(Blue, Green), 1);

    TPCXColorArray Colors;
    EXPECT_EQ(IndexOfColor(Colors, Red), -1);
    for (int I = 0; I < 300; ++I)
        AddColor(Colors, TPCXColor{uint8_t(I), uint8_t(I >> 8), 0});
    // 299 is 256 + 43, hence (43, 1, 0). Finding it shows that the array may grow past the 256
    // entries of a palette.
    EXPECT_EQ(IndexOfColor(Colors, TPCXColor{43, 1, 0}), 299);
    EXPECT_EQ(IndexOfColor(Colors, Blue), -1);
    TPCXPalette Palette;
    // Filled with a colour that is not in the array, so an entry left unwritten by the call would
    // be found below.
    Palette.fill(Blue);
    ColorArrayToPalette(Colors, Palette);
    // The call also shortens the array itself from 300 to the 256 colours that fit.
    EXPECT_EQ(Colors.size(), 256u);
    EXPECT_EQ(Palette[255], (TPCXColor{255, 0, 0}));
    EXPECT_EQ(IndexOfPaletteColor(Palette, Blue), -1);
    Colors.clear();
    ColorArrayToPalette(Colors, Palette);
    // From an empty array the palette becomes black throughout, so black is found at entry 0 and
    // no entry counts as used.
    EXPECT_EQ(IndexOfPaletteColor(Palette, TPCXColor{0, 0, 0}), 0);
    EXPECT_EQ(UsedPaletteEntries(Palette), 0);
}
