// Archives built byte by byte for the archive tests, and small helpers around
// the archive classes.
#pragma once

#include "gamefiles/uArchives.h"
#include "tests/common/TestUtils.h"

#include <functional>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

// One stored entry: the raw name field (NUL-padded to the format's width),
// the bytes stored, and for LOD the Size and PackedSize written in its record.
struct TStoredEntry {
    std::string NameField;
    TBytes Stored;
    int32_t Size = -1;      // -1: the length of Stored
    int32_t PackedSize = 0; // LOD only
    int32_t Field24 = 0;    // LOD only: the ignored record value
};

// Data laid out right behind the table, in order.
TBytes SndArchive(const std::vector<TStoredEntry>& Entries);
TBytes VidArchive(const std::vector<TStoredEntry>& Entries);
TBytes LodArchive(const std::vector<TStoredEntry>& Entries, const TBytes& Kind = TBytes(4, 0),
                  const TBytes& Extra = TBytes(80, 0));

// Count records whose data is the first one's: LOD records "e<I>.def" on one
// zlib stream of Data, SND records "e<I>" on one region holding Data.
TBytes LodSharingOneStream(int Count, const TBytes& Data);
TBytes SndSharingOneRegion(int Count, const TBytes& Data);

TBytes Deflate(const TBytes& Data);
TBytes Inflate(const TBytes& Packed, size_t Size);
TBytes Pattern(size_t Size, uint32_t Seed);
int32_t Int32At(const TBytes& Bytes, size_t Offset);

struct TReport {
    std::string Name;
    TQuorProgressStage Stage;
    int32_t Position;
    int32_t Max;
    bool operator==(const TReport&) const = default;
    friend void PrintTo(const TReport& R, std::ostream* Os)
    {
        *Os << "{\"" << R.Name << "\", stage " << int(R.Stage) << ", " << R.Position << "/" << R.Max << "}";
    }
};

// Records every progress report of an archive.
struct TProgressLog {
    std::vector<TReport> Reports;
    void Attach(TQuorCustomArchive& Archive);
    std::vector<TReport> Of(TQuorProgressStage Stage) const;
};

void LoadBytes(TQuorCustomArchive& Archive, const TBytes& Bytes);
TBytes SaveBytes(TQuorCustomArchive& Archive);
TBytes WorkBytes(TQuorCustomArchive& Archive, int32_t Index);
// Adds an entry with a name and its working file.
PQuorArchiveEntry AddWithData(TQuorCustomArchive& Archive, const std::string& Name, const TBytes& Data);
// The files directly in a folder, sorted.
std::vector<std::string> FolderContents(const std::string& Path);

// Runs Body in a child process whose files cannot grow past Limit bytes (a
// write past it fails with "File too large"); answers the message of the
// exception Body raised, empty when it raised none.
std::string ErrorUnderFileSizeLimit(int64_t Limit, const std::function<void()>& Body);
// The same in a child that sees a file system of Size bytes of its own at
// the folder Path; nothing where the system lets no file system be mounted.
std::optional<std::string> ErrorOnSmallDisk(const std::string& Path, int64_t Size,
                                            const std::function<void()>& Body);

// Stands in for the file system of the working folders while it lives: Total
// bytes, Free of them free before a load; what the files in the folder asked
// about hold on disk comes off Free. Asked lists the folders asked about.
class TSmallDisk {
public:
    TSmallDisk(int64_t Total, int64_t Free);
    ~TSmallDisk();
    TSmallDisk(const TSmallDisk&) = delete;
    TSmallDisk& operator=(const TSmallDisk&) = delete;
    std::vector<std::string> Asked;
};
