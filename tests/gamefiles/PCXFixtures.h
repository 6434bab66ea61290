// Game pictures built in code for the codec tests.
#pragma once

#include "gamefiles/uPCXImage.h"
#include "tests/common/TestUtils.h"

#include <cstring>
#include <utility>
#include <vector>

// The 12-byte header followed by Rest.
inline TBytes PCXFile(int32_t DataSize, int32_t Width, int32_t Height, const TBytes& Rest = {})
{
    TBytes Bytes;
    PutInt32(Bytes, DataSize);
    PutInt32(Bytes, Width);
    PutInt32(Bytes, Height);
    Bytes.insert(Bytes.end(), Rest.begin(), Rest.end());
    return Bytes;
}

// Count bytes counting up from Start.
inline TBytes Ramp(size_t Count, uint8_t Start)
{
    TBytes Bytes(Count);
    for (size_t I = 0; I < Count; ++I)
        Bytes[I] = uint8_t(Start + I);
    return Bytes;
}

inline TBytes operator+(TBytes A, const TBytes& B)
{
    A.insert(A.end(), B.begin(), B.end());
    return A;
}

inline void LoadBytes(TQuorPCXImage& Image, const TBytes& Bytes)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    Stream.SetPosition(0);
    Image.LoadFromStream(Stream);
}

inline TBytes SavedBytes(TQuorPCXImage& Image)
{
    TMemoryStream Stream;
    Image.SaveToStream(Stream);
    return TBytes(Stream.Memory(), Stream.Memory() + Stream.GetSize());
}

inline TBytes BitmapBytes(const TQuorPCXImage& Image)
{
    TMemoryStream Stream;
    Image.SaveAsBitmap(Stream);
    return TBytes(Stream.Memory(), Stream.Memory() + Stream.GetSize());
}

// A 24-bit picture of the given pixels (red, green, blue each).
inline void Load24(TQuorPCXImage& Image, int32_t Width, int32_t Height, const TBytes& Pixels)
{
    LoadBytes(Image, PCXFile(Width * Height * 3, Width, Height, Pixels));
}

inline TBytes PixelsOf(const TQuorPCXImage& Image)
{
    return TBytes(Image.Data(), Image.Data() + Image.DataSize());
}

inline TBytes PaletteOf(const TQuorPCXImage& Image)
{
    const auto* P = reinterpret_cast<const uint8_t*>(Image.Palette().data());
    return TBytes(P, P + sizeof(TPCXPalette));
}

// A picture file of Size bytes that fills only its header, its last 768
// bytes (palette value 5) and the bytes marked when read: the other pages of
// a huge picture's pixels are never touched, so the size limits can be
// tested without the memory.
struct TSparsePictureStream : TStream {
    TSparsePictureStream(int32_t DataSize, int32_t Width, int32_t Height, int64_t Size)
        : Header{DataSize, Width, Height}, Size(Size)
    {
    }
    int64_t Read(void* Buffer, int64_t Count) override
    {
        auto* P = static_cast<uint8_t*>(Buffer);
        std::memcpy(P, &Header, sizeof(Header));
        std::memset(P + Count - 768, 5, 768);
        for (const auto& [Offset, Value] : Marks)
            P[Offset] = Value;
        Position += Count;
        return Count;
    }
    int64_t Write(const void*, int64_t) override { return 0; }
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override
    {
        return Position = Offset + (Origin == TSeekOrigin::soEnd       ? Size
                                    : Origin == TSeekOrigin::soCurrent ? Position
                                                                       : 0);
    }
    void SetSize(int64_t) override {}

    TPCXHeader Header;
    int64_t Size;
    int64_t Position = 0;
    std::vector<std::pair<int64_t, uint8_t>> Marks; // file offset, value
};
