#include "gamefiles/uBitmapFiles.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "gamefiles/uStreams.h"

#include <QBuffer>
#include <QImageReader>

#include <cstring>
#include <optional>

namespace {

constexpr uint32_t BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitfields = 3;
constexpr int64_t FileHeaderSize = 14;
constexpr int64_t MaxPixels = 16384 * 16384; // Qt's reader refuses larger images

uint32_t Get16(const QByteArray& B, qsizetype At)
{
    return uint32_t(uint8_t(B[At])) | uint32_t(uint8_t(B[At + 1])) << 8;
}

uint32_t Get32(const QByteArray& B, qsizetype At)
{
    return Get16(B, At) | Get16(B, At + 2) << 16;
}

void Put32(QByteArray& B, qsizetype At, uint32_t Value)
{
    for (int I = 0; I < 4; ++I)
        B[At + I] = char(uint8_t(Value >> (8 * I)));
}

// Where Qt's reader looks for the pixels of a BMP file, and how many it takes.
struct TPixelLayout {
    int64_t Width = 0, Height = 0; // Height without its sign: rows bottom-up or top-down
    uint32_t Bits = 0, Compression = BiRgb;
    int64_t HeadersEnd = 0; // end of the info header, the colour table and the bit masks
    int64_t Start = 0;      // where the pixel data starts
    int64_t Stride = 0;     // one uncompressed row, brought to a multiple of 4 bytes
};

// The layout of a file whose headers Qt's reader takes; none for any other,
// which the reader then refuses itself and says why.
std::optional<TPixelLayout> PixelLayout(const QByteArray& B)
{
    if (B.size() < FileHeaderSize + 4 || !B.startsWith("BM"))
        return std::nullopt;
    const uint32_t InfoSize = Get32(B, 14);
    if ((InfoSize != 12 && InfoSize != 40 && InfoSize != 64 && InfoSize != 108 && InfoSize != 124) ||
        B.size() < FileHeaderSize + InfoSize)
        return std::nullopt;
    TPixelLayout L;
    uint32_t Colours = 0;
    int64_t EntrySize = 4;
    if (InfoSize == 12) { // the oldest header: 16-bit sizes, 3-byte colour entries
        L.Width = int16_t(Get16(B, 18));
        L.Height = int16_t(Get16(B, 20));
        L.Bits = Get16(B, 24);
        EntrySize = 3;
    } else {
        L.Width = int32_t(Get32(B, 18));
        L.Height = int32_t(Get32(B, 22));
        L.Bits = Get16(B, 28);
        L.Compression = Get32(B, 30);
        Colours = Get32(B, 46);
    }
    L.Height = L.Height < 0 ? -L.Height : L.Height;
    if (L.Width <= 0 || L.Height == 0 || L.Width * L.Height > MaxPixels)
        return std::nullopt;
    const uint32_t Bits = L.Bits, Compression = L.Compression;
    if ((Bits != 1 && Bits != 4 && Bits != 8 && Bits != 16 && Bits != 24 && Bits != 32) ||
        !(Compression == BiRgb || (Compression == BiRle8 && Bits == 8) ||
          (Compression == BiRle4 && Bits == 4) || (Compression == BiBitfields && (Bits == 16 || Bits == 32))))
        return std::nullopt;
    int64_t Table = 0;
    if (Bits <= 8) {
        Colours = Colours == 0 ? 1u << Bits : Colours;
        if (Colours > 256)
            return std::nullopt;
        Table = Colours * EntrySize;
    }
    // The two shorter headers are followed by their bit masks.
    const int64_t Masks = Compression == BiBitfields && InfoSize < 108 ? 12 : 0;
    L.HeadersEnd = FileHeaderSize + InfoSize + Table + Masks;
    // The reader goes to the stated offset only when it lies past the headers
    // and within the file; else the pixels follow the headers.
    const int64_t Offset = Get32(B, 10);
    L.Start = Offset > L.HeadersEnd && Offset <= B.size() ? Offset : L.HeadersEnd;
    L.Stride = (L.Width * Bits + 31) / 32 * 4;
    return L;
}

EFormatError NotABitmap(const std::string& FileName, const std::string& Problem)
{
    return EFormatError(Format("\"%s\" is not a valid bitmap: %s", FileName.c_str(), Problem.c_str()));
}

// The file with its run-length encoded pixels expanded into uncompressed rows
// (stored in the same order), the pixels that the stream skips index 0. The
// stream must reach its end-of-bitmap mark, or pass its last row, within the file.
QByteArray ExpandRunLengths(const QByteArray& B, const TPixelLayout& L, const std::string& FileName)
{
    const auto RunOut = [&] {
        return NotABitmap(FileName, "the file ends before the end of its run-length encoded pixels");
    };
    if (L.HeadersEnd > B.size())
        throw RunOut();
    // The rows take no more than the reader's image of them: do without them
    // when the reader would refuse that image.
    const int64_t ImageBytes = L.Height * ((L.Width + 3) / 4 * 4);
    if (const int Limit = QImageReader::allocationLimit(); Limit > 0 && ImageBytes > int64_t(Limit) << 20)
        throw NotABitmap(FileName,
                         Format("its image would take more than the %d MB that the reader allows", Limit));
    QByteArray Out(qsizetype(L.HeadersEnd + L.Height * L.Stride), '\0');
    std::memcpy(Out.data(), B.constData(), size_t(L.HeadersEnd));
    Put32(Out, 10, uint32_t(L.HeadersEnd));
    Put32(Out, 30, BiRgb);
    Put32(Out, 34, uint32_t(L.Height * L.Stride));
    auto* Rows = reinterpret_cast<uint8_t*>(Out.data() + L.HeadersEnd);
    const bool Nibbles = L.Bits == 4;
    int64_t X = 0, Y = 0;
    const auto Put = [&](uint8_t Index) { // pixels past the row's end are dropped
        if (X < L.Width) {
            uint8_t& Byte = Rows[Y * L.Stride + (Nibbles ? X / 2 : X)];
            Byte = !Nibbles ? Index
                   : X % 2  ? uint8_t((Byte & 0xF0) | Index)
                            : uint8_t((Byte & 0x0F) | Index << 4);
        }
        ++X;
    };
    const auto Pixel = [&](const uint8_t* Data, int I) {
        return !Nibbles ? Data[I] : I % 2 ? uint8_t(Data[I / 2] & 0x0F) : uint8_t(Data[I / 2] >> 4);
    };
    const auto* P = reinterpret_cast<const uint8_t*>(B.constData()) + L.Start;
    const auto* End = reinterpret_cast<const uint8_t*>(B.constData()) + B.size();
    while (Y < L.Height) {
        if (End - P < 2)
            throw RunOut();
        const uint8_t Count = P[0], Code = P[1];
        P += 2;
        if (Count > 0) {                    // a run of Count pixels
            for (int I = 0; I < Count; ++I) // 4 bits: two indices in turn
                Put(Nibbles ? Pixel(&Code, I % 2) : Code);
        } else if (Code == 0) { // end of line
            X = 0;
            ++Y;
        } else if (Code == 1) { // end of bitmap
            break;
        } else if (Code == 2) { // a jump along the row and on by rows
            if (End - P < 2)
                throw RunOut();
            X += P[0];
            Y += P[1];
            P += 2;
        } else { // Code pixels as they are, in a whole number of 16-bit words
            const int64_t Bytes = Nibbles ? (Code + 1) / 2 : Code;
            const int64_t Words = (Bytes + 1) / 2 * 2;
            if (End - P < Words)
                throw RunOut();
            for (int I = 0; I < Code; ++I)
                Put(Pixel(P, I));
            P += Words;
        }
    }
    return Out;
}

} // namespace

