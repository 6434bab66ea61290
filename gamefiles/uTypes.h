// Types shared by the archives and the windows that show them.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

// One entry of an archive's table. Name is a fixed 40-byte field,
// NUL-terminated when the name is shorter.
struct TQuorArchiveEntry {
    char Name[40];
    int32_t PackedSize;
    int32_t Size;
    int32_t Offset;
};
using PQuorArchiveEntry = TQuorArchiveEntry*;
static_assert(sizeof(TQuorArchiveEntry) == 52);

enum TQuorProgressStage : uint8_t {
    psPreparing = 0,
    psReadHeader = 1,
    psReadData = 2,
    psWriteHeader = 3,
    psWriteData = 4,
    psExtract = 5,
};

// Progress of a load, save, add or extract: the entry concerned, the stage,
// the 1-based position and the number of entries. Empty = unassigned.
using TQuorProgressEvent =
    std::function<void(const std::string& FileName, TQuorProgressStage Stage, int32_t Position, int32_t Max)>;
