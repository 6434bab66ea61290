// Game pictures built in code for the codec tests.
#pragma once

#include "gamefiles/uPCXImage.h"
#include "tests/common/TestUtils.h"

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
