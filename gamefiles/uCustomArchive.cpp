/*
 * Keeps an archive as a list of entries whose data live as separate files in a working folder. A
 * load first makes an empty folder with a fresh name, then table records become entries, their
 * ranges are checked against the archive's length, and the data are copied out to the working
 * files. Saving goes the other way, reading the working files back and writing the table after the
 * data it describes. The set of lower-case working file names must stay in step with the entry
 * list, because it is what keeps two entries from sharing one file.
 */
#include "gamefiles/uCustomArchive.h"

#include "gamefiles/uDiskSpace.h"
#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"

#include <QDate>
#include <QLocale>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <limits>
#include <optional>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// One source serves all archives of the process. SetWorkNameSource replaces it, LoadFromStream
// reads it, and a function left unset there falls back to the system clock or locale.
TWorkNameSource& WorkNameSource()
{
    static TWorkNameSource Source;
    return Source;
}

// The archive's own working names are longer than any entry name can be, so
// no entry ever takes one.
constexpr const char* HeldApartPrefix = "~palewright-working-file-of-an-entry-";
constexpr size_t MaxEntryName = sizeof(TQuorArchiveEntry::Name);

bool IsHeldApart(const std::string& WorkFile)
{
    // The length test matters as much as the prefix: an entry could be named with the same prefix,
    // but its name cannot exceed MaxEntryName, so it is not mistaken for a working name made here.
    return WorkFile.size() > MaxEntryName && WorkFile.rfind(HeldApartPrefix, 0) == 0;
}

// The block an entry's data is unpacked into: calloc leaves large blocks to
// the system's zero pages, so only the bytes produced are touched.
struct TFreeBlock {
    // Memory from calloc has to go back through free; the default deleter of unique_ptr would use
    // delete.
    void operator()(uint8_t* P) const { std::free(P); }
};
using TBlock = std::unique_ptr<uint8_t, TFreeBlock>;

// Writes the Written bytes of Data, then extends the file to Size: the zeros
// after them are a hole, which reads back as zeros and takes no disk space.
void WriteWorkFile(const std::string& Path, const uint8_t* Data, int64_t Written, int64_t Size)
{
    TFileStream Out(Path, fmCreate);
    Out.WriteBuffer(Data, Written);
    if (Size > Written)
        Out.SetSize(Size);
}

// Records may share their stored bytes, so a small archive can ask for far
// more room than it takes. A load never takes the file system of the working
// folder below min(64 MiB, 1 % of its size) free: the working file whose
// Bytes would is refused as a full disk would refuse it.
void KeepDiskReserve(const std::string& Folder, const std::string& Path, int64_t Bytes)
{
    if (Bytes <= 0)
        return;
    const std::optional<TDiskSpace> Space = DiskSpace(Folder);
    if (!Space) // the write itself will tell
        return;
    // The 1 % share applies below 6.25 GiB: a 1 GiB file system keeps about 10 MiB free, a 100 GiB
    // one keeps 64 MiB.
    const int64_t Reserve = std::min<int64_t>(int64_t(64) << 20, Space->Total / 100);
    if (Space->Free - Bytes < Reserve)
        throw EWriteError(Path, SysErrorMessage(ENOSPC));
}

// Offsets and sizes are held as signed 32-bit numbers, so 2147483647 is the last position an entry
// can state.
constexpr int64_t MaxArchiveEnd = std::numeric_limits<int32_t>::max();

} // namespace

std::string EntryName(const TQuorArchiveEntry& Entry)
{
    // A name that fills the whole field has no terminator, so the search is bounded by the field
    // and the full width is then the length.
    const void* Nul = std::memchr(Entry.Name, 0, sizeof(Entry.Name));
    const size_t Length =
        Nul ? static_cast<size_t>(static_cast<const char*>(Nul) - Entry.Name) : sizeof(Entry.Name);
    return std::string(Entry.Name, Length);
}

