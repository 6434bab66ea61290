// Game pictures written as BMP images and read back from bitmaps.
#include "PCXFixtures.h"

#include "gamefiles/uErrors.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QImageReader>

namespace {

// Loads game pictures from files built in memory, turns them into BMP images and Qt bitmaps, and
// takes bitmaps back in. The BMP bytes are checked field by field with the little-endian readers
// here and a second time through Qt's reader, so a mistake shared by writer and test would show.
// Imports are judged by the file the picture saves or by its pixels. The last tests use sparse
// streams for pictures near or past the size limits, and check that a refusal leaves the target
// untouched or the picture empty.
uint32_t Get32(const TBytes& B, size_t At)
{
    // The bytes are widened to unsigned before the shift; as an int, a top byte of 0x80 or more
    // would be shifted into the sign bit.
    return B[At] | uint32_t(B[At + 1]) << 8 | uint32_t(B[At + 2]) << 16 | uint32_t(B[At + 3]) << 24;
}

uint16_t Get16(const TBytes& B, size_t At)
{
    return uint16_t(B[At] | B[At + 1] << 8);
}

// An 8-bit picture whose palette entry i is (i, 255 - i, i / 2).
void Load8(TQuorPCXImage& Image, int32_t Width, int32_t Height, const TBytes& Indices)
{
    // The three channels differ in nearly every entry, so swapped channels show: entry 7 is (7,
    // 248, 3).
    TBytes Palette;
    for (int I = 0; I < 256; ++I)
        Palette = Palette + TBytes{uint8_t(I), uint8_t(255 - I), uint8_t(I / 2)};
    // The size field counts the pixels alone, not the 768 palette bytes after them. Width x Height
    // there means 8 bits, three times that means 24 bits.
    LoadBytes(Image, PCXFile(Width * Height, Width, Height, Indices + Palette));
}

// Qt's own BMP reader, independent of ours.
QImage ReadWithQt(const TBytes& Bmp)
{
    QByteArray Bytes(reinterpret_cast<const char*>(Bmp.data()), qsizetype(Bmp.size()));
    // The buffer refers to Bytes without copying, so Bytes has to outlive the reading.
    QBuffer Device(&Bytes);
    QImageReader Reader(&Device, "BMP");
    QImage Image = Reader.read();
    EXPECT_FALSE(Image.isNull()) << Reader.errorString().toStdString();
    return Image;
}

} // namespace

