// Windows bitmap files written and read byte by byte, independent of Qt's and
// the program's own BMP code, and the colours of a game picture.
#pragma once

#include "gamefiles/uPCXImage.h"
#include "tests/common/TestUtils.h"

#include <QColor>

#include <stdexcept>
#include <string>
#include <vector>

// An uncompressed BMP file of Bits (1, 4, 8, 16, 24 or 32) a pixel, bottom-up
// unless TopDown (a negative height). Values holds one value per pixel, top
// row first: a palette index for 8 bits or fewer, else the colour (16 bits:
// 5 bits a channel, the low bits dropped).
inline TBytes MakeBmp(int Bits, int Width, int Height, const std::vector<QRgb>& Palette,
                      const std::vector<uint32_t>& Values, bool TopDown = false)
{
    const uint32_t Stride = uint32_t((Width * Bits + 31) / 32 * 4);
    const uint32_t OffBits = 14 + 40 + uint32_t(Palette.size()) * 4;
    TBytes B;
    B.push_back('B');
    B.push_back('M');
    PutInt32(B, int32_t(OffBits + Stride * uint32_t(Height)));
    PutInt32(B, 0);
    PutInt32(B, int32_t(OffBits));
    PutInt32(B, 40);
    PutInt32(B, Width);
    PutInt32(B, TopDown ? -Height : Height);
    B.push_back(1); // planes
    B.push_back(0);
    B.push_back(uint8_t(Bits));
    B.push_back(0);
    PutInt32(B, 0); // BI_RGB
    PutInt32(B, int32_t(Stride * uint32_t(Height)));
    PutInt32(B, 2835);
    PutInt32(B, 2835);
    PutInt32(B, int32_t(Palette.size()));
    PutInt32(B, 0);
    for (QRgb C : Palette) {
        B.push_back(uint8_t(qBlue(C)));
        B.push_back(uint8_t(qGreen(C)));
        B.push_back(uint8_t(qRed(C)));
        B.push_back(0);
    }
    for (int Stored = 0; Stored < Height; ++Stored) {
        const int Y = TopDown ? Stored : Height - 1 - Stored;
        TBytes Row(Stride, 0);
        for (int X = 0; X < Width; ++X) {
            const uint32_t V = Values[size_t(Y * Width + X)];
            if (Bits <= 8) {
                const int Bit = X * Bits; // the leftmost pixel in the high bits
                Row[size_t(Bit / 8)] |= uint8_t(V << (8 - Bits - Bit % 8));
            } else if (Bits == 16) {
                const uint32_t C555 = (qRed(V) >> 3) << 10 | (qGreen(V) >> 3) << 5 | qBlue(V) >> 3;
                Row[size_t(X * 2)] = uint8_t(C555);
                Row[size_t(X * 2 + 1)] = uint8_t(C555 >> 8);
            } else {
                uint8_t* P = &Row[size_t(X * Bits / 8)];
                P[0] = uint8_t(qBlue(V));
                P[1] = uint8_t(qGreen(V));
                P[2] = uint8_t(qRed(V));
            }
        }
        B.insert(B.end(), Row.begin(), Row.end());
    }
    return B;
}

// Puts Value little-endian at At, over what stands there.
inline void Set32(TBytes& B, size_t At, uint32_t Value)
{
    for (size_t I = 0; I < 4; ++I)
        B[At + I] = uint8_t(Value >> (8 * I));
}

// A run-length encoded bottom-up BMP file, 4 bits (RLE4) or 8 bits (RLE8) a
// pixel, whose pixel data is Stream as given.
inline TBytes MakeRleBmp(int Bits, int Width, int Height, const std::vector<QRgb>& Palette,
                         const TBytes& Stream)
{
    TBytes B = MakeBmp(Bits, Width, 0, Palette, {});
    Set32(B, 2, uint32_t(B.size() + Stream.size()));
    Set32(B, 22, uint32_t(Height));
    Set32(B, 34, uint32_t(Stream.size()));
    B[30] = Bits == 8 ? 1 : 2; // BI_RLE8, BI_RLE4
    B.insert(B.end(), Stream.begin(), Stream.end());
    return B;
}

struct TNamedBitmap {
    std::string Name;
    TBytes File;
};

// A bitmap file laid out as some writer does, with the colours its pixels
// show, top row first.
struct TBitmapCase {
    std::string Name;
    TBytes File;
    int Width = 0, Height = 0;
    std::vector<QRgb> Colours;
    QRgb Mask = 0xFFFFFFFF; // the bits of each colour that count
};