bool IsSafeFileName(const std::string& Name)
{
    // The name is appended to the working folder's path, so it has to be one plain component: a
    // delimiter would lead into another folder, and "." and ".." name folders themselves.
    return !Name.empty() && Name != "." && Name != ".." && Name.find(PathDelim) == std::string::npos &&
           Name.find('\0') == std::string::npos;
}

int32_t GetLE32(const uint8_t* P)
{
    // The bytes are widened to unsigned before shifting, since shifting into the sign bit of an
    // int is best avoided. FF FF FF FF comes out as -1, so callers must expect negative counts,
    // offsets and sizes.
    return static_cast<int32_t>(uint32_t(P[0]) | uint32_t(P[1]) << 8 | uint32_t(P[2]) << 16 |
                                uint32_t(P[3]) << 24);
}

void PutLE32(uint8_t* P, int32_t Value)
{
    const auto U = static_cast<uint32_t>(Value);
    for (int I = 0; I < 4; ++I)
        P[I] = static_cast<uint8_t>(U >> (8 * I));
}

// ---- TQuorCustomArchive: entry list ----

TQuorCustomArchive::~TQuorCustomArchive()
{
    // The working folder and the info file go with the object, so paths from GetWorkFileName must
    // not be used after it.
    Clear();
}

std::unique_ptr<TQuorCustomArchive> TQuorCustomArchive::Create()
{
    return std::make_unique<TQuorCustomArchive>();
}

PQuorArchiveEntry TQuorCustomArchive::AddEntry()
{
    // The entry is allocated apart from its slot, so the pointer handed out stays valid when the
    // vector grows or other entries are deleted.
    auto& Slot = FEntries.emplace_back(TSlot{std::make_unique<TQuorArchiveEntry>(), {}});
    MapWorkFile(Slot);
    return Slot.Entry.get();
}

PQuorArchiveEntry TQuorCustomArchive::AddTableEntry(const char* NameField, size_t Width)
{
    auto& Slot = FEntries.emplace_back(TSlot{std::make_unique<TQuorArchiveEntry>(), {}});
    // The field is copied whole, including bytes after a terminator, and is cut at MaxEntryName.
    // The name must be in place before MapWorkFile, which derives the working file from it.
    std::memcpy(Slot.Entry->Name, NameField, std::min(Width, MaxEntryName));
    MapWorkFile(Slot);
    return Slot.Entry.get();
}

void TQuorCustomArchive::DeleteEntry(PQuorArchiveEntry Entry)
{
    const size_t Index = SlotOf(Entry);
    // The key is released before the slot goes, so a later entry can take the name. The file on
    // disk is not touched.
    UnmapWorkFile(FEntries[Index]);
    FEntries.erase(FEntries.begin() + static_cast<std::ptrdiff_t>(Index));
}

std::string TQuorCustomArchive::GetFilter() const
{
    return "All files (*.*)|*.*";
}

void TQuorCustomArchive::SetEntryName(int32_t Index, const std::string& Name)
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Index);
    if (Name.size() > MaxEntryName)
        throw EFormatError(
            Format("The name \"%s\" is longer than %zu characters.", Name.c_str(), MaxEntryName));
    TSlot& Slot = FEntries[static_cast<size_t>(Index)];
    // Clearing the full field first leaves no tail of a longer old name. A name of exactly
    // MaxEntryName characters is accepted and has no terminator.
    std::memset(Slot.Entry->Name, 0, MaxEntryName);
    std::memcpy(Slot.Entry->Name, Name.data(), Name.size());
    // Only the mapping changes here; no file on disk is renamed.
    MapWorkFile(Slot);
}

PQuorArchiveEntry TQuorCustomArchive::GetEntry(int32_t Index) const
{
    if (Index < 0 || Index >= GetCount())
        throw EListError(Index);
    return FEntries[static_cast<size_t>(Index)].Entry.get();
}

