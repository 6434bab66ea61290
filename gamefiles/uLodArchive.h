// LOD data archives: a 92-byte header, 32-byte records with 16-byte names,
// entries stored plain or as one zlib stream each.
#pragma once

#include "gamefiles/uCustomArchive.h"

#include <array>

// Carries the two header values it does not interpret from the file read to
// the file written. Entries loaded compressed are deflated again on saving
// until the window gives them new data (PackedSize 0).
class TQuorDataFile : public TQuorCustomArchive {
public:
    static std::unique_ptr<TQuorCustomArchive> Create();

    std::string GetFilter() const override;
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) override;
    void SaveInfoToStream(TStream& Stream) override;

    std::array<uint8_t, 4> HeaderKind{};
    std::array<uint8_t, 80> HeaderExtra{};

protected:
    int64_t StoredSize(const TQuorArchiveEntry& Entry) const override;
    int64_t ReadEntryData(TStream& Stream, int64_t Start, const TQuorArchiveEntry& Entry,
                          uint8_t* Data) override;
    bool PacksData(const TQuorArchiveEntry& Entry) const override { return Entry.PackedSize > 0; }
    void WriteHeader(TStream& Stream, int32_t Count) override;
    void WriteEntryData(TStream& Stream, TQuorArchiveEntry& Entry, TMemoryStream& Data) override;
    void BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record) override;
};

// Clears every byte of the Length-byte field that lies more than three places
// after its first "." (all bytes are scanned, also those after a NUL).
void TrimNameExtension(char* Field, int32_t Length);