TEST(PCXBitmap, HeadersStridesAndBottomUpRows)
{
    // Rows are padded to a multiple of 4 bytes. Five pixels at 24 bits take 15 bytes, stored as
    // 16, and 54 + 16 = 70. At 8 bits the palette adds 1024 bytes: 5 x 2 gives rows of 8 and 1078
    // + 16 = 1094.
    const struct {
        TPCXPixelFormat Kind;
        int32_t Width, Height;
        uint32_t Stride, FileSize;
    } Cases[] = {
        {pcx24Bit, 1, 2, 4, 62},  {pcx24Bit, 4, 1, 12, 66}, {pcx24Bit, 5, 1, 16, 70},
        {pcx24Bit, 3, 2, 12, 78}, {pcx8Bit, 1, 1, 4, 1082}, {pcx8Bit, 8, 1, 8, 1086},
        {pcx8Bit, 5, 2, 8, 1094},
    };
    for (const auto& C : Cases) {
        SCOPED_TRACE(testing::Message() << C.Kind << " " << C.Width << "x" << C.Height);
        const bool Is8 = C.Kind == pcx8Bit;
        const size_t PixelBytes = Is8 ? 1 : 3;
        const TBytes Pixels = Ramp(size_t(C.Width * C.Height) * PixelBytes, 1);
        TQuorPCXImage Image;
        if (Is8)
            Load8(Image, C.Width, C.Height, Pixels);
        else
            Load24(Image, C.Width, C.Height, Pixels);
        const TBytes Bmp = BitmapBytes(Image);
        ASSERT_EQ(Bmp.size(), C.FileSize);
        // The letters BM read as a little-endian number.
        EXPECT_EQ(Get16(Bmp, 0), 0x4D42);
        EXPECT_EQ(Get32(Bmp, 2), C.FileSize);
        EXPECT_EQ(Get32(Bmp, 6), 0u);
        // 14 bytes of file header and 40 of info header, plus 256 palette entries of 4 bytes at 8
        // bits.
        const uint32_t OffBits = Is8 ? 1078 : 54;
        EXPECT_EQ(Get32(Bmp, 10), OffBits);
        EXPECT_EQ(Get32(Bmp, 14), 40u);
        EXPECT_EQ(Get32(Bmp, 18), uint32_t(C.Width));
        // A positive height tells readers that the bottom row is stored first.
        EXPECT_EQ(Get32(Bmp, 22), uint32_t(C.Height));
        EXPECT_EQ(Get16(Bmp, 26), 1);
        EXPECT_EQ(Get16(Bmp, 28), Is8 ? 8 : 24);
        EXPECT_EQ(Get32(Bmp, 30), 0u);
        EXPECT_EQ(Get32(Bmp, 34), C.Stride * uint32_t(C.Height));
        EXPECT_EQ(Get32(Bmp, 38), 3810u);
        EXPECT_EQ(Get32(Bmp, 42), 3810u);
        EXPECT_EQ(Get32(Bmp, 46), Is8 ? 256u : 0u);
        if (Is8) {
            // The count of important colours is 256 because the last palette entry, (255, 0, 127),
            // is not black.
            EXPECT_EQ(Get32(Bmp, 50), 256u);
            EXPECT_EQ(Get32(Bmp, 54 + 4 * 7), (7u / 2) | (255u - 7) << 8 | 7u << 16) << "blue, green, red, 0";
        }
        // Row counts as stored and Y as in the picture: with a height of 2, stored row 0 holds
        // picture row 1. Game files keep red first and BMP blue first, hence the swap at 24 bits.
        for (int32_t Row = 0; Row < C.Height; ++Row) {
            const size_t Y = size_t(C.Height - 1 - Row), RowBytes = size_t(C.Width) * PixelBytes;
            TBytes Expected(Pixels.begin() + Y * RowBytes, Pixels.begin() + (Y + 1) * RowBytes);
            if (!Is8)
                for (size_t X = 0; X < Expected.size(); X += 3)
                    std::swap(Expected[X], Expected[X + 2]);
            // The padding bytes are part of the comparison and must be 0.
            Expected.resize(C.Stride, 0);
            const auto Stored = Bmp.begin() + OffBits + Row * C.Stride;
            EXPECT_EQ(TBytes(Stored, Stored + C.Stride), Expected) << "stored row " << Row;
        }
    }
}

TEST(PCXBitmap, ImportantColoursCountUpToTheLastColourThatIsNotBlack)
{
    const struct {
        int LastNonBlack; // -1: all black
        uint32_t Count;
    } Cases[] = {{-1, 0}, {0, 1}, {9, 10}, {255, 256}};
    for (const auto& C : Cases) {
        SCOPED_TRACE(C.LastNonBlack);
        TBytes Palette(768, 0); // black entries below the last colour count too
        if (C.LastNonBlack >= 0)
            Palette[size_t(C.LastNonBlack) * 3 + 2] = 9;
        // The single pixel uses index 0 in each case, so the count can come only from the palette.
        // With entry 9 the last that is not black, byte 9 x 3 + 2 = 29 is set and the count is 10.
        TQuorPCXImage Image;
        LoadBytes(Image, PCXFile(1, 1, 1, TBytes{0} + Palette));
        EXPECT_EQ(UsedPaletteEntries(Image.Palette()), C.Count);
        EXPECT_EQ(Get32(BitmapBytes(Image), 50), C.Count);
    }
}