int32_t TQuorCustomArchive::IndexOfEntry(PQuorArchiveEntry Entry) const
{
    // Entries are matched by address, not by name, because names may occur twice.
    for (size_t I = 0; I < FEntries.size(); ++I)
        if (FEntries[I].Entry.get() == Entry)
            return static_cast<int32_t>(I);
    return -1;
}

size_t TQuorCustomArchive::SlotOf(PQuorArchiveEntry Entry) const
{
    const int32_t Index = IndexOfEntry(Entry);
    if (Index < 0)
        throw EListError(Index);
    return static_cast<size_t>(Index);
}

std::string TQuorCustomArchive::GetWorkFileName(PQuorArchiveEntry Entry) const
{
    const size_t Index = SlotOf(Entry);
    // Before the first load a working file would land in the current folder.
    if (FWorkDir.empty())
        throw EInOutError("The archive has no working folder yet: load it first.");
    return FWorkDir + FEntries[Index].WorkFile;
}

void TQuorCustomArchive::UnmapWorkFile(TSlot& Slot)
{
    // A slot just added has no working file yet and so no key to release.
    if (!Slot.WorkFile.empty())
        FWorkKeys.erase(AnsiLowerCase(Slot.WorkFile));
}

void TQuorCustomArchive::MapWorkFile(TSlot& Slot)
{
    // The slot's own key is released first; otherwise an entry renamed only in letter case would
    // find its name taken by itself.
    UnmapWorkFile(Slot);
    const std::string Name = EntryName(*Slot.Entry);
    std::string Key = AnsiLowerCase(Name);
    // Names are compared in lower case, so that "A.txt" and "a.TXT" get different files even where
    // the file system ignores case. The first entry keeps its name and the later one is held
    // apart.
    if (IsSafeFileName(Name) && !FWorkKeys.contains(Key)) {
        Slot.WorkFile = Name;
    } else {
        // A renamed entry that stays unsafe keeps the file it has.
        if (!IsHeldApart(Slot.WorkFile)) {
            // The extension stays, so that the working file still shows its kind.
            std::string Ext = ExtractFileExt(Name);
            // The length counts the dot: ".txt" is 4 and stays, a lone "." or an ending of more
            // than 7 characters is dropped.
            if (Ext.size() < 2 || Ext.size() > 8)
                Ext.clear();
            Slot.WorkFile = Format("%s%08u", HeldApartPrefix, ++FHeldApart) + Ext;
        }
        Key = AnsiLowerCase(Slot.WorkFile);
    }
    FWorkKeys.insert(Key);
}

void TQuorCustomArchive::DoProgress(const std::string& FileName, TQuorProgressStage Stage, int32_t Position,
                                    int32_t Max) const
{
    if (OnProgress)
        OnProgress(FileName, Stage, Position, Max);
}

void TQuorCustomArchive::Clear()
{
    // Failures to delete are swallowed, since this also runs in the destructor. FHeldApart is not
    // reset, so the numbers of held-apart files go on rising over several loads.
    std::error_code Ec;
    if (FileExists(TempPath + FInfoFileName))
        fs::remove(TempPath + FInfoFileName, Ec);
    if (DirectoryExists(FWorkDir))
        DeleteDirectory(FWorkDir);
    FEntries.clear();
    FWorkKeys.clear();
}

// ---- loading ----

void TQuorCustomArchive::LoadFromFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    // FLoadedFrom is set before reading starts, so that after a failed load RefuseSaveOverUnread
    // still knows which file was not understood.
    FLoadedFrom = FileName;
    try {
        LoadFromStream(Stream);
    } catch (const EFormatError& E) {
        throw EFormatError(Format("Cannot load \"%s\". %s", FileName.c_str(), E.what()));
    }
}

