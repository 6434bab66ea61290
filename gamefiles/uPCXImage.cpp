#include "gamefiles/uPCXImage.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <new>

// ---- Free routines ----

TPCXPixelFormat DetectPixelFormat(const TPCXHeader& Header)
{
    const int64_t Pixels = int64_t(Header.Width) * Header.Height;
    if (Header.DataSize == Pixels)
        return pcx8Bit;
    if (Header.DataSize % 3 == 0 && Header.DataSize / 3 == Pixels) // Pixels * 3 could overflow
        return pcx24Bit;
    return pcxUnknown;
}

namespace {

uint32_t ColorKey(const TPCXColor& C)
{
    return C.Red | uint32_t(C.Green) << 8 | uint32_t(C.Blue) << 16;
}

} // namespace

int32_t CompareColors(const TPCXColor& C1, const TPCXColor& C2)
{
    const uint32_t K1 = ColorKey(C1), K2 = ColorKey(C2);
    return K1 < K2 ? -1 : K1 > K2 ? 1 : 0;
}

int32_t IndexOfColor(const TPCXColorArray& Colors, const TPCXColor& Color)
{
    const auto It = std::find(Colors.begin(), Colors.end(), Color);
    return It == Colors.end() ? -1 : int32_t(It - Colors.begin());
}

int32_t IndexOfPaletteColor(const TPCXPalette& Palette, const TPCXColor& Color)
{
    const auto It = std::find(Palette.begin(), Palette.end(), Color);
    return It == Palette.end() ? -1 : int32_t(It - Palette.begin());
}

void AddColor(TPCXColorArray& Colors, const TPCXColor& Color)
{
    Colors.push_back(Color);
}

void ColorArrayToPalette(TPCXColorArray& Colors, TPCXPalette& Palette)
{
    Palette.fill(TPCXColor{0, 0, 0});
    if (Colors.size() > Palette.size())
        Colors.resize(Palette.size());
    std::copy(Colors.begin(), Colors.end(), Palette.begin());
}

std::unique_ptr<uint8_t[]> AllocatePictureBuffer(int64_t Size, bool ZeroFill)
{
    if (Size < 0 || uint64_t(Size) > std::numeric_limits<size_t>::max())
        throw EOutOfMemory();
    uint8_t* P =
        ZeroFill ? new (std::nothrow) uint8_t[size_t(Size)]() : new (std::nothrow) uint8_t[size_t(Size)];
    if (P == nullptr)
        throw EOutOfMemory();
    return std::unique_ptr<uint8_t[]>(P);
}

// ---- TQuorPCXImage: file ----

TQuorPCXImage::~TQuorPCXImage()
{
    Clear();
}

void TQuorPCXImage::Clear()
{
    FBuffer.reset();
    FData = nullptr;
    FBufferSize = FHeight = FWidth = FDataSize = 0;
    FPixelFormat = pcxUnknown;
}

void TQuorPCXImage::LoadFromFile(const std::string& FileName)
{
    Clear();
    if (!FileExists(FileName))
        return;
    TFileStream Stream(FileName, fmOpenRead | fmShareExclusive);
    ReadImage(Stream, Stream.GetSize(), FileName);
}

void TQuorPCXImage::LoadFromStream(TStream& Stream)
{
    Clear();
    ReadImage(Stream, Stream.GetSize() - Stream.GetPosition(), std::string());
}

void TQuorPCXImage::ReadImage(TStream& Stream, int64_t Count, const std::string& FileName)
{
    if (Count <= 0)
        return;
    // The sizes of a picture are signed 32-bit numbers.
    if (Count > std::numeric_limits<int32_t>::max())
        throw EFormatError(
            FileName.empty()
                ? Format("The picture is too large: %lld bytes (2 GiB or more)", (long long)Count)
                : Format("The picture file \"%s\" is too large: %lld bytes (2 GiB or more)", FileName.c_str(),
                         (long long)Count));
    auto Buffer = AllocatePictureBuffer(Count, false);
    Stream.ReadBuffer(Buffer.get(), Count);
    FBuffer = std::move(Buffer);
    FBufferSize = int32_t(Count);
    ParseBuffer();
}

void TQuorPCXImage::ParseBuffer()
{
    if (FBufferSize < HeaderSize) {
        Clear();
        return;
    }
    TPCXHeader Header;
    std::memcpy(&Header, FBuffer.get(), sizeof(Header));
    FWidth = Header.Width;
    FHeight = Header.Height;
    FPixelFormat = DetectPixelFormat(Header);
    if (FPixelFormat == pcxUnknown || FWidth <= 0 || FHeight <= 0) {
        Clear();
        return;
    }
    // Every later read stays inside the buffer.
    if (FBufferSize - HeaderSize < Header.DataSize ||
        (FPixelFormat == pcx8Bit && FBufferSize < PaletteSize)) {
        Clear();
        return;
    }
    FData = FBuffer.get() + HeaderSize;
    FDataSize = Header.DataSize;
    // The palette is always the file's last 768 bytes, wherever the pixels end.
    if (FPixelFormat == pcx8Bit)
        std::memcpy(FPalette.data(), FBuffer.get() + FBufferSize - PaletteSize, PaletteSize);
}

