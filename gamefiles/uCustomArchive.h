// The archive model shared by the LOD, SND and VID archives: the entry list,
// the per-load working folder with one working file per entry, the info file,
// and the frames every format's reader and writer follow.
#pragma once

#include "gamefiles/uStreams.h"
#include "gamefiles/uTypes.h"

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

class TQuorCustomArchive;

// The class reference: makes a new, empty archive of one class.
using TQuorCustomArchiveClass = std::unique_ptr<TQuorCustomArchive> (*)();

// The entry's name: Name up to its first NUL, or all 40 bytes.
std::string EntryName(const TQuorArchiveEntry& Entry);
// Whether Name can be a file of its own directly inside a folder: not empty,
// not "." or "..", and without a path delimiter or a NUL.
bool IsSafeFileName(const std::string& Name);

// An archive holds its table, never the entries' data: a load unpacks every
// entry into a working file inside WorkDir(), the windows edit those files,
// and a save writes a new archive from them.
//
// Working files: GetWorkFileName(Entry) is the only way to an entry's working
// file. It is WorkDir() + the entry name when that name is a safe file name
// used by no other entry (letter case ignored), and otherwise a name of the
// archive's own inside WorkDir() that no entry name can take; no entry ever
// addresses a file outside WorkDir(). To rename an entry, take
// GetWorkFileName before SetEntryName and again after it, and move the file
// when the two differ. To delete one, take its working file's path before
// DeleteEntry. Entry names change only through SetEntryName.
class TQuorCustomArchive {
public:
    TQuorCustomArchive() = default;
    virtual ~TQuorCustomArchive();
    TQuorCustomArchive(const TQuorCustomArchive&) = delete;
    TQuorCustomArchive& operator=(const TQuorCustomArchive&) = delete;

    static std::unique_ptr<TQuorCustomArchive> Create();

    // A zero-filled entry appended to the list; no working file is made.
    virtual PQuorArchiveEntry AddEntry();
    // Frees Entry; its working file is left where it is.
    virtual void DeleteEntry(PQuorArchiveEntry Entry);
    // The file-dialog filter for adding entries: "desc|pattern|...".
    virtual std::string GetFilter() const;
    // Clears Name over its whole width and copies Name in. A name of more
    // than 40 characters raises EFormatError and changes nothing; a bad Index
    // raises EListError.
    virtual void SetEntryName(int32_t Index, const std::string& Name);

    // Reads the file while others may read it but not write it. Errors in the
    // archive's layout raise EFormatError naming the file.
    virtual void LoadFromFile(const std::string& FileName);
    // The common start of a load; each format adds its reader.
    virtual void LoadFromStream(TStream& Stream);
    // Writes the archive beside FileName and puts it in its place only once
    // it is complete; a failed save leaves FileName as it was. A file whose
    // last load was not read as an archive is never saved over.
    virtual void SaveToFile(const std::string& FileName);
    virtual void SaveToStream(TStream& Stream);
    virtual void SaveInfoToFile(const std::string& FileName);
    virtual void SaveInfoToStream(TStream& Stream);

    // Deletes the info file and the working folder and frees every entry.
    void Clear();
    void DoProgress(const std::string& FileName, TQuorProgressStage Stage, int32_t Position,
                    int32_t Max) const;
    PQuorArchiveEntry GetEntry(int32_t Index) const;
    int32_t GetCount() const { return static_cast<int32_t>(FEntries.size()); }
    int32_t IndexOfEntry(PQuorArchiveEntry Entry) const;
    // The full path of Entry's working file (see the class comment).
    std::string GetWorkFileName(PQuorArchiveEntry Entry) const;

    const std::string& WorkName() const { return FWorkName; }
    const std::string& InfoFileName() const { return FInfoFileName; }
    const std::string& WorkDir() const { return FWorkDir; }