namespace BitmapCases {

inline std::vector<QRgb> Grey16()
{
    std::vector<QRgb> Palette;
    for (int K = 0; K < 16; ++K)
        Palette.push_back(qRgb(K * 16, 255 - K * 16, K * 3));
    return Palette;
}

inline std::vector<QRgb> Grey256()
{
    std::vector<QRgb> Palette;
    for (int K = 0; K < 256; ++K)
        Palette.push_back(qRgb(K, 255 - K, K / 2));
    return Palette;
}

// Width x Height pixels of distinct colours, and palette indices counting up.
inline std::vector<uint32_t> DirectColours(int Width, int Height)
{
    std::vector<uint32_t> Colours;
    for (int Y = 0; Y < Height; ++Y)
        for (int X = 0; X < Width; ++X)
            Colours.push_back(qRgb(X * 7 % 256, 100 + Y * 9 % 150, 250 - X - Y));
    return Colours;
}

inline std::vector<uint32_t> Indices(int Width, int Height, uint32_t Count)
{
    std::vector<uint32_t> Values;
    for (int I = 0; I < Width * Height; ++I)
        Values.push_back(uint32_t(I * 5 + 3) % Count);
    return Values;
}

inline std::vector<QRgb> Lookup(const std::vector<QRgb>& Palette, const std::vector<uint32_t>& Values)
{
    std::vector<QRgb> Colours;
    for (uint32_t V : Values)
        Colours.push_back(Palette[V]);
    return Colours;
}

inline TBytes Cut(TBytes B, size_t Size)
{
    B.resize(Size);
    return B;
}

// A 16-bit file made BI_BITFIELDS with 5-5-5 masks after its header, which the
// pixel data follows (its offset left at the header's end, as some writers do).
inline TBytes WithBitfields(TBytes B)
{
    const TBytes Masks = {0x00, 0x7C, 0, 0, 0xE0, 0x03, 0, 0, 0x1F, 0, 0, 0};
    B.insert(B.begin() + 54, Masks.begin(), Masks.end());
    B[30] = 3;
    Set32(B, 2, uint32_t(B.size()));
    return B;
}

// An RLE8 stream of a 5 x 3 picture: a run and an early end of line, an
// absolute run (padded to a whole word) and a run, a jump and the end of the
// bitmap. Pixels that it skips are index 0.
inline const TBytes Rle8Stream = {3, 7, 0, 0, 0, 3, 1, 2, 3, 0, 2, 9, 0, 0, 0, 2, 2, 0, 1, 4, 0, 1};
inline const std::vector<uint32_t> Rle8Indices = {0, 0, 4, 0, 0, 1, 2, 3, 9, 9, 7, 7, 7, 0, 0};
// The same in 4 bits a pixel: runs alternate two indices, absolute runs pack two a byte.
inline const TBytes Rle4Stream = {3, 0x7A, 0, 0, 0, 3, 0x12, 0x30, 2, 0x99, 0, 0, 0, 2, 2, 0, 1, 0x40, 0, 1};
inline const std::vector<uint32_t> Rle4Indices = {0, 0, 4, 0, 0, 1, 2, 3, 9, 9, 7, 10, 7, 0, 0};

} // namespace BitmapCases

// Files that lack pixel data which their headers describe.
inline std::vector<TNamedBitmap> CutShortBitmaps()
{
    using namespace BitmapCases;
    const TBytes Bmp24 = MakeBmp(24, 5, 3, {}, DirectColours(5, 3)); // rows of 15 bytes and 1 filler
    const TBytes Bmp8 = MakeBmp(8, 10, 8, Grey256(), Indices(10, 8, 256));
    TBytes FarOffset = Bmp24;
    Set32(FarOffset, 10, 54 + 8);
    const TBytes Bitfields = WithBitfields(MakeBmp(16, 5, 3, {}, DirectColours(5, 3)));
    const TBytes Rle8 = MakeRleBmp(8, 5, 3, Grey256(), Rle8Stream);
    const TBytes Rle4 = MakeRleBmp(4, 5, 3, Grey16(), Rle4Stream);
    return {
        {"the first 60 bytes of a 33 x 17 24-bit file",
         Cut(MakeBmp(24, 33, 17, {}, DirectColours(33, 17)), 60)},
        {"8-bit, cut in the middle of its rows", Cut(Bmp8, 1078 + 4 * 12 + 5)},
        {"24-bit, without the last row's filler byte", Cut(Bmp24, Bmp24.size() - 1)},
        {"24-bit top-down, without its last row",
         Cut(MakeBmp(24, 5, 3, {}, DirectColours(5, 3), true), 54 + 2 * 16)},
        {"24-bit whose pixel offset points past the start of its rows", FarOffset},
        {"16-bit with bit masks, 2 bytes short", Cut(Bitfields, Bitfields.size() - 2)},
        {"RLE8 without its end of bitmap", Cut(Rle8, Rle8.size() - 2)},
        {"RLE4, cut inside an absolute run", Cut(Rle4, Rle4.size() - 13)},
    };
}