void TQuorCustomArchive::LoadFromStream(TStream& /*Stream*/)
{
    // Nothing is read from the stream here: this only prepares the empty list and the folder that
    // ReadEntries later fills, so it has to run before entries are added.
    DoProgress(std::string(), psPreparing, 0, 0);
    // An empty temporary folder would put the working folder at the root.
    if (TempPath.empty())
        throw EInOutError("No temporary folder is set for the archive's working files.");
    Clear();
    // Stays false until the last step of ReadEntries; an exception anywhere between leaves the
    // load marked as incomplete.
    FLoadComplete = false;
    TempPath = IncludeTrailingPathDelimiter(TempPath);

    const TWorkNameSource& Source = WorkNameSource();
    QDateTime Moment = Source.Now ? Source.Now() : QDateTime::currentDateTime();
    const QString DecimalPoint =
        Source.DecimalPoint ? Source.DecimalPoint() : QLocale::system().decimalPoint();
    // Two loads in one millisecond would share a working folder; the later
    // one takes the next free moment.
    std::error_code Ec;
    // symlink_status does not follow links, so even a dangling link counts as a name in use. One
    // millisecond is about 0.0000000116 of a day, which the ten decimals of a present-day name can
    // show, so each step gives a new name.
    do {
        FWorkName = MakeWorkName(Moment, DecimalPoint);
        Moment = Moment.addMSecs(1);
    } while (fs::exists(fs::symlink_status(TempPath + FWorkName, Ec)));
    FWorkDir = TempPath + FWorkName + PathDelim;
    // With "." as separator the fraction counts as the extension and is replaced: "45658.5" gives
    // "45658.inf". With a comma there is nothing to replace, and "45658,5" gives "45658,5.inf".
    FInfoFileName =
        FWorkName.find('.') == std::string::npos ? FWorkName + ".inf" : ChangeFileExt(FWorkName, ".inf");
    ForceDirectories(FWorkDir);
}

std::vector<uint8_t> TQuorCustomArchive::ReadTable(TStream& Stream, int64_t Length, int64_t HeaderLength,
                                                   int32_t Count, int64_t RecordLength)
{
    // A negative count is taken as an empty table. The size is checked before the allocation, so a
    // count that the archive cannot back allocates nothing: 100 records of 32 bytes after a 4-byte
    // header need 3204 bytes.
    const int64_t TableLength = std::max(Count, 0) * RecordLength;
    if (HeaderLength + TableLength > Length)
        throw EFormatError(
            Format("The table of %d entries needs %lld bytes, but the archive holds only %lld.", Count,
                   static_cast<long long>(HeaderLength + TableLength), static_cast<long long>(Length)));
    std::vector<uint8_t> Table(static_cast<size_t>(TableLength));
    Stream.ReadBuffer(Table.data(), TableLength);
    return Table;
}

bool TQuorCustomArchive::ReadCountedTable(TStream& Stream, int64_t RecordLength, TCountedTable& Table)
{
    constexpr int64_t HeaderLength = 4;
    // The archive may begin in the middle of a stream; its length and its entries' offsets count
    // from this position, not from the stream's start.
    Table.Start = Stream.GetPosition();
    Table.Length = Stream.GetSize() - Table.Start;
    if (Table.Length < HeaderLength)
        return false;
    uint8_t Header[HeaderLength];
    Stream.ReadBuffer(Header, HeaderLength);
    // Count is kept as read and may be negative, in which case Records is empty.
    Table.Count = GetLE32(Header);
    Table.Records = ReadTable(Stream, Table.Length, HeaderLength, Table.Count, RecordLength);
    return true;
}