TBitmap ReadBitmapImage(const QByteArray& Bytes, const std::string& FileName)
{
    QByteArray Whole = Bytes;
    if (const std::optional<TPixelLayout> L = PixelLayout(Bytes)) {
        if (L->Compression == BiRle8 || L->Compression == BiRle4)
            Whole = ExpandRunLengths(Bytes, *L, FileName);
        else if (const int64_t Missing = L->Start + L->Height * L->Stride - Bytes.size(); Missing > 0)
            throw NotABitmap(FileName, Format("the file ends %lld bytes before the end of its pixel data",
                                              (long long)Missing));
    }
    QBuffer Device(&Whole);
    QImageReader Reader(&Device, "BMP");
    TBitmap Bitmap;
    if (Reader.read(&Bitmap))
        return Bitmap;
    // Qt's reader refuses a well-formed header of an image without pixels.
    constexpr int SizesEnd = FileHeaderSize + 16; // biWidth and biHeight read
    if (Bytes.size() >= SizesEnd && Bytes.startsWith("BM") &&
        (Get32(Bytes, 18) == 0 || Get32(Bytes, 22) == 0))
        return TBitmap();
    throw NotABitmap(FileName, Reader.errorString().toStdString());
}

TBitmap LoadBitmapFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    QByteArray Bytes(qsizetype(Stream.GetSize()), Qt::Uninitialized);
    Stream.ReadBuffer(Bytes.data(), Bytes.size());
    return ReadBitmapImage(Bytes, FileName);
}
