/*
 * Builds SND, VID and LOD archives byte by byte and gives the tests small tools for driving the
 * archive classes. The three format builders hand a header and a record writer to one shared
 * layout function, and the two sharing builders then rewrite offsets in a finished archive. Other
 * helpers pass bytes through memory streams and working files or log progress. Failures are
 * provoked either in a forked child, whose only answer is an exception's text sent through a pipe,
 * or in the same process by replacing the disk space query while an object lives.
 */
#include "tests/gamefiles/ArchiveFixtures.h"

#include "gamefiles/uDiskSpace.h"

#include <zlib.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

struct TLayout {
    // Must equal the length of the header bytes passed along, since offsets are computed from this
    // number and not from the header itself.
    size_t Header;
    size_t Record;
};

TBytes Archive(const std::vector<TStoredEntry>& Entries, TLayout Layout, TBytes Header,
               void (*Record)(TBytes&, const TStoredEntry&, int32_t Offset))
{
    TBytes Out = std::move(Header);
    // The first data byte lies right behind the table: two SND entries start at 4 + 2 * 48 = 100.
    // Record must therefore append exactly Layout.Record bytes each time.
    int32_t Offset = int32_t(Layout.Header + Layout.Record * Entries.size());
    for (const TStoredEntry& E : Entries) {
        Record(Out, E, Offset);
        // Advances by the bytes really stored, so a record may state another Size without moving
        // its neighbours.
        Offset += int32_t(E.Stored.size());
    }
    for (const TStoredEntry& E : Entries)
        Out.insert(Out.end(), E.Stored.begin(), E.Stored.end());
    return Out;
}

int32_t SizeOf(const TStoredEntry& E)
{
    // Zero is a size of its own; only a negative value falls back to the stored length.
    return E.Size >= 0 ? E.Size : int32_t(E.Stored.size());
}

// Points the records after the first at the first one's data.
TBytes ShareFirstOffset(TBytes Archive, int Count, TLayout Layout, size_t OffsetField)
{
    // Reads the first record unconditionally, so Count must be at least 1. OffsetField counts from
    // the start of a record: for LOD the first offset is at 92 + 16 = 108, the next at 140.
    const int32_t First = Int32At(Archive, Layout.Header + OffsetField);
    for (int I = 1; I < Count; ++I)
        PutLE32(Archive.data() + Layout.Header + size_t(I) * Layout.Record + OffsetField, First);
    return Archive;
}

} // namespace

TBytes SndArchive(const std::vector<TStoredEntry>& Entries)
{
    TBytes Header;
    PutInt32(Header, int32_t(Entries.size()));
    // A record is 40 bytes of name, 4 of offset and 4 of size, 48 together.
    return Archive(Entries, {4, 48}, Header, [](TBytes& Out, const TStoredEntry& E, int32_t Offset) {
        PutText(Out, E.NameField, 40);
        PutInt32(Out, Offset);
        PutInt32(Out, SizeOf(E));
    });
}

TBytes VidArchive(const std::vector<TStoredEntry>& Entries)
{
    TBytes Header;
    PutInt32(Header, int32_t(Entries.size()));
    // VID records hold no size, only 40 + 4 = 44 bytes, so E.Size has no effect here.
    return Archive(Entries, {4, 44}, Header, [](TBytes& Out, const TStoredEntry& E, int32_t Offset) {
        PutText(Out, E.NameField, 40);
        PutInt32(Out, Offset);
    });
}

TBytes LodArchive(const std::vector<TStoredEntry>& Entries, const TBytes& Kind, const TBytes& Extra)
{
    // The explicit length keeps the NUL. With 4 bytes of Kind, 4 of count and 80 of Extra the
    // header reaches the 92 given below; other lengths would make the offsets wrong.
    TBytes Header = BytesOf(std::string("LOD\0", 4));
    Header.insert(Header.end(), Kind.begin(), Kind.end());
    PutInt32(Header, int32_t(Entries.size()));
    Header.insert(Header.end(), Extra.begin(), Extra.end());
    return Archive(Entries, {92, 32}, Header, [](TBytes& Out, const TStoredEntry& E, int32_t Offset) {
        PutText(Out, E.NameField, 16);
        PutInt32(Out, Offset);
        PutInt32(Out, SizeOf(E));
        PutInt32(Out, E.Field24);
        PutInt32(Out, E.PackedSize);
    });
}