void TQuorCustomArchive::CheckEntryData(int64_t Length) const
{
    // Length counts from the archive's start, as the offsets do. The sum is taken in 64 bits, so
    // two large 32-bit values cannot wrap around and pass; data ending exactly at Length are
    // accepted.
    for (size_t I = 0; I < FEntries.size(); ++I) {
        const TQuorArchiveEntry& E = *FEntries[I].Entry;
        const std::string Name = EntryName(E);
        const int Number = static_cast<int>(I) + 1;
        if (E.Offset < 0)
            throw EFormatError(
                Format("Entry %d (\"%s\") has a negative offset (%d).", Number, Name.c_str(), int(E.Offset)));
        if (E.Size < 0)
            throw EFormatError(
                Format("Entry %d (\"%s\") has a negative size (%d).", Number, Name.c_str(), int(E.Size)));
        // Size is the unpacked length, so the room taken in the archive has to be asked for
        // separately, and only after a negative Size has been ruled out.
        const int64_t Stored = StoredSize(E);
        if (int64_t(E.Offset) + Stored > Length)
            throw EFormatError(
                Format("The data of entry %d (\"%s\"), %lld bytes at offset %d, run past the end of the "
                       "archive (%lld bytes).",
                       Number, Name.c_str(), static_cast<long long>(Stored), int(E.Offset),
                       static_cast<long long>(Length)));
    }
}

int64_t TQuorCustomArchive::ReadEntryData(TStream& Stream, int64_t Start, const TQuorArchiveEntry& Entry,
                                          uint8_t* Data)
{
    // The caller provides a block of at least Entry.Size bytes. The result is the number of bytes
    // produced, which decides how much ReadEntries writes.
    Stream.SetPosition(Start + Entry.Offset);
    Stream.ReadBuffer(Data, Entry.Size);
    return Entry.Size;
}

void TQuorCustomArchive::ReadEntries(TStream& Stream, int64_t Start)
{
    const int32_t N = GetCount();
    for (int32_t I = 0; I < N; ++I) {
        const TSlot& Slot = FEntries[static_cast<size_t>(I)];
        const TQuorArchiveEntry& E = *Slot.Entry;
        const std::string Path = FWorkDir + Slot.WorkFile;
        // An entry without data still gets an empty working file, because WriteArchive loads one
        // for each entry.
        if (E.Size <= 0) {
            WriteWorkFile(Path, nullptr, 0, 0);
            continue;
        }
        DoProgress(EntryName(E), psReadData, I + 1, N);
        TBlock Data(static_cast<uint8_t*>(std::calloc(static_cast<size_t>(E.Size), 1)));
        if (!Data)
            throw EOutOfMemory();
        // Fewer bytes than Size may be produced. With Size 1000 and 600 produced, 600 bytes are
        // written and the file is extended to 1000 with zeros; only the 600 count against the disk
        // reserve.
        const int64_t Produced = ReadEntryData(Stream, Start, E, Data.get());
        KeepDiskReserve(FWorkDir, Path, Produced);
        WriteWorkFile(Path, Data.get(), Produced, E.Size);
    }
    SaveInfoToFile(TempPath + FInfoFileName);
    FLoadComplete = true;
}

// ---- saving ----

void TQuorCustomArchive::RefuseSaveOverUnread(const std::string& FileName) const
{
    std::error_code Ec;
    // equivalent compares the files themselves, so another path to the same file is recognised
    // too. For a target that does not exist it reports an error and answers false, and the save
    // goes on.
    if (!FLoadComplete && !FLoadedFrom.empty() && fs::equivalent(FileName, FLoadedFrom, Ec))
        throw EFormatError(
            Format("Cannot save \"%s\". The file was not read as an archive when it was loaded, "
                   "and saving would replace what it holds.",
                   FileName.c_str()));
}

void TQuorCustomArchive::SaveToFile(const std::string& FileName)
{
    // This check has to come before the output stream is opened on the same name.
    RefuseSaveOverUnread(FileName);
    TSafeFileStream Stream(FileName);
    try {
        SaveToStream(Stream);
    } catch (const EFormatError& E) {
        throw EFormatError(Format("Cannot save \"%s\". %s", FileName.c_str(), E.what()));
    }
    // Reached only when SaveToStream has returned normally; after an exception the stream is
    // destroyed uncommitted.
    Stream.Commit();
}

void TQuorCustomArchive::SaveToStream(TStream& /*Stream*/)
{
}