    std::string TempPath;
    TQuorProgressEvent OnProgress;

protected:
    // ---- reader frame ----
    // Appends an entry named from a table record's name field.
    PQuorArchiveEntry AddTableEntry(const char* NameField, size_t Width);
    // Reads the Count records behind the header, refusing a table that does
    // not fit the Length bytes.
    static std::vector<uint8_t> ReadTable(TStream& Stream, int64_t Length, int64_t HeaderLength,
                                          int32_t Count, int64_t RecordLength);
    // The head of the formats that begin with a 4-byte count (SND, VID):
    // false when fewer than 4 bytes follow Start (the stream is not
    // recognised); otherwise the count and its table of RecordLength records.
    struct TCountedTable {
        int64_t Start = 0;
        int64_t Length = 0; // bytes from Start to the end of the stream
        int32_t Count = 0;
        std::vector<uint8_t> Records;
    };
    static bool ReadCountedTable(TStream& Stream, int64_t RecordLength, TCountedTable& Table);
    // Refuses entries whose stored data leave the Length bytes; runs before
    // any working file is written.
    void CheckEntryData(int64_t Length) const;
    // The data stage and the info file: unpacks every entry into its working
    // file, in list order, and marks the load complete. A working file whose
    // bytes would leave the working folder's file system less than
    // min(64 MiB, 1 % of its size) free is not made: the load stops there with
    // "Stream write error. <path>. No space left on device".
    void ReadEntries(TStream& Stream, int64_t Start);
    // Bytes an entry takes in the archive.
    virtual int64_t StoredSize(const TQuorArchiveEntry& Entry) const { return Entry.Size; }
    // Fills Data (Size bytes, zero-filled) from the entry's stored bytes;
    // answers how many of its first bytes were filled, the rest stay zero.
    virtual int64_t ReadEntryData(TStream& Stream, int64_t Start, const TQuorArchiveEntry& Entry,
                                  uint8_t* Data);

    // ---- writer frame ----
    // Header, data in list order, then the table behind the header.
    void WriteArchive(TStream& Stream, int64_t HeaderLength, int64_t RecordLength);
    virtual void WriteHeader(TStream& Stream, int32_t Count);
    // Whether the format stores the entry's data packed, in a length known
    // only once written.
    virtual bool PacksData(const TQuorArchiveEntry& /*Entry*/) const { return false; }
    // Writes the entry's working-file bytes as the format stores them.
    virtual void WriteEntryData(TStream& Stream, TQuorArchiveEntry& Entry, TMemoryStream& Data);
    // Fills a zeroed table record of the format's length.
    virtual void BuildRecord(const TQuorArchiveEntry& Entry, uint8_t* Record);

private:
    struct TSlot {
        std::unique_ptr<TQuorArchiveEntry> Entry;
        std::string WorkFile; // name inside WorkDir
    };
    size_t SlotOf(PQuorArchiveEntry Entry) const;
    void MapWorkFile(TSlot& Slot);
    void UnmapWorkFile(TSlot& Slot);
    void RefuseSaveOverUnread(const std::string& FileName) const;

    std::vector<TSlot> FEntries;
    std::unordered_set<std::string> FWorkKeys; // case-folded working names in use
    uint32_t FHeldApart = 0;                   // counter for the archive's own names
    std::string FWorkName;
    std::string FInfoFileName;
    std::string FWorkDir;
    std::string FLoadedFrom; // the file of the last LoadFromFile
    bool FLoadComplete = false;
};

// Deletes everything inside Path and then Path itself; what cannot be deleted
// is passed over. Symbolic links are removed, never followed. Always true.
bool DeleteDirectory(const std::string& Path);
// Deletes everything inside the folder Path and keeps the folder; never fails.
void EmptyDirectory(const std::string& Path);

// The length of S as a 32-bit little-endian number, then its bytes.
void WriteStringToStream(TStream& Stream, const std::string& S);

// The working folder's name for a moment: days since 1899-12-30 with the part
// of the day as fraction, 15 significant digits, no trailing zeros, the given
// decimal separator.
std::string MakeWorkName(const QDateTime& Moment, const QString& DecimalPoint);

// Where loads take the moment and the decimal separator that name their
// working folders; an empty function means the system's clock or locale.
struct TWorkNameSource {
    std::function<QDateTime()> Now;
    std::function<QString()> DecimalPoint;
};
void SetWorkNameSource(TWorkNameSource Source);

// Little-endian numbers in fixed records.
int32_t GetLE32(const uint8_t* P);
void PutLE32(uint8_t* P, int32_t Value);