TBytes LodSharingOneStream(int Count, const TBytes& Data)
{
    const TBytes Packed = Deflate(Data);
    std::vector<TStoredEntry> Entries;
    // Only the first entry brings bytes. The others state the same sizes but add nothing to the
    // file, and their offsets are redirected afterwards.
    for (int I = 0; I < Count; ++I)
        Entries.push_back({"e" + std::to_string(I) + ".def", I == 0 ? Packed : TBytes(), int32_t(Data.size()),
                           int32_t(Packed.size())});
    return ShareFirstOffset(LodArchive(Entries), Count, {92, 32}, 16);
}

TBytes SndSharingOneRegion(int Count, const TBytes& Data)
{
    std::vector<TStoredEntry> Entries;
    // The length 4 keeps the NUL between stem and extension; without it the literal would count as
    // empty and the extension would be lost.
    for (int I = 0; I < Count; ++I)
        Entries.push_back({"e" + std::to_string(I) + std::string("\0wav", 4), I == 0 ? Data : TBytes(),
                           int32_t(Data.size())});
    return ShareFirstOffset(SndArchive(Entries), Count, {4, 48}, 40);
}

TBytes Deflate(const TBytes& Data)
{
    // Length goes in as the capacity, the worst case for this input, and comes back as the bytes
    // used, to which Out is then cut.
    uLongf Length = compressBound(uLong(Data.size()));
    TBytes Out(Length);
    if (compress2(Out.data(), &Length, Data.data(), uLong(Data.size()), Z_DEFAULT_COMPRESSION) != Z_OK)
        throw std::runtime_error("compress2 failed");
    Out.resize(Length);
    return Out;
}

TBytes Inflate(const TBytes& Packed, size_t Size)
{
    TBytes Out(Size);
    uLongf Length = uLongf(Size);
    // A longer stream fails for lack of room, while a shorter one succeeds and is caught only by
    // comparing Length.
    if (uncompress(Out.data(), &Length, Packed.data(), uLong(Packed.size())) != Z_OK || Length != Size)
        throw std::runtime_error("not a zlib stream of the expected size");
    return Out;
}

TBytes Pattern(size_t Size, uint32_t Seed)
{
    TBytes Out(Size);
    uint32_t X = Seed * 2654435761u + 1;
    for (auto& B : Out) {
        // Unsigned arithmetic wraps, so equal arguments give equal bytes and tests can rebuild
        // what they expect. The top byte is taken because the low bits of such a generator repeat
        // quickly.
        X = X * 1664525u + 1013904223u;
        B = uint8_t(X >> 24);
    }
    return Out;
}

int32_t Int32At(const TBytes& Bytes, size_t Offset)
{
    return GetLE32(Bytes.data() + Offset);
}

void TProgressLog::Attach(TQuorCustomArchive& Archive)
{
    // The handler keeps a pointer to this log, which must stay in place for as long as the archive
    // may report.
    Archive.OnProgress = [this](const std::string& Name, TQuorProgressStage Stage, int32_t Position,
                                int32_t Max) {
        Reports.push_back({Name, Stage, Position, Max});
    };
}

std::vector<TReport> TProgressLog::Of(TQuorProgressStage Stage) const
{
    std::vector<TReport> Out;
    std::copy_if(Reports.begin(), Reports.end(), std::back_inserter(Out),
                 [Stage](const TReport& R) { return R.Stage == Stage; });
    return Out;
}

void LoadBytes(TQuorCustomArchive& Archive, const TBytes& Bytes)
{
    TMemoryStream Stream;
    Stream.WriteBuffer(Bytes.data(), int64_t(Bytes.size()));
    // Writing leaves the position at the end, where a load would find nothing to read.
    Stream.SetPosition(0);
    Archive.LoadFromStream(Stream);
}

TBytes SaveBytes(TQuorCustomArchive& Archive)
{
    TMemoryStream Stream;
    Archive.SaveToStream(Stream);
    return TBytes(Stream.Memory(), Stream.Memory() + Stream.GetSize());
}

TBytes WorkBytes(TQuorCustomArchive& Archive, int32_t Index)
{
    return ReadFileBytes(Archive.GetWorkFileName(Archive.GetEntry(Index)));
}

PQuorArchiveEntry AddWithData(TQuorCustomArchive& Archive, const std::string& Name, const TBytes& Data)
{
    const PQuorArchiveEntry Entry = Archive.AddEntry();
    // The name comes first because the working file's path follows from it.
    Archive.SetEntryName(Archive.IndexOfEntry(Entry), Name);
    WriteFileBytes(Archive.GetWorkFileName(Entry), Data);
    Entry->Size = int32_t(Data.size());
    return Entry;
}