void TQuorCustomArchive::WriteArchive(TStream& Stream, int64_t HeaderLength, int64_t RecordLength)
{
    // The table comes first in the archive but is written last, since offsets are known only once
    // the data are out. With a 4-byte header and two 32-byte records the data start at offset 68.
    // The stream is left at the end of the table, not of the archive.
    const int64_t Start = Stream.GetPosition();
    const int32_t N = GetCount();
    WriteHeader(Stream, N);
    Stream.SetPosition(Start + HeaderLength + N * RecordLength);

    TMemoryStream Data;
    for (int32_t I = 0; I < N; ++I) {
        const TSlot& Slot = FEntries[static_cast<size_t>(I)];
        TQuorArchiveEntry& E = *Slot.Entry;
        DoProgress(EntryName(E), psWriteData, I + 1, N);
        // The data come from the working file as it is now, so changes made to that file since the
        // load are saved.
        Data.LoadFromFile(GetWorkFileName(&E));
        const auto RefuseEnd = [&] {
            throw EFormatError(Format("The data of entry %d (\"%s\") would end beyond byte %lld, the most an "
                                      "archive can address.",
                                      I + 1, EntryName(E).c_str(), static_cast<long long>(MaxArchiveEnd)));
        };
        const int64_t Offset = Stream.GetPosition() - Start;
        // Data stored as they are can be measured before they are written;
        // packed data only once packed. Either way the size must fit its field.
        if (!PacksData(E) && Offset + Data.GetSize() > MaxArchiveEnd)
            RefuseEnd();
        if (Data.GetSize() > MaxArchiveEnd)
            throw EFormatError(
                Format("Entry %d (\"%s\") holds %lld bytes, more than its size can state (%lld).", I + 1,
                       EntryName(E).c_str(), static_cast<long long>(Data.GetSize()),
                       static_cast<long long>(MaxArchiveEnd)));
        // The casts lose nothing: the size was just checked, and the data of the entry before were
        // found to end within MaxArchiveEnd.
        E.Offset = static_cast<int32_t>(Offset);
        E.Size = static_cast<int32_t>(Data.GetSize());
        Data.SetPosition(0);
        // The entry is passed modifiable, so an override can note in it what packing yields;
        // BuildRecord sees those values in the second loop.
        WriteEntryData(Stream, E, Data);
        if (Stream.GetPosition() - Start > MaxArchiveEnd)
            RefuseEnd();
    }

    Stream.SetPosition(Start + HeaderLength);
    // The table starts as zeros, so bytes that BuildRecord does not set are written as zeros.
    std::vector<uint8_t> Table(static_cast<size_t>(N * RecordLength));
    for (int32_t I = 0; I < N; ++I) {
        const TQuorArchiveEntry& E = *FEntries[static_cast<size_t>(I)].Entry;
        DoProgress(EntryName(E), psWriteHeader, I + 1, N);
        BuildRecord(E, Table.data() + I * RecordLength);
    }
    Stream.WriteBuffer(Table.data(), static_cast<int64_t>(Table.size()));
}

void TQuorCustomArchive::WriteHeader(TStream& Stream, int32_t Count)
{
    // An override may write another header, but not one longer than the HeaderLength given to
    // WriteArchive, because the table is placed right after that length and would overwrite the
    // rest.
    uint8_t Header[4];
    PutLE32(Header, Count);
    Stream.WriteBuffer(Header, sizeof(Header));
}

void TQuorCustomArchive::WriteEntryData(TStream& Stream, TQuorArchiveEntry& /*Entry*/, TMemoryStream& Data)
{
    Stream.WriteBuffer(Data.Memory(), Data.GetSize());
}

void TQuorCustomArchive::BuildRecord(const TQuorArchiveEntry& /*Entry*/, uint8_t* /*Record*/)
{
}

void TQuorCustomArchive::SaveInfoToFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmCreate);
    SaveInfoToStream(Stream);
}

