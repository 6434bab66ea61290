// Windows bitmap files written and read byte by byte, independent of Qt's and
// the program's own BMP code, and the colours of a game picture.
#pragma once

#include "gamefiles/uPCXImage.h"
#include "tests/common/TestUtils.h"

#include <QColor>

#include <stdexcept>
#include <vector>

// An uncompressed bottom-up BMP file of Bits (1, 4, 8, 16, 24 or 32) a pixel.
// Values holds one value per pixel, top row first: a palette index for 8 bits
// or fewer, else the colour (16 bits: 5 bits a channel, the low bits dropped).
inline TBytes MakeBmp(int Bits, int Width, int Height, const std::vector<QRgb>& Palette,
                      const std::vector<uint32_t>& Values)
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
    PutInt32(B, Height);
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
    for (int Y = Height - 1; Y >= 0; --Y) {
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
