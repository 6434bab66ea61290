// zlib streams for the data archives' compressed entries.
#pragma once

#include "gamefiles/uStreams.h"

#include <cstddef>
#include <cstdint>

// The four levels offered: zlib's 0, 1, Z_DEFAULT_COMPRESSION and 9.
enum TCompressionLevel : uint8_t { clNone, clFastest, clDefault, clMax };

// Writes into Dest, from its position, one complete zlib stream (window 15
// bits, memory level 8, default strategy) of Source's bytes from its position
// to its end; Source is left at its end. An empty Source gives the zlib stream
// of no data. zlib's refusals raise EZlibError.
void CompressStream(TStream& Source, TStream& Dest, TCompressionLevel Level = clDefault);

// Inflates the zlib stream in Packed into Data until Data is full, the stream
// ends or Packed runs out; the bytes of Data not produced are left as they
// were. Answers the number of bytes produced. A stream zlib rejects raises
// EZlibError.
size_t InflateBlock(const uint8_t* Packed, size_t PackedSize, uint8_t* Data, size_t Size);
