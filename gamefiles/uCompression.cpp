/*
 * Packs streams with zlib and unpacks zlib blocks from memory to memory. Both routines drive zlib
 * in a loop, refilling its input and output windows whenever they run empty, because one zlib call
 * may use or produce only part of what it is given. A guard made right after a successful init
 * releases the zlib state on return as well as on an exception. Packing treats every result other
 * than progress or a stalled buffer as an error, while unpacking accepts a short or overlong
 * stream and reports how much it produced.
 */
#include "gamefiles/uCompression.h"

#include "gamefiles/uErrors.h"

#include <zlib.h>

#include <algorithm>
#include <limits>
#include <vector>

namespace {

int ZlibLevel(TCompressionLevel Level)
{
    switch (Level) {
    case clNone:
        return Z_NO_COMPRESSION;
    case clFastest:
        return Z_BEST_SPEED;
    case clMax:
        return Z_BEST_COMPRESSION;
    case clDefault:
        break;
    }
    return Z_DEFAULT_COMPRESSION;
}

// zlib counts in uInt; larger blocks are fed in slices.
constexpr size_t MaxSlice = std::numeric_limits<uInt>::max();
constexpr size_t ChunkSize = 256 * 1024;

// Frees the zlib state however the routine is left.
struct TDeflateGuard {
    z_stream& Z;
    ~TDeflateGuard() { deflateEnd(&Z); }
};
struct TInflateGuard {
    z_stream& Z;
    ~TInflateGuard() { inflateEnd(&Z); }
};

} // namespace

void CompressStream(TStream& Source, TStream& Dest, TCompressionLevel Level)
{
    z_stream Z{};
    if (deflateInit2(&Z, ZlibLevel(Level), Z_DEFLATED, 15, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        throw EZlibError();
    TDeflateGuard Guard{Z};

    // A memory source is deflated where it lies; any other is read in chunks.
    auto* Memory = dynamic_cast<TMemoryStream*>(&Source);
    const uint8_t* Whole = nullptr;
    // Counts the bytes not yet handed to zlib; a position beyond the end gives 0.
    int64_t WholeLeft = 0;
    if (Memory != nullptr) {
        const int64_t Pos = Memory->GetPosition();
        WholeLeft = std::max<int64_t>(Memory->GetSize() - Pos, 0);
        Whole = Memory->Memory() + std::min(Pos, Memory->GetSize());
        // The source is moved to its end at once, since its bytes are taken straight from memory
        // and never through Read.
        Memory->Seek(0, TSeekOrigin::soEnd);
    }
    std::vector<uint8_t> In(Memory != nullptr ? 0 : ChunkSize);
    std::vector<uint8_t> Out(ChunkSize);
    bool SourceDone = false;
    int Result = Z_OK;
    while (Result != Z_STREAM_END) {
        // New input is fetched only once zlib has used up the last, because next_in points into a
        // buffer that would be overwritten.
        if (Z.avail_in == 0 && !SourceDone) {
            if (Memory != nullptr) {
                const size_t Slice = static_cast<size_t>(std::min<int64_t>(WholeLeft, MaxSlice));
                Z.next_in = const_cast<Bytef*>(Whole);
                Z.avail_in = static_cast<uInt>(Slice);
                Whole += Slice;
                WholeLeft -= static_cast<int64_t>(Slice);
                SourceDone = WholeLeft == 0;
            } else {
                const int64_t N = Source.Read(In.data(), static_cast<int64_t>(In.size()));
                Z.next_in = In.data();
                Z.avail_in = static_cast<uInt>(std::max<int64_t>(N, 0));
                SourceDone = N <= 0;
            }
        }
        Z.next_out = Out.data();
        Z.avail_out = static_cast<uInt>(Out.size());
        // Z_FINISH waits until the source is done and its last bytes are used up. A 600000 byte
        // file read in full chunks gives 262144, 262144, 75712 and then 0 bytes; only that last
        // turn finishes. Further turns repeat Z_FINISH until the remaining output has been
        // drained.
        Result = deflate(&Z, SourceDone && Z.avail_in == 0 ? Z_FINISH : Z_NO_FLUSH);
        // Z_BUF_ERROR only means that this call could make no progress; the next turn brings fresh
        // input or output room.
        if (Result != Z_OK && Result != Z_STREAM_END && Result != Z_BUF_ERROR)
            throw EZlibError();
        Dest.WriteBuffer(Out.data(), static_cast<int64_t>(Out.size() - Z.avail_out));
    }
}

size_t InflateBlock(const uint8_t* Packed, size_t PackedSize, uint8_t* Data, size_t Size)
{
    z_stream Z{};
    if (inflateInit(&Z) != Z_OK)
        throw EZlibError();
    TInflateGuard Guard{Z};
    size_t InLeft = PackedSize;
    size_t OutLeft = Size;
    Z.next_in = const_cast<Bytef*>(Packed);
    Z.next_out = Data;
    for (;;) {
        // InLeft and OutLeft count what zlib has not been offered yet, so avail_in plus InLeft is
        // the packed data still unread.
        if (Z.avail_in == 0 && InLeft > 0) {
            Z.avail_in = static_cast<uInt>(std::min(InLeft, MaxSlice));
            InLeft -= Z.avail_in;
        }
        if (Z.avail_out == 0 && OutLeft > 0) {
            Z.avail_out = static_cast<uInt>(std::min(OutLeft, MaxSlice));
            OutLeft -= Z.avail_out;
        }
        const int Result = inflate(&Z, Z_NO_FLUSH);
        if (Result == Z_STREAM_END)
            break;
        // Z_BUF_ERROR: the output is full or the packed bytes ran out; both
        // end the entry, the rest of it stays as it was.
        if (Result == Z_BUF_ERROR)
            break;
        if (Result != Z_OK)
            throw EZlibError();
        // A full output ends the work even if packed bytes remain; they are not looked at.
        if (Z.avail_out == 0 && OutLeft == 0)
            break;
        if (Z.avail_in == 0 && InLeft == 0)
            break;
    }
    return static_cast<size_t>(Z.total_out);
}