void TQuorPCXImage::SaveToStream(TStream& Stream)
{
    if (IsEmpty())
        return;
    const TPCXHeader Header{FDataSize, FWidth, FHeight};
    Stream.WriteBuffer(&Header, sizeof(Header));
    Stream.WriteBuffer(FData, FDataSize);
    if (FPixelFormat == pcx8Bit)
        Stream.WriteBuffer(FPalette.data(), PaletteSize);
}

void TQuorPCXImage::WriteHeader()
{
    const TPCXHeader Header{FDataSize, FWidth, FHeight};
    std::memcpy(FBuffer.get(), &Header, sizeof(Header));
}

void TQuorPCXImage::ReplaceBuffer(std::unique_ptr<uint8_t[]> Buffer, int32_t DataSize, TPCXPixelFormat Kind)
{
    FBuffer = std::move(Buffer);
    FBufferSize = HeaderSize + DataSize;
    FData = FBuffer.get() + HeaderSize;
    FDataSize = DataSize;
    FPixelFormat = Kind;
    WriteHeader();
}

// ---- TQuorPCXImage: conversions ----

bool TQuorPCXImage::ConvertTo24Bit()
{
    if (IsEmpty() || FPixelFormat != pcx8Bit)
        return false;
    const int64_t Pixels = int64_t(FWidth) * FHeight;
    // An 8-bit picture under 2 GiB can pass the signed 32-bit sizes at 24 bits.
    if (Pixels * 3 > std::numeric_limits<int32_t>::max() - HeaderSize)
        throw EFormatError(Format("The picture (%d x %d) is too large for 24 bits a pixel", FWidth, FHeight));
    auto Buffer = AllocatePictureBuffer(HeaderSize + Pixels * 3, false);
    uint8_t* Out = Buffer.get() + HeaderSize;
    for (int64_t I = 0; I < Pixels; ++I, Out += 3)
        std::memcpy(Out, &FPalette[FData[I]], 3);
    ReplaceBuffer(std::move(Buffer), int32_t(Pixels * 3), pcx24Bit);
    FPalette.fill(TPCXColor{0, 0, 0});
    return true;
}

bool TQuorPCXImage::ConvertTo8Bit()
{
    if (IsEmpty() || FPixelFormat != pcx24Bit)
        return false;
    const int64_t Pixels = int64_t(FWidth) * FHeight;
    auto Buffer = AllocatePictureBuffer(HeaderSize + Pixels, false);
    CollectColors(Buffer.get() + HeaderSize);
    ReplaceBuffer(std::move(Buffer), int32_t(Pixels), pcx8Bit);
    return true;
}

namespace {

// The first 256 distinct colours of a picture with their palette indices, in
// an open-addressing table that stays at most a quarter full.
class TColorIndex {
public:
    TColorIndex() { FKeys.fill(Empty); }

    // The index of Key; a colour not yet held gets the next index while
    // fewer than 256 are held, else the answer is -1.
    int Find(uint32_t Key, int NextIndex)
    {
        size_t Slot = (Key * 2654435761u) >> (32 - Bits);
        while (FKeys[Slot] != Key) {
            if (FKeys[Slot] == Empty) {
                if (NextIndex > 255)
                    return -1;
                FKeys[Slot] = Key;
                FIndices[Slot] = uint8_t(NextIndex);
                return NextIndex;
            }
            Slot = (Slot + 1) & (FKeys.size() - 1);
        }
        return FIndices[Slot];
    }

private:
    static constexpr int Bits = 10;
    static constexpr uint32_t Empty = 0xFFFFFFFF; // colour keys have 24 bits
    std::array<uint32_t, 1 << Bits> FKeys;
    std::array<uint8_t, 1 << Bits> FIndices{};
};

} // namespace

// Collecting the distinct colours and then looking each pixel up in the
// palette, the first equal entry winning, gives every pixel the index at
// which its colour was first seen: the palette's black filler entries all come
// after a black that the picture holds. So both steps are done in one pass,
// with a hash in place of the searches.
void TQuorPCXImage::CollectColors(uint8_t* Indices)
{
    TPCXColorArray Colors;
    Colors.reserve(FPalette.size());
    TColorIndex Index;
    const int64_t Pixels = int64_t(FWidth) * FHeight;
    const uint8_t* In = FData;
    uint32_t LastKey = 0xFFFFFFFF;
    uint8_t LastIndex = 0;
    for (int64_t I = 0; I < Pixels; ++I, In += 3) {
        const uint32_t Key = In[0] | uint32_t(In[1]) << 8 | uint32_t(In[2]) << 16;
        if (Key != LastKey) {
            const int Found = Index.Find(Key, int(Colors.size()));
            if (Found == int(Colors.size()) && Found < int(FPalette.size()))
                AddColor(Colors, TPCXColor{In[0], In[1], In[2]});
            LastKey = Key;
            LastIndex = Found < 0 ? 1 : uint8_t(Found); // a colour past the 256th
        }
        Indices[I] = LastIndex;
    }
    ColorArrayToPalette(Colors, FPalette);
}
