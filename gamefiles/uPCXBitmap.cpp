// The exchange of game pictures with Windows bitmap (BMP) images.
#include "gamefiles/uPCXImage.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"

#include <algorithm>
#include <cstring>
#include <limits>

namespace {

constexpr int32_t FileHeaderSize = 14;
constexpr int32_t InfoHeaderSize = 40;
constexpr int32_t ColorTableSize = 256 * sizeof(TRGBQuad);
constexpr int32_t PixelsPerMeter = 3810;

// Row strides of the stored rows: each row is brought to a multiple of 4 bytes.
int64_t Stride8(int32_t Width)
{
    return Width + (4 - Width % 4) % 4;
}

int64_t Stride24(int32_t Width)
{
    return int64_t(Width) * 3 + Width % 4;
}

void Put16(uint8_t*& P, uint16_t Value)
{
    *P++ = uint8_t(Value);
    *P++ = uint8_t(Value >> 8);
}

void Put32(uint8_t*& P, uint32_t Value)
{
    for (int I = 0; I < 4; ++I)
        *P++ = uint8_t(Value >> (8 * I));
}

// Red, green, blue pixels to blue, green, red, and back.
void SwapRedBlue(const uint8_t* In, uint8_t* Out, int32_t Pixels)
{
    for (int32_t X = 0; X < Pixels; ++X, In += 3, Out += 3) {
        Out[0] = In[2];
        Out[1] = In[1];
        Out[2] = In[0];
    }
}

// BITMAPFILEHEADER and BITMAPINFOHEADER of an uncompressed bottom-up image.
void WriteBitmapHeaders(TStream& Stream, int32_t Width, int32_t Height, uint16_t BitCount, int64_t Stride,
                        uint32_t ClrUsed, uint32_t ClrImportant)
{
    const int64_t OffBits = FileHeaderSize + InfoHeaderSize + (BitCount == 8 ? ColorTableSize : 0);
    const int64_t ImageSize = Height * Stride;
    if (OffBits + ImageSize > std::numeric_limits<uint32_t>::max())
        throw EFormatError(Format("The picture (%d x %d) is too large for a bitmap image", Width, Height));
    uint8_t Headers[FileHeaderSize + InfoHeaderSize];
    uint8_t* P = Headers;
    Put16(P, 0x4D42); // "BM"
    Put32(P, uint32_t(OffBits + ImageSize));
    Put16(P, 0);
    Put16(P, 0);
    Put32(P, uint32_t(OffBits));
    Put32(P, InfoHeaderSize);
    Put32(P, uint32_t(Width));
    Put32(P, uint32_t(Height)); // positive: the bottom row comes first
    Put16(P, 1);
    Put16(P, BitCount);
    Put32(P, 0); // BI_RGB
    Put32(P, uint32_t(ImageSize));
    Put32(P, PixelsPerMeter);
    Put32(P, PixelsPerMeter);
    Put32(P, ClrUsed);
    Put32(P, ClrImportant);
    Stream.WriteBuffer(Headers, sizeof(Headers));
}

// What GDI's GetDIBits does for the readers: delivers the bitmap at BitCount
// (8 or 24) bits a pixel as bottom-up rows of Stride bytes (24 bits as blue,
// green, red) into Area, and at 8 bits its colour table into ColorTable.
// Answers the number of rows delivered, 0 when the bitmap cannot be had at
// that depth.
int GetDIBits(const TBitmap& Bitmap, int BitCount, int64_t Stride, uint8_t* Area, TRGBQuadTable* ColorTable)
{
    const QImage Image =
        Bitmap.convertToFormat(BitCount == 8 ? QImage::Format_Indexed8 : QImage::Format_BGR888);
    if (Image.isNull())
        return 0;
    const int Height = Image.height();
    const size_t RowBytes = size_t(Image.width()) * (BitCount / 8);
    for (int Y = 0; Y < Height; ++Y)
        std::memcpy(Area + (Height - 1 - Y) * Stride, Image.constScanLine(Y), RowBytes);
    if (ColorTable != nullptr) {
        const QList<QRgb> Colors = Image.colorTable();
        for (qsizetype I = 0; I < std::min<qsizetype>(Colors.size(), 256); ++I)
            (*ColorTable)[size_t(I)] =
                TRGBQuad{uint8_t(qBlue(Colors[I])), uint8_t(qGreen(Colors[I])), uint8_t(qRed(Colors[I])), 0};
    }
    return Height;
}

} // namespace

void PaletteToRGBQuads(const TPCXPalette& Palette, TRGBQuadTable& Quads)
{
    for (size_t I = 0; I < Palette.size(); ++I)
        Quads[I] = TRGBQuad{Palette[I].Blue, Palette[I].Green, Palette[I].Red, 0};
}

uint16_t UsedPaletteEntries(const TPCXPalette& Palette)
{
    for (size_t I = Palette.size(); I > 0; --I)
        if (Palette[I - 1] != TPCXColor{0, 0, 0})
            return uint16_t(I);
    return 0;
}

// ---- Writing ----

