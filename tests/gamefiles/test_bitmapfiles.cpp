// Bitmap files read for the picture window: whole files as Qt reads them,
// files that lack pixel data refused.
#include "gamefiles/uBitmapFiles.h"

#include "gamefiles/uErrors.h"
#include "tests/windows/BitmapFiles.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>

namespace {

QByteArray Bytes(const TBytes& B)
{
    return QByteArray(reinterpret_cast<const char*>(B.data()), qsizetype(B.size()));
}

// Memory just freed holds a pattern, so that pixels a reader leaves unwritten
// in its next blocks show it.
void SoilFreedMemory()
{
    for (size_t Size = 16; Size <= 4096; Size *= 2)
        for (int I = 0; I < 8; ++I) {
            void* P = std::malloc(Size);
            std::memset(P, 0xA5, Size);
            std::free(P);
        }
}

// The error that refuses the file, or "accepted".
std::string Refusal(const TBytes& File, const std::string& FileName)
{
    try {
        ReadBitmapImage(Bytes(File), FileName);
    } catch (const EFormatError& E) {
        return E.what();
    }
    return "accepted";
}

} // namespace

TEST(BitmapFiles, FilesThatLackPixelDataAreRefused)
{
    for (const TNamedBitmap& C : CutShortBitmaps()) {
        SCOPED_TRACE(C.Name);
        const std::string Error = Refusal(C.File, "/data/in.bmp");
        EXPECT_EQ(Error.rfind("\"/data/in.bmp\" is not a valid bitmap: the file ends ", 0), 0u) << Error;
    }
    // 60 of the 54 + 17 x 100 bytes.
    EXPECT_EQ(Refusal(CutShortBitmaps().front().File, "a.bmp"),
              "\"a.bmp\" is not a valid bitmap: the file ends 1694 bytes before the end of its pixel data");
}

TEST(BitmapFiles, WholeFilesGiveTheirPixelsAndSkippedPixelsIndexZero)
{
    for (const TBitmapCase& C : WholeBitmaps()) {
        SCOPED_TRACE(C.Name);
        SoilFreedMemory();
        const TBitmap Bitmap = ReadBitmapImage(Bytes(C.File), "in.bmp");
        ASSERT_EQ(Bitmap.size(), QSize(C.Width, C.Height));
        std::vector<QRgb> Colours;
        for (int Y = 0; Y < C.Height; ++Y)
            for (int X = 0; X < C.Width; ++X)
                Colours.push_back(Bitmap.pixel(X, Y) & C.Mask);
        std::vector<QRgb> Expected = C.Colours;
        for (QRgb& Colour : Expected)
            Colour &= C.Mask;
        EXPECT_EQ(Colours, Expected);
    }
}
