// SND sound archives: a count, 48-byte records (a 40-byte name stored with a
// NUL where the point stands, offset, size), then the data.
#pragma once

#include "gamefiles/uCustomArchive.h"

class TQuorSoundFile : public TQuorCustomArchive {
public:
    static std::unique_ptr<TQuorCustomArchive> Create();

    std::string GetFilter() const override;
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) override;

protected:
    void BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record) override;
};

// The first NUL among Length bytes becomes a point, and the reverse; only
// that one byte changes. A Length of 0 or less changes nothing.
void NameNulToDot(char* Buffer, int32_t Length);
void NameDotToNul(char* Buffer, int32_t Length);