std::vector<std::string> FolderContents(const std::string& Path)
{
    std::vector<std::string> Names;
    for (const auto& Item : std::filesystem::directory_iterator(Path))
        Names.push_back(Item.path().filename().string());
    // The iterator's order is unspecified; sorting lets tests compare whole lists.
    std::sort(Names.begin(), Names.end());
    return Names;
}

namespace {

// Runs Body in a child process once Setup() has prepared it; nothing when
// Setup() could not.
std::optional<std::string> ErrorInChild(const std::function<bool()>& Setup, const std::function<void()>& Body)
{
    int Pipe[2];
    if (::pipe(Pipe) != 0)
        throw std::runtime_error("cannot make a pipe");
    // The child works on a copy of the process, so neither the limits set by Setup nor what Body
    // does to objects in memory reaches the parent.
    const pid_t Child = ::fork();
    if (Child < 0)
        throw std::runtime_error("cannot fork");
    if (Child == 0) {
        ::close(Pipe[0]);
        // Exit code 2 is kept for a failed Setup, which the parent turns into an empty optional;
        // any other failure becomes an exception there.
        if (!Setup())
            ::_exit(2);
        std::string Message;
        try {
            Body();
        } catch (const std::exception& E) {
            Message = E.what();
        }
        for (size_t Done = 0; Done < Message.size();) {
            // A pipe may take only part of the text, so the loop goes on from Done.
            const ssize_t N = ::write(Pipe[1], Message.data() + Done, Message.size() - Done);
            if (N <= 0)
                ::_exit(3);
            Done += size_t(N);
        }
        ::_exit(0); // no destructor of the parent's objects runs here
    }
    ::close(Pipe[1]);
    std::string Message;
    char Buffer[512];
    // Reading to the end comes before waiting: a child blocked on a full pipe would never exit.
    // The end is seen only because the parent has closed its own write end.
    for (ssize_t N; (N = ::read(Pipe[0], Buffer, sizeof(Buffer))) > 0;)
        Message.append(Buffer, size_t(N));
    ::close(Pipe[0]);
    int Status = 0;
    ::waitpid(Child, &Status, 0);
    if (WIFEXITED(Status) && WEXITSTATUS(Status) == 2)
        return std::nullopt;
    if (!WIFEXITED(Status) || WEXITSTATUS(Status) != 0)
        throw std::runtime_error("the child process failed");
    return Message;
}

std::string Required(const std::optional<std::string>& Error)
{
    if (!Error)
        throw std::runtime_error("the child process could not set its limit");
    return *Error;
}

} // namespace

std::string ErrorUnderFileSizeLimit(int64_t Limit, const std::function<void()>& Body)
{
    return Required(ErrorInChild(
        [Limit] {
            // By default this signal ends the process; ignored, it lets the write fail with an
            // error that Body can report.
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit Cap{rlim_t(Limit), rlim_t(Limit)};
            return ::setrlimit(RLIMIT_FSIZE, &Cap) == 0;
        },
        Body));
}

std::optional<std::string> ErrorOnSmallDisk(const std::string& Path, int64_t Size,
                                            const std::function<void()>& Body)
{
    return ErrorInChild(
        [&] {
            const std::string Options = "size=" + std::to_string(Size);
            // The order matters: a mount namespace of its own, then private propagation so that
            // nothing spreads back, then the tmpfs. The first step that fails ends the chain.
            return ::unshare(CLONE_NEWNS) == 0 &&
                   ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                   ::mount("palewright-test", Path.c_str(), "tmpfs", 0, Options.c_str()) == 0;
        },
        Body);
}

TSmallDisk::TSmallDisk(int64_t Total, int64_t Free)
{
    SetDiskSpaceQuery([this, Total, Free](const std::string& Path) {
        Asked.push_back(Path);
        int64_t Used = 0;
        for (const auto& Item : std::filesystem::directory_iterator(Path)) {
            struct stat St {};
            // Takes the smaller of length and allocated blocks: a 1-byte file in a 4096-byte block
            // counts 1, and a sparse file only what it occupies.
            if (::stat(Item.path().c_str(), &St) == 0)
                Used += std::min<int64_t>(St.st_size, int64_t(St.st_blocks) * 512);
        }
        return std::optional<TDiskSpace>(TDiskSpace{Total, Free - Used});
    });
}

TSmallDisk::~TSmallDisk()
{
    // The installed query points at this object, so it must be withdrawn before the object goes.
    SetDiskSpaceQuery({});
}