void TQuorPCXImage::AssignToBitmap(TBitmap& Bitmap) const
{
    if (IsEmpty())
        return;
    // The image is made from the pixels themselves, with the colours of the
    // picture's BMP image: 8 bits with the palette as its colour table, or 24
    // bits red, green, blue; its rows are padded to 4 bytes, with zeros.
    const bool Is8 = FPixelFormat == pcx8Bit;
    QImage Image(FWidth, FHeight, Is8 ? QImage::Format_Indexed8 : QImage::Format_RGB888);
    if (Image.isNull())
        throw EFormatError(
            Format("The picture (%d x %d) cannot be shown: there is no room for its image", FWidth, FHeight));
    const size_t RowBytes = size_t(FWidth) * (Is8 ? 1 : 3);
    const size_t Padding = size_t(Image.bytesPerLine()) - RowBytes;
    for (int32_t Y = 0; Y < FHeight; ++Y) {
        uint8_t* Row = Image.scanLine(Y);
        std::memcpy(Row, FData + Y * RowBytes, RowBytes);
        std::memset(Row + RowBytes, 0, Padding);
    }
    if (Is8) {
        QList<QRgb> Colors;
        Colors.reserve(qsizetype(FPalette.size()));
        for (const TPCXColor& C : FPalette)
            Colors.append(qRgb(C.Red, C.Green, C.Blue));
        Image.setColorTable(Colors);
    }
    Bitmap = std::move(Image);
}

void TQuorPCXImage::SaveAsBitmap(TStream& Stream) const
{
    if (IsEmpty())
        return;
    if (FPixelFormat == pcx8Bit)
        WriteBitmap8(Stream);
    else if (FPixelFormat == pcx24Bit)
        WriteBitmap24(Stream);
}

void TQuorPCXImage::WriteBitmap24(TStream& Stream) const
{
    const int64_t Stride = Stride24(FWidth);
    WriteBitmapHeaders(Stream, FWidth, FHeight, 24, Stride, 0, 0);
    std::vector<uint8_t> Row(size_t(Stride), 0); // the filler bytes stay 0
    for (int32_t Y = FHeight - 1; Y >= 0; --Y) {
        SwapRedBlue(FData + int64_t(Y) * FWidth * 3, Row.data(), FWidth);
        Stream.WriteBuffer(Row.data(), Stride);
    }
}

void TQuorPCXImage::WriteBitmap8(TStream& Stream) const
{
    const int64_t Stride = Stride8(FWidth);
    TRGBQuadTable Quads;
    PaletteToRGBQuads(FPalette, Quads);
    const uint32_t ClrImportant = (FOptions & pioCountUsedColors) ? UsedPaletteEntries(FPalette) : 256;
    WriteBitmapHeaders(Stream, FWidth, FHeight, 8, Stride, 256, ClrImportant);
    Stream.WriteBuffer(Quads.data(), ColorTableSize);
    std::vector<uint8_t> Row(size_t(Stride), 0);
    for (int32_t Y = FHeight - 1; Y >= 0; --Y) {
        std::memcpy(Row.data(), FData + int64_t(Y) * FWidth, size_t(FWidth));
        Stream.WriteBuffer(Row.data(), Stride);
    }
}

// ---- Reading ----

void TQuorPCXImage::AssignFromBitmap(const TBitmap& Bitmap, TPCXPixelFormat Kind)
{
    Clear();
    if (Bitmap.isNull())
        return;
    FPixelFormat = Kind;
    FWidth = Bitmap.width();
    FHeight = Bitmap.height();
    try {
        if (Kind == pcx8Bit)
            ReadBitmap8(Bitmap);
        else if (Kind == pcx24Bit)
            ReadBitmap24(Bitmap);
    } catch (...) {
        Clear(); // a picture half read is no picture
        throw;
    }
}

void TQuorPCXImage::AllocatePixels(int32_t BytesPerPixel)
{
    const int64_t DataSize = int64_t(FWidth) * FHeight * BytesPerPixel;
    if (DataSize > std::numeric_limits<int32_t>::max() - HeaderSize)
        throw EFormatError(Format("The bitmap (%d x %d) is too large for a game picture", FWidth, FHeight));
    FBuffer = AllocatePictureBuffer(HeaderSize + DataSize, true);
    FBufferSize = int32_t(HeaderSize + DataSize);
    FDataSize = int32_t(DataSize);
    FData = FBuffer.get() + HeaderSize;
}

void TQuorPCXImage::DropPixels()
{
    FBuffer.reset();
    FData = nullptr;
    FBufferSize = FDataSize = 0;
}

void TQuorPCXImage::ReadBitmap8(const TBitmap& Bitmap)
{
    AllocatePixels(1);
    const int64_t Stride = Stride8(FWidth);
    TRGBQuadTable ColorTable{};
    const auto Area = AllocatePictureBuffer(FHeight * Stride, true);
    if (GetDIBits(Bitmap, 8, Stride, Area.get(), &ColorTable) < FHeight) {
        DropPixels(); // empty, but still reporting the bitmap's size and kind
        return;
    }
    for (int32_t Y = 0; Y < FHeight; ++Y)
        std::memcpy(FData + int64_t(Y) * FWidth, Area.get() + (FHeight - 1 - Y) * Stride, size_t(FWidth));
    for (size_t I = 0; I < FPalette.size(); ++I)
        FPalette[I] = TPCXColor{ColorTable[I].rgbRed, ColorTable[I].rgbGreen, ColorTable[I].rgbBlue};
    WriteHeader();
}

void TQuorPCXImage::ReadBitmap24(const TBitmap& Bitmap)
{
    AllocatePixels(3);
    const int64_t Stride = Stride24(FWidth);
    const auto Area = AllocatePictureBuffer(FHeight * Stride, true);
    if (GetDIBits(Bitmap, 24, Stride, Area.get(), nullptr) < FHeight) {
        DropPixels();
        return;
    }
    for (int32_t Y = 0; Y < FHeight; ++Y) // GDI delivers the bottom row first
        SwapRedBlue(Area.get() + (FHeight - 1 - Y) * Stride, FData + int64_t(Y) * FWidth * 3, FWidth);
    WriteHeader();
}