TEST(PCXBitmap, QtReadsOurImagesWithTheSamePixelsAndPalette)
{
    TQuorPCXImage Image;
    // A width of 5 needs padding in both kinds, 5 to 8 bytes and 15 to 16, so a wrong row length
    // would shift the rows Qt reads.
    const TBytes Indices = {0, 7, 255, 3, 9, 200, 1, 2, 3, 4, 5, 6, 7, 8, 9};
    Load8(Image, 5, 3, Indices);
    QImage Read = ReadWithQt(BitmapBytes(Image));
    ASSERT_EQ(Read.format(), QImage::Format_Indexed8);
    ASSERT_EQ(Read.size(), QSize(5, 3));
    ASSERT_EQ(Read.colorCount(), 256);
    for (int I = 0; I < 256; ++I) {
        const TPCXColor C = Image.Palette()[size_t(I)];
        ASSERT_EQ(Read.color(I), qRgb(C.Red, C.Green, C.Blue)) << I;
    }
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 5; ++X)
            EXPECT_EQ(Read.pixelIndex(X, Y), Indices[size_t(Y * 5 + X)]) << X << "," << Y;

    const TBytes Pixels = Ramp(5 * 3 * 3, 250);
    // The same object is loaded again; the 24-bit picture has to replace the 8-bit one and its
    // palette completely.
    Load24(Image, 5, 3, Pixels);
    Read = ReadWithQt(BitmapBytes(Image));
    ASSERT_EQ(Read.size(), QSize(5, 3));
    for (int Y = 0; Y < 3; ++Y)
        for (int X = 0; X < 5; ++X) {
            const size_t P = size_t(Y * 5 + X) * 3;
            EXPECT_EQ(Read.pixel(X, Y), qRgb(Pixels[P], Pixels[P + 1], Pixels[P + 2])) << X << "," << Y;
        }
}

// Picture -> BMP -> bitmap -> picture gives the same file in both kinds.
TEST(PCXBitmap, RoundTripThroughABitmap)
{
    // A width of 7 pads rows to 8 or 24 bytes. Padding that slipped into the picture on the way
    // back would change the saved file.
    for (const TPCXPixelFormat Kind : {pcx8Bit, pcx24Bit}) {
        SCOPED_TRACE(Kind);
        TQuorPCXImage Image;
        if (Kind == pcx8Bit)
            Load8(Image, 7, 3, Ramp(21, 120));
        else
            Load24(Image, 7, 3, Ramp(63, 5));
        TBitmap Bitmap;
        Image.AssignToBitmap(Bitmap);
        ASSERT_EQ(Bitmap.size(), QSize(7, 3));
        TQuorPCXImage Back;
        // The wanted kind is passed in; the bitmap's own format does not decide it.
        Back.AssignFromBitmap(Bitmap, Kind);
        // Whole files are compared, so the sizes in the header and, at 8 bits, the palette have to
        // survive as well.
        EXPECT_EQ(SavedBytes(Back), SavedBytes(Image));
    }
}

TEST(PCXBitmap, ImportTakesTheBitmapsColoursAndRowsFromTheTop)
{
    QImage Indexed(3, 2, QImage::Format_Indexed8);
    Indexed.setColorTable({qRgb(10, 20, 30), qRgb(0, 0, 0), qRgb(255, 0, 0)});
    const uint8_t Indices[] = {2, 1, 0, 0, 0, 2};
    for (int I = 0; I < 6; ++I)
        Indexed.setPixel(I % 3, I / 3, Indices[I]);
    TQuorPCXImage Image;
    Image.AssignFromBitmap(Indexed, pcx8Bit);
    // The three colours fill 9 palette bytes and the remaining 759 are black, which makes 768.
    // Indices are taken over as they are, top row first.
    EXPECT_EQ(
        SavedBytes(Image),
        PCXFile(6, 3, 2, TBytes{2, 1, 0, 0, 0, 2} + TBytes{10, 20, 30, 0, 0, 0, 255, 0, 0} + TBytes(759, 0)));

    QImage Red(1, 2, QImage::Format_RGB32);
    Red.setPixel(0, 0, qRgb(255, 0, 0));
    Red.setPixel(0, 1, qRgb(1, 2, 3));
    Image.AssignFromBitmap(Red, pcx24Bit);
    EXPECT_EQ(SavedBytes(Image), PCXFile(6, 1, 2, TBytes{255, 0, 0, 1, 2, 3}));

    // A true-colour bitmap of few colours imported at 8 bits keeps its colours.
    Image.AssignFromBitmap(Red, pcx8Bit);
    ASSERT_EQ(Image.PixelFormat(), pcx8Bit);
    // Which index a colour gets is left open, so the picture is turned back to 24 bits and its
    // colours are compared instead.
    ASSERT_TRUE(Image.ConvertTo24Bit());
    EXPECT_EQ(PixelsOf(Image), (TBytes{255, 0, 0, 1, 2, 3}));
}