void TQuorCustomArchive::SaveInfoToStream(TStream& Stream)
{
    WriteStringToStream(Stream, FWorkName);
}

// ---- free routines ----

void EmptyDirectory(const std::string& Path)
{
    std::error_code Ec;
    // A symbolic link to a folder is not followed, so nothing outside the tree is emptied.
    const fs::path Dir = ExcludeTrailingPathDelimiter(Path);
    if (Dir.empty() || !fs::is_directory(fs::symlink_status(Dir, Ec)))
        return;
    // A folder without write or search rights would keep its contents.
    fs::permissions(Dir, fs::perms::owner_all, fs::perm_options::add, Ec);
    // The children are listed before any is removed, because whether a directory iterator notices
    // changes made during the walk is unspecified.
    std::vector<fs::path> Children;
    for (fs::directory_iterator It(Dir, Ec), End; !Ec && It != End; It.increment(Ec))
        Children.push_back(It->path());
    for (const fs::path& Child : Children) {
        // Real subfolders recurse through DeleteDirectory, which calls back here; a link to a
        // folder fails this test and is removed as a link.
        if (fs::is_directory(fs::symlink_status(Child, Ec)))
            DeleteDirectory(Child.string());
        else
            fs::remove(Child, Ec);
    }
}

bool DeleteDirectory(const std::string& Path)
{
    std::error_code Ec;
    const fs::path Dir = ExcludeTrailingPathDelimiter(Path);
    if (Dir.empty() || !fs::is_directory(fs::symlink_status(Dir, Ec)))
        return true;
    // remove deletes a folder only when it is empty, so the contents must go first.
    EmptyDirectory(Path);
    fs::remove(Dir, Ec);
    return true;
}

void WriteStringToStream(TStream& Stream, const std::string& S)
{
    // The form is a 4-byte little-endian length, then the bytes without a terminator: "ab" becomes
    // 02 00 00 00 61 62.
    uint8_t Length[4];
    PutLE32(Length, static_cast<int32_t>(S.size()));
    Stream.Write(Length, sizeof(Length));
    if (!S.empty())
        Stream.Write(S.data(), static_cast<int64_t>(S.size()));
}

std::string MakeWorkName(const QDateTime& Moment, const QString& DecimalPoint)
{
    // The moment becomes a count of days since 30 December 1899 with the time of day as fraction,
    // so noon of day 45658 is 45658.5.
    const qint64 Days = QDate(1899, 12, 30).daysTo(Moment.date());
    const double Value = double(Days) + Moment.time().msecsSinceStartOfDay() / 86400000.0;
    // The name gets 15 digits in all: a five-digit day number leaves ten decimals, giving
    // "45658.5000000000" before the zeros are trimmed.
    int IntegerDigits = 1;
    for (qint64 D = Days; D >= 10; D /= 10)
        ++IntegerDigits;
    char Buffer[64];
    // to_chars ignores the C locale, so its separator is always ".".
    const auto Result = std::to_chars(Buffer, Buffer + sizeof(Buffer), Value, std::chars_format::fixed,
                                      std::max(0, 15 - IntegerDigits));
    // to_chars writes no terminator, so the end has to come from Result.ptr.
    std::string Text(Buffer, Result.ptr);
    if (const auto Dot = Text.find('.'); Dot != std::string::npos) {
        // Zeros are trimmed only when there is a fraction, or day 45660 would lose its last digit.
        // Midnight trims down to the dot, which goes too, leaving "45658"; otherwise the dot
        // becomes the given separator, as in "45658,5".
        while (Text.back() == '0')
            Text.pop_back();
        if (Text.back() == '.')
            Text.pop_back();
        else
            Text.replace(Dot, 1, DecimalPoint.toStdString());
    }
    return Text;
}

void SetWorkNameSource(TWorkNameSource Source)
{
    // Takes effect with the next load; working folders already named keep their names.
    WorkNameSource() = std::move(Source);
}
