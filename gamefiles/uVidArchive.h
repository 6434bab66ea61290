// VID video archives: a count, 44-byte records (40-byte name, offset), then
// the data in table order; sizes follow from the offsets and the file's end.
#pragma once

#include "gamefiles/uCustomArchive.h"

class TQuorVideoFile : public TQuorCustomArchive {
public:
    static std::unique_ptr<TQuorCustomArchive> Create();

    std::string GetFilter() const override;
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) override;

protected:
    void BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record) override;
};
