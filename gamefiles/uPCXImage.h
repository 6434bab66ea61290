// The game's picture codec: a 12-byte header (data size, width, height) and
// raw top-down pixels, either 8-bit indices followed by a 768-byte palette or
// 24-bit red, green, blue; and its exchange with Windows bitmap (BMP) images.
#pragma once

#include "gamefiles/uDataFiles.h"

#include <QImage>

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

enum TPCXPixelFormat : uint8_t { pcxUnknown = 0, pcx8Bit = 1, pcx24Bit = 2 };

struct TPCXColor {
    uint8_t Red, Green, Blue;
    friend bool operator==(const TPCXColor&, const TPCXColor&) = default;
};
static_assert(sizeof(TPCXColor) == 3);

using TPCXPalette = std::array<TPCXColor, 256>;
static_assert(sizeof(TPCXPalette) == 768);
using TPCXColorArray = std::vector<TPCXColor>;

// A set of options; the one member makes the 8-bit BMP writer store the
// number of used palette entries in biClrImportant instead of 256.
using TPCXImageOptions = uint8_t;
constexpr TPCXImageOptions pioCountUsedColors = 0x01;

// The header as it stands at the start of the file.
struct TPCXHeader {
    int32_t DataSize;
    int32_t Width;
    int32_t Height;
};
static_assert(sizeof(TPCXHeader) == 12);

// One entry of a BMP colour table.
struct TRGBQuad {
    uint8_t rgbBlue, rgbGreen, rgbRed, rgbReserved;
};
using TRGBQuadTable = std::array<TRGBQuad, 256>;

// The platform's bitmap object.
using TBitmap = QImage;

// pcx8Bit when DataSize = Width x Height, else pcx24Bit when it is
// Width x Height x 3, else pcxUnknown; the products are exact (no wrap-around).
TPCXPixelFormat DetectPixelFormat(const TPCXHeader& Header);
// -1, 0 or 1, comparing red + green x 256 + blue x 65536.
int32_t CompareColors(const TPCXColor& C1, const TPCXColor& C2);
// Index of the first equal colour, -1 when there is none.
int32_t IndexOfColor(const TPCXColorArray& Colors, const TPCXColor& Color);
int32_t IndexOfPaletteColor(const TPCXPalette& Palette, const TPCXColor& Color);
void AddColor(TPCXColorArray& Colors, const TPCXColor& Color);
// Palette := all black, then colour i of the array (cut to 256) into entry i.
void ColorArrayToPalette(TPCXColorArray& Colors, TPCXPalette& Palette);
void PaletteToRGBQuads(const TPCXPalette& Palette, TRGBQuadTable& Quads);
// The index of the last entry that is not black, plus one; 0 when all are.
uint16_t UsedPaletteEntries(const TPCXPalette& Palette);

// One game picture, empty, 8-bit or 24-bit. Loading accepts what the header
// describes and gives an empty picture for anything else, without an error;
// only a file that cannot be opened (EFOpenError), a picture of 2 GiB or more
// (EFormatError) and a failed allocation (EOutOfMemory) raise, leaving the
// picture empty. Saving replaces the file only once the new one is complete;
// an empty picture saves as a 0-byte file. The conversions answer false and
// change nothing unless the picture is of the other kind; an 8-bit picture
// whose 24-bit form would pass the 32-bit sizes raises EFormatError, unchanged.
//
// Bitmaps: SaveAsBitmap writes an uncompressed bottom-up BMP image (8-bit with
// a 256-entry colour table, or 24-bit); AssignToBitmap makes a QImage of the
// same pixels for showing; AssignFromBitmap replaces the picture by a QImage's
// pixels at the depth asked for (8-bit: the image's own colour table and
// indices; Qt chooses the palette of an image that is not indexed already).
class TQuorPCXImage : public TBrixCustomDataFile {
public:
    static constexpr int32_t HeaderSize = sizeof(TPCXHeader);
    static constexpr int32_t PaletteSize = sizeof(TPCXPalette);

    TQuorPCXImage() = default;
    ~TQuorPCXImage() override;

    void Clear() override;
    // A missing or 0-byte file gives an empty picture.
    void LoadFromFile(const std::string& FileName) override;
    // Reads everything from the stream's position to its end.
    void LoadFromStream(TStream& Stream) override;
    // Writes nothing for an empty picture.
    void SaveToStream(TStream& Stream) override;

    bool IsEmpty() const { return !FBuffer || FBufferSize <= 0; }
    bool ConvertTo24Bit();
    // Keeps the first 256 distinct colours in the order first seen (top row
    // first); a pixel of any later colour becomes index 1.
    bool ConvertTo8Bit();

    // Does nothing for an empty picture; else Bitmap holds the picture's
    // pixels (8 bits indexed with the palette, or 24 bits), as its BMP image
    // would load. Raises EFormatError, Bitmap unchanged, when no image of the
    // picture's size can be had.
    void AssignToBitmap(TBitmap& Bitmap) const;
    void SaveAsBitmap(TStream& Stream) const;
    // A null Bitmap gives an empty picture. A kind other than 8 or 24 bits,
    // or pixels the bitmap cannot deliver at that depth, give an empty
    // picture that still reports the bitmap's size and the kind asked for.
    void AssignFromBitmap(const TBitmap& Bitmap, TPCXPixelFormat Kind);

    int32_t Width() const { return FWidth; }
    int32_t Height() const { return FHeight; }
    TPCXPixelFormat PixelFormat() const { return FPixelFormat; }
    TPCXImageOptions Options() const { return FOptions; }
    const TPCXPalette& Palette() const { return FPalette; }
    // The raw image: the header as in the file, then the pixel data.
    const uint8_t* Buffer() const { return FBuffer.get(); }
    int32_t BufferSize() const { return FBufferSize; }
    const uint8_t* Data() const { return FData; }
    int32_t DataSize() const { return FDataSize; }

private:
    void ReadImage(TStream& Stream, int64_t Count, const std::string& FileName);
    void ParseBuffer();
    void CollectColors(uint8_t* Indices);
    // Puts a new buffer (header room, then DataSize bytes) in place of the
    // old one and writes its header from the fields.
    void ReplaceBuffer(std::unique_ptr<uint8_t[]> Buffer, int32_t DataSize, TPCXPixelFormat Kind);
    void WriteHeader();

    void WriteBitmap8(TStream& Stream) const;
    void WriteBitmap24(TStream& Stream) const;
    void ReadBitmap8(const TBitmap& Bitmap);
    void ReadBitmap24(const TBitmap& Bitmap);
    // Allocates a zero-filled buffer for the bitmap's pixels at BytesPerPixel.
    void AllocatePixels(int32_t BytesPerPixel);
    void DropPixels();

    int32_t FHeight = 0;
    int32_t FWidth = 0;
    TPCXPixelFormat FPixelFormat = pcxUnknown;
    TPCXImageOptions FOptions = pioCountUsedColors;
    TPCXPalette FPalette{};
    std::unique_ptr<uint8_t[]> FBuffer;
    int32_t FBufferSize = 0;
    uint8_t* FData = nullptr;
    int32_t FDataSize = 0;
};

// A block of Size bytes, zero-filled when asked; raises EOutOfMemory when
// it cannot be had.
std::unique_ptr<uint8_t[]> AllocatePictureBuffer(int64_t Size, bool ZeroFill);