TEST(PCXBitmap, EmptyPicturesAndBitmaps)
{
    TQuorPCXImage Image;
    EXPECT_TRUE(BitmapBytes(Image).empty());
    QImage Shown(2, 2, QImage::Format_RGB32);
    Shown.fill(Qt::blue);
    const QImage Before = Shown;
    Image.AssignToBitmap(Shown);
    EXPECT_EQ(Shown, Before) << "an empty picture leaves the bitmap as it was";

    // A picture is loaded first so that importing a null bitmap has something to clear: pixels,
    // size and format all go.
    Load24(Image, 1, 1, {1, 2, 3});
    Image.AssignFromBitmap(QImage(), pcx24Bit);
    EXPECT_TRUE(Image.IsEmpty());
    EXPECT_EQ(Image.Width(), 0);
    EXPECT_EQ(Image.Height(), 0);
    EXPECT_EQ(Image.PixelFormat(), pcxUnknown);

    Image.AssignFromBitmap(Shown, pcxUnknown);
    EXPECT_TRUE(Image.IsEmpty());
    EXPECT_EQ(Image.Width(), 2) << "the bitmap's size and the kind asked for stay recorded";
    EXPECT_EQ(Image.Height(), 2);
    EXPECT_EQ(Image.PixelFormat(), pcxUnknown);
    // A recorded size of 2 x 2 without pixels still writes nothing, so IsEmpty and not the size
    // tells whether there is a picture.
    EXPECT_TRUE(BitmapBytes(Image).empty());
}

// Sizes that a BMP image or a game picture cannot hold are refused with a
// clear error; nothing is written, and a refused import leaves no picture.
TEST(PCXBitmap, SizesPastTheFormatsAreRefused)
{
    constexpr int32_t Height = 1100000000; // 1 pixel wide: 4-byte rows pass 4 GiB
    // The stream is 12 header bytes, the pixels and a 768-byte palette. At 8 bits the game file
    // holds 1.1 GB, but as BMP rows of 4 bytes it would take 4400000000, more than the 32-bit size
    // field can state.
    TSparsePictureStream File(Height, 1, Height, 12 + int64_t(Height) + 768);
    TQuorPCXImage Image;
    Image.LoadFromStream(File);
    ASSERT_EQ(Image.PixelFormat(), pcx8Bit);
    TMemoryStream Bmp;
    try {
        Image.SaveAsBitmap(Bmp);
        FAIL();
    } catch (const EFormatError& E) {
        EXPECT_STREQ(E.what(), "The picture (1 x 1100000000) is too large for a bitmap image");
    }
    // The size has to be checked before the first header byte is written, or the target would hold
    // part of an image.
    EXPECT_EQ(Bmp.GetSize(), 0);

    // 46341 squared is 2147488281, just past 2147483647, while 46340 squared still fits. One bit
    // per pixel keeps the test's own bitmap small.
    const QImage Huge(46341, 46341, QImage::Format_Mono); // 2^31 pixels and more, 268 MB
    ASSERT_FALSE(Huge.isNull());
    for (const TPCXPixelFormat Kind : {pcx8Bit, pcx24Bit}) {
        SCOPED_TRACE(Kind);
        // Loaded anew for each kind, so that the refused import has a picture to drop. Here the
        // size goes back to 0 as well, unlike an import of unknown kind, which keeps it.
        Load24(Image, 1, 1, {1, 2, 3});
        try {
            Image.AssignFromBitmap(Huge, Kind);
            FAIL();
        } catch (const EFormatError& E) {
            EXPECT_STREQ(E.what(), "The bitmap (46341 x 46341) is too large for a game picture");
        }
        EXPECT_TRUE(Image.IsEmpty());
        EXPECT_EQ(Image.Width(), 0);
        EXPECT_EQ(Image.Height(), 0);
        EXPECT_EQ(Image.PixelFormat(), pcxUnknown);
    }
}