// Files that hold all their pixel data, however unusually laid out.
inline std::vector<TBitmapCase> WholeBitmaps()
{
    using namespace BitmapCases;
    TBytes Gap = MakeBmp(8, 5, 3, Grey256(), Indices(5, 3, 256));
    Gap.insert(Gap.begin() + 1078, 16, 0xEE); // bytes between the colour table and the rows
    Set32(Gap, 10, 1078 + 16);
    Set32(Gap, 34, 0);                // biSizeImage 0, as BI_RGB allows
    Gap.insert(Gap.end(), 100, 0xDD); // and bytes after the rows
    return {
        {"8-bit with a gap before its rows and bytes after them", Gap, 5, 3,
         Lookup(Grey256(), Indices(5, 3, 256))},
        {"24-bit top-down", MakeBmp(24, 5, 3, {}, DirectColours(5, 3), true), 5, 3, DirectColours(5, 3)},
        {"16-bit with bit masks", WithBitfields(MakeBmp(16, 5, 3, {}, DirectColours(5, 3))), 5, 3,
         DirectColours(5, 3), 0xFFF8F8F8}, // 5 bits a channel; how they widen is the reader's affair
        {"RLE8 with skipped pixels", MakeRleBmp(8, 5, 3, Grey256(), Rle8Stream), 5, 3,
         Lookup(Grey256(), Rle8Indices)},
        {"RLE4 with skipped pixels", MakeRleBmp(4, 5, 3, Grey16(), Rle4Stream), 5, 3,
         Lookup(Grey16(), Rle4Indices)},
    };
}

struct TBmpImage {
    int Width = 0;
    int Height = 0;
    int Bits = 0;
    std::vector<QRgb> Pixels; // top row first
};

// Reads an uncompressed 8-, 24- or 32-bit BMP file; throws for anything else.
inline TBmpImage ReadBmp(const TBytes& B)
{
    const auto U16 = [&](size_t At) { return uint32_t(B.at(At) | B.at(At + 1) << 8); };
    const auto U32 = [&](size_t At) { return U16(At) | U16(At + 2) << 16; };
    if (B.size() < 54 || B[0] != 'B' || B[1] != 'M')
        throw std::runtime_error("not a BMP file");
    TBmpImage Image;
    const uint32_t OffBits = U32(10);
    const uint32_t InfoSize = U32(14);
    Image.Width = int32_t(U32(18));
    const int32_t RawHeight = int32_t(U32(22));
    Image.Height = RawHeight < 0 ? -RawHeight : RawHeight;
    Image.Bits = int(U16(28));
    if (U32(30) != 0 && !(U32(30) == 3 && Image.Bits == 32))
        throw std::runtime_error("compressed BMP");
    if (Image.Bits != 8 && Image.Bits != 24 && Image.Bits != 32)
        throw std::runtime_error("unexpected depth");
    const size_t Stride = size_t((Image.Width * Image.Bits + 31) / 32 * 4);
    for (int Y = 0; Y < Image.Height; ++Y) {
        const int Stored = RawHeight < 0 ? Y : Image.Height - 1 - Y;
        const size_t Row = OffBits + size_t(Stored) * Stride;
        for (int X = 0; X < Image.Width; ++X) {
            if (Image.Bits == 8) {
                const size_t Entry = 14 + InfoSize + 4 * size_t(B.at(Row + size_t(X)));
                Image.Pixels.push_back(qRgb(B.at(Entry + 2), B.at(Entry + 1), B.at(Entry)));
            } else {
                const size_t P = Row + size_t(X * Image.Bits / 8);
                Image.Pixels.push_back(qRgb(B.at(P + 2), B.at(P + 1), B.at(P)));
            }
        }
    }
    return Image;
}

// The colour of every pixel of a picture, top row first.
inline std::vector<QRgb> PictureColours(const TQuorPCXImage& Image)
{
    std::vector<QRgb> Colours;
    const uint8_t* D = Image.Data();
    for (int32_t I = 0; I < Image.Width() * Image.Height(); ++I) {
        if (Image.PixelFormat() == pcx8Bit) {
            const TPCXColor& C = Image.Palette()[D[I]];
            Colours.push_back(qRgb(C.Red, C.Green, C.Blue));
        } else {
            Colours.push_back(qRgb(D[3 * I], D[3 * I + 1], D[3 * I + 2]));
        }
    }
    return Colours;
}
