// The single data files: game files that are read and written whole, in one
// piece, with no working folder.
#pragma once

#include "gamefiles/uStreams.h"

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <string>

// The records below are kept in memory exactly as they stand in the
// little-endian files.
static_assert(std::endian::native == std::endian::little, "the data files are read as little-endian memory");

// Base of the single data files. LoadFromFile reads the file through
// LoadFromStream; SaveToFile writes SaveToStream into a new file that replaces
// the old one only once it is complete, so a failed save leaves the old file
// whole. The base's Clear, LoadFromStream and SaveToStream do nothing.
class TBrixCustomDataFile {
public:
    TBrixCustomDataFile() = default;
    virtual ~TBrixCustomDataFile() = default;
    TBrixCustomDataFile(const TBrixCustomDataFile&) = delete;
    TBrixCustomDataFile& operator=(const TBrixCustomDataFile&) = delete;

    virtual void Clear() {}
    // Raises EFOpenError when the file cannot be opened; nothing is read then.
    virtual void LoadFromFile(const std::string& FileName);
    virtual void LoadFromStream(TStream& /*Stream*/) {}
    // Raises EFCreateError when the file cannot be created, and every error
    // of SaveToStream; the file on disk is then the one it was before.
    virtual void SaveToFile(const std::string& FileName);
    virtual void SaveToStream(TStream& /*Stream*/) {}
};

// One row of a high-score table, 100 bytes, the same in memory and in the
// file. The texts are single-byte characters padded with NUL; a text of the
// field's full width has no NUL after it.
struct TBrixHiScoreRecord {
    char Player[41];
    char Map[43];
    uint32_t HiScore;
    uint32_t Days;
    uint32_t Heroes;
    uint32_t Reserved; // never set here: written back as it was read
};
static_assert(sizeof(TBrixHiScoreRecord) == 100);
static_assert(offsetof(TBrixHiScoreRecord, Map) == 41 && offsetof(TBrixHiScoreRecord, HiScore) == 84 &&
              offsetof(TBrixHiScoreRecord, Reserved) == 96);

// HISCORE.DAT: the "Company" and the "Standart" table, 11 records each, 2200
// bytes with no header. Loading takes what the stream holds up to 2200 bytes
// (the rest stays zero) and checks nothing; saving writes exactly 2200 bytes.
// An index outside 0 to 10 raises EListError and changes nothing.
class TBrixHiScoreFile : public TBrixCustomDataFile {
public:
    static constexpr int32_t RecordCount = 11;
    static constexpr uint32_t MaxHiScore = 32767;
    using TTable = std::array<TBrixHiScoreRecord, RecordCount>;

    void Clear() override;
    void LoadFromStream(TStream& Stream) override;
    void SaveToStream(TStream& Stream) override;

    int32_t GetRecordCount() const { return RecordCount; }
    void GetCompanyRecord(int32_t Index, TBrixHiScoreRecord& Rec) const;
    void GetStandartRecord(int32_t Index, TBrixHiScoreRecord& Rec) const;
    // Player is cut to 41 and Map to 43 characters; HiScore, read as unsigned,
    // is stored as at most 32767; Days and Heroes keep their 32 bits; Reserved
    // is left as it is.
    void SetCompanyRecord(int32_t Index, const std::string& Player, const std::string& Map, int32_t Days,
                          int32_t HiScore, int32_t Heroes);
    void SetStandartRecord(int32_t Index, const std::string& Player, const std::string& Map, int32_t Days,
                           int32_t HiScore, int32_t Heroes);

    TTable CompanyTable{};
    TTable StandartTable{};
};
static_assert(sizeof(TBrixHiScoreFile::TTable) == 1100);

// Marks the picture kind when the main window chooses a window for a file;
// it holds nothing and reads and writes nothing.
class TBrixPCXImage : public TBrixCustomDataFile {
public:
    void Clear() override {}
    void LoadFromStream(TStream& /*Stream*/) override {}
    void SaveToStream(TStream& /*Stream*/) override {}
};