// A large picture (6000 x 6000 at 24 bits, 108 MB) shows, and Qt's image
// reader's allocation limit is as it was afterwards.
TEST(PCXBitmap, LargePictureShows)
{
    constexpr int32_t Side = 6000;
    constexpr int32_t DataSize = Side * Side * 3;
    // A 24-bit file has no palette, so the stream ends with the last pixel.
    TSparsePictureStream File(DataSize, Side, Side, 12 + int64_t(DataSize));
    TQuorPCXImage Image;
    Image.LoadFromStream(File);
    ASSERT_EQ(Image.PixelFormat(), pcx24Bit);
    // The limit is static in Qt and holds for every reader in the process, so a value changed for
    // this picture would affect unrelated images if it were not put back.
    const int Limit = QImageReader::allocationLimit();
    TBitmap Bitmap;
    Image.AssignToBitmap(Bitmap);
    ASSERT_EQ(Bitmap.size(), QSize(Side, Side));
    EXPECT_EQ(Bitmap.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(Bitmap.pixel(Side - 1, Side - 1), qRgb(5, 5, 5)) << "the file's last bytes";
    EXPECT_EQ(QImageReader::allocationLimit(), Limit);
}

// A picture of more pixels than Qt's BMP reader takes (16384 x 16384) shows
// all the same: 16385 x 16385 at 8 bits (268 MB), each row of 16385 pixels
// in an image row padded to 16388 bytes.
TEST(PCXBitmap, PictureBeyondTheBmpReadersLimitShows)
{
    constexpr int32_t Side = 16385;
    constexpr int32_t DataSize = Side * Side;
    TSparsePictureStream File(DataSize, Side, Side, 12 + int64_t(DataSize) + 768);
    // Top right is pixel 16384 of the file, bottom left pixel 16384 x 16385 = 268451840, both
    // after the 12 header bytes.
    File.Marks = {{12 + Side - 1, 7}, {12 + int64_t(Side - 1) * Side, 9}}; // top right, bottom left
    TQuorPCXImage Image;
    Image.LoadFromStream(File);
    ASSERT_EQ(Image.PixelFormat(), pcx8Bit);
    TBitmap Bitmap;
    Image.AssignToBitmap(Bitmap);
    ASSERT_EQ(Bitmap.size(), QSize(Side, Side));
    ASSERT_EQ(Bitmap.format(), QImage::Format_Indexed8);
    EXPECT_EQ(Bitmap.colorCount(), 256);
    EXPECT_EQ(Bitmap.color(255), qRgb(5, 5, 5));
    EXPECT_EQ(Bitmap.pixelIndex(Side - 1, 0), 7);
    EXPECT_EQ(Bitmap.pixelIndex(0, 1), 0);
    // Shows that the rows were placed one by one: copied as one block without the 3 padding bytes
    // a row, this mark would lie 49152 bytes too early.
    EXPECT_EQ(Bitmap.pixelIndex(0, Side - 1), 9);
    EXPECT_EQ(Bitmap.pixelIndex(Side - 2, Side - 2), 0);
}

// A picture wider than any image row (QImage takes 268435452 pixels at 8 bits)
// is refused, the bitmap left as it was.
TEST(PCXBitmap, PictureWiderThanAnyImageIsRefused)
{
    // 2^28 pixels, four more than the widest row; at 8 bits each that is 2^31 bits, one more than
    // a signed 32-bit number holds.
    constexpr int32_t Width = 268435456;
    TSparsePictureStream File(Width, Width, 1, 12 + int64_t(Width) + 768);
    TQuorPCXImage Image;
    Image.LoadFromStream(File);
    ASSERT_EQ(Image.PixelFormat(), pcx8Bit);
    QImage Bitmap(2, 2, QImage::Format_RGB32);
    Bitmap.fill(Qt::blue);
    // Kept to compare with after the refusal. ADD_FAILURE, unlike FAIL, does not leave the test,
    // so that comparison runs even if no error comes.
    const QImage Before = Bitmap;
    try {
        Image.AssignToBitmap(Bitmap);
        ADD_FAILURE() << "no error";
    } catch (const EFormatError& E) {
        EXPECT_STREQ(E.what(), "The picture (268435456 x 1) cannot be shown: there is no room for its image");
    }
    EXPECT_EQ(Bitmap, Before);
}
