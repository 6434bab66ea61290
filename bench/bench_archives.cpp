// Times loading and saving big archives against the raw work with the same
// libraries, measured in the same run, and reports the peak memory.
//
// LOD: a generated archive of 3,000 entries and 150 MB, 80% compressed.
// Baseline load: read + inflate + write each entry; baseline save: read +
// deflate (default level) + write each entry. SND and VID are compared with a
// plain copy of the same bytes into files of their own and back; their save
// also with that copy followed by the one fsync that makes a save durable.
#include "gamefiles/uArchives.h"

#include <zlib.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <malloc.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <unistd.h>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Generates big LOD, SND and VID archives in a fresh temporary folder and times the archive
// classes against raw loops over the same bytes. Compare alternates the two sides and keeps the
// best time of each, Report prints the ratio, and TPeak measures memory in a separate run
// afterwards. The raw saves read the working files of the loaded archive, so an archive has to be
// loaded before its save is measured and must stay loaded until the save rounds are over. Raw
// output goes to the base folder, which Reset empties between timed runs.
constexpr int EntryCount = 3000;
constexpr int64_t TotalBytes = 150LL << 20;
constexpr int64_t LargestEntry = 8 << 20;

// Where an entry lies in the generated file. Packed stays 0 for an entry stored uncompressed;
// otherwise it is the number of bytes in the file, while Size is the unpacked length.
struct TEntry {
    std::string Name;
    int64_t Offset = 0, Size = 0, Packed = 0;
};

// A linear congruential generator: the caller holds the state, and unsigned overflow wraps it
// modulo 2^32. The same seed therefore gives the same data in every run.
uint32_t Next(uint32_t& X)
{
    X = X * 1664525u + 1013904223u;
    return X;
}

// Text-like data: words from a small vocabulary, so that deflate gets the
// kind of ratio game data shows.
std::vector<uint8_t> Content(int64_t Size, uint32_t Seed)
{
    // None of the words contains a zero byte, so strlen gives the full length of the binary ones
    // as well.
    static const char* Words[] = {"castle ", "dragon ", "gold ",        "mana ",    "hero ", "spell ",
                                  "tower ",  "river ",  "\x01\x02\x03", "\xff\xfe", "0123 ", "map "};
    std::vector<uint8_t> Out;
    Out.reserve(size_t(Size));
    uint32_t X = Seed;
    while (int64_t(Out.size()) < Size) {
        const char* W = Words[Next(X) % 12];
        Out.insert(Out.end(), W, W + std::strlen(W));
        // About one word in seven is followed by a byte from the top of the state, which breaks up
        // the repetition.
        if (Next(X) % 7 == 0)
            Out.push_back(uint8_t(Next(X) >> 24));
    }
    // The loop can overshoot: starting one byte short, a seven-letter word plus the extra byte
    // ends seven bytes past Size. The tail is cut so that the length is exact.
    Out.resize(size_t(Size));
    return Out;
}

// The seed is fixed, so the LOD, SND and VID archives get the same list of sizes. The first entry
// has the largest size, and the others are spread evenly around the average of what remains. The
// sum therefore comes close to TotalBytes without matching it exactly.
std::vector<int64_t> EntrySizes()
{
    std::vector<int64_t> Sizes(EntryCount);
    uint32_t X = 42;
    Sizes[0] = LargestEntry;
    int64_t Rest = TotalBytes - LargestEntry;
    // Rest is 148,897,792, so the modulus is 99,298 - 2,000 = 97,298 and sizes run from 1,000 to
    // 98,297, about 49,650 on average.
    for (int I = 1; I < EntryCount; ++I)
        Sizes[size_t(I)] = 1000 + Next(X) % uint32_t(2 * Rest / (EntryCount - 1) - 2000);
    return Sizes;
}

void PutLE(std::vector<uint8_t>& B, size_t At, int32_t V)
{
    PutLE32(B.data() + At, V);
}

// write may take only part of the data, so the loop moves on by what was accepted until nothing is
// left. A failure ends the whole program, because timings of a partial file would mean nothing.
void WriteAll(int Fd, const void* Data, size_t Size)
{
    const auto* P = static_cast<const uint8_t*>(Data);
    while (Size > 0) {
        const ssize_t N = ::write(Fd, P, Size);
        if (N <= 0) {
            std::perror("write");
            std::exit(1);
        }
        P += N;
        Size -= size_t(N);
    }
}

// Replaces an existing file. If the open fails, the descriptor is -1 and the first write reports
// the error and exits.
void WriteFile(const std::string& Path, const void* Data, size_t Size)
{
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    WriteAll(Fd, Data, Size);
    ::close(Fd);
}

std::vector<uint8_t> ReadFile(const std::string& Path)
{
    const int Fd = ::open(Path.c_str(), O_RDONLY | O_CLOEXEC);
    // Seeking to the end yields the size. pread takes its own offset, so the file position left at
    // the end does not matter.
    std::vector<uint8_t> Out(size_t(::lseek(Fd, 0, SEEK_END)));
    if (::pread(Fd, Out.data(), Out.size(), 0) != ssize_t(Out.size()))
        std::exit(1);
    ::close(Fd);
    return Out;
}

// Writes the entry data first, behind a gap left for the header and table, and fills the gap last,
// since the packed sizes and offsets are known only after compression. The returned list lets the
// raw load name its output files.
std::vector<TEntry> GenerateLod(const std::string& Path)
{
    const auto Sizes = EntrySizes();
    std::vector<TEntry> Entries(EntryCount);
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    // For 3,000 entries the data starts at 92 + 96,000 = 96,092.
    int64_t Offset = 92 + 32LL * EntryCount;
    ::lseek(Fd, Offset, SEEK_SET);
    for (int I = 0; I < EntryCount; ++I) {
        TEntry& E = Entries[size_t(I)];
        E.Name = "entry" + std::to_string(I) + ".def";
        E.Size = Sizes[size_t(I)];
        E.Offset = Offset;
        std::vector<uint8_t> Data = Content(E.Size, uint32_t(I));
        // Entries 0, 5, 10 and so on are stored as they are, which includes the largest one; the
        // other 2,400 are packed.
        if (I % 5 != 0) { // four in five compressed
            // Len goes in as the buffer's capacity and comes back as the packed length.
            // compressBound makes the buffer large enough for the worst case.
            uLongf Len = compressBound(uLong(Data.size()));
            std::vector<uint8_t> Packed(Len);
            compress2(Packed.data(), &Len, Data.data(), uLong(Data.size()), Z_BEST_SPEED);
            E.Packed = int64_t(Len);
            WriteAll(Fd, Packed.data(), Len);
        } else {
            WriteAll(Fd, Data.data(), Data.size());
        }
        // Advances by the bytes really written: the packed length if there is one, the plain size
        // otherwise.
        Offset += E.Packed > 0 ? E.Packed : E.Size;
    }
    std::vector<uint8_t> Head(92 + 32 * EntryCount, 0);
    std::memcpy(Head.data(), "LOD\0", 4);
    PutLE(Head, 8, EntryCount);
    for (int I = 0; I < EntryCount; ++I) {
        const TEntry& E = Entries[size_t(I)];
        // A record holds the name in 16 bytes, then the offset at 16, the size at 20 and the
        // packed size at 28. The longest name, entry2999.def, has 13 characters, so zeros follow
        // it in its field.
        const size_t R = 92 + 32 * size_t(I);
        std::memcpy(Head.data() + R, E.Name.data(), E.Name.size());
        PutLE(Head, R + 16, int32_t(E.Offset));
        PutLE(Head, R + 20, int32_t(E.Size));
        PutLE(Head, R + 28, int32_t(E.Packed));
    }
    ::pwrite(Fd, Head.data(), Head.size(), 0);
    ::close(Fd);
    return Entries;
}

// The layout of SND and VID: a count in four bytes, records of RecordLength bytes, then the data.
// A record has 40 bytes of name and the offset at 40. With WithSize the size follows at 44, which
// needs a record of 48 bytes; in a 44-byte record that position would already belong to the next
// entry.
std::vector<TEntry> GenerateFlat(const std::string& Path, int64_t RecordLength, bool WithSize)
{
    const auto Sizes = EntrySizes();
    std::vector<TEntry> Entries(EntryCount);
    const int Fd = ::open(Path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    std::vector<uint8_t> Head(4 + size_t(RecordLength) * EntryCount, 0);
    PutLE(Head, 0, EntryCount);
    int64_t Offset = int64_t(Head.size());
    ::lseek(Fd, Offset, SEEK_SET);
    for (int I = 0; I < EntryCount; ++I) {
        TEntry& E = Entries[size_t(I)];
        // The explicit length 4 keeps the leading zero byte, which would otherwise end the literal
        // at once. The field then reads clip5, a zero, wav.
        E.Name = "clip" + std::to_string(I) + (WithSize ? std::string("\0wav", 4) : std::string(".bik"));
        E.Size = Sizes[size_t(I)];
        E.Offset = Offset;
        const std::vector<uint8_t> Data = Content(E.Size, uint32_t(I) + 7);
        WriteAll(Fd, Data.data(), Data.size());
        const size_t R = 4 + size_t(RecordLength) * size_t(I);
        std::memcpy(Head.data() + R, E.Name.data(), E.Name.size());
        PutLE(Head, R + 40, int32_t(Offset));
        if (WithSize)
            PutLE(Head, R + 44, int32_t(E.Size));
        Offset += E.Size;
    }
    ::pwrite(Fd, Head.data(), Head.size(), 0);
    ::close(Fd);
    return Entries;
}

double Seconds(const std::function<void()>& Work)
{
    const auto T0 = std::chrono::steady_clock::now();
    Work();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - T0).count();
}

// Peak resident memory of a phase: the high-water mark is reset before it.
int64_t StatusKb(const char* Key)
{
    // A line looks like the key, a tab, padding, a number and kB. atoll skips the blanks and stops
    // at the unit. A key that is not found gives 0.
    std::ifstream In("/proc/self/status");
    std::string Line;
    while (std::getline(In, Line))
        if (Line.rfind(Key, 0) == 0)
            return std::atoll(Line.c_str() + std::strlen(Key) + 1);
    return 0;
}
// Constructing one starts a memory phase, so it belongs directly before the work to be measured,
// and GrowthMb directly after it.
struct TPeak {
    int64_t StartKb;
    TPeak()
    {
        // Freed heap stays resident unless trimmed, and would hide the growth.
        malloc_trim(0);
        std::ofstream Refs("/proc/self/clear_refs");
        // Writing 5 to clear_refs makes Linux reset the high-water mark to the current resident
        // size. The flush has to come before StartKb is read, or the request could still sit in
        // the stream's buffer.
        Refs << "5";
        Refs.flush();
        StartKb = StatusKb("VmRSS:");
    }
    // A start of 50,000 kB and a peak of 70,480 kB give 20.0 MB.
    double GrowthMb() const { return double(StatusKb("VmHWM:") - StartKb) / 1024.0; }
    double PeakMb() const { return double(StatusKb("VmHWM:")) / 1024.0; }
};

// The best of three rounds of each, taken in turn and in changing order, so
// that neither side always runs on the heels of the other's clean-up.
std::pair<double, double> Compare(const std::function<void()>& Baseline, const std::function<void()>& Ours,
                                  const std::function<void()>& Between)
{
    double B = 1e9, O = 1e9;
    for (int Round = 0; Round < 3; ++Round) {
        for (int Side = 0; Side < 2; ++Side) {
            // Round 0 runs the baseline first, round 1 ours, round 2 the baseline again.
            if ((Side + Round) % 2 == 0)
                B = std::min(B, Seconds(Baseline));
            else
                O = std::min(O, Seconds(Ours));
            // Runs untimed after every side, the last one included, so the caller finds the state
            // Between leaves behind.
            Between();
        }
    }
    return {B, O};
}

// The target is only printed beside the ratio; exceeding it does not change the exit code. A
// baseline of 2.0 s against 2.1 s shows as 1.050.
void Report(const char* What, std::pair<double, double> Times, double Target)
{
    std::printf("%-28s baseline %7.3f s   ours %7.3f s   ratio %.3f (target <= %.2f)\n", What, Times.first,
                Times.second, Times.second / Times.first, Target);
}

} // namespace

int main()
{
    std::string Template = (fs::temp_directory_path() / "palewright-bench-XXXXXX").string();
    // mkdtemp replaces the X characters in place, so Template holds the real folder name from here
    // on.
    if (::mkdtemp(Template.data()) == nullptr)
        return 1;
    const std::string Dir = Template + "/";
    const std::string Temp = Dir + "Temp/";
    const std::string Base = Dir + "base/";
    fs::create_directories(Temp);
    auto Reset = [&] {
        fs::remove_all(Base);
        fs::create_directories(Base);
    };
    Reset();

    std::printf("Generating a LOD of %d entries, %lld MB of data (largest entry %lld MB)...\n", EntryCount,
                static_cast<long long>(TotalBytes >> 20), static_cast<long long>(LargestEntry >> 20));
    const std::string Lod = Dir + "big.lod";
    const std::vector<TEntry> Entries = GenerateLod(Lod);
    std::printf("LOD file: %.1f MB\n", double(fs::file_size(Lod)) / (1 << 20));

    int64_t Reports = 0;
    // The handler stays set during the timed runs, so the cost of reporting counts for our side.
    auto Count = [&](const std::string&, TQuorProgressStage, int32_t, int32_t) { ++Reports; };
    // Twice the largest entry plus 32 MB, here 2 * 8 + 32 = 48 MB. A save or load that held the
    // whole archive in memory would go far beyond it.
    const double MemoryLimitMb = 2.0 * double(LargestEntry) / (1 << 20) + 32;

    // ---- LOD load ----
    TQuorDataFile Archive;
    Archive.TempPath = Temp;
    Archive.OnProgress = Count;
    // Holds one entry in memory at a time and writes each to a file of its own.
    auto RawLoad = [&] {
        const int Fd = ::open(Lod.c_str(), O_RDONLY | O_CLOEXEC);
        std::vector<uint8_t> Head(92 + 32 * EntryCount);
        ::pread(Fd, Head.data(), Head.size(), 0);
        for (int I = 0; I < EntryCount; ++I) {
            const uint8_t* R = Head.data() + 92 + 32 * I;
            const int32_t Offset = GetLE32(R + 16), Size = GetLE32(R + 20), Packed = GetLE32(R + 28);
            std::vector<uint8_t> Stored(size_t(Packed > 0 ? Packed : Size));
            ::pread(Fd, Stored.data(), Stored.size(), Offset);
            if (Packed > 0) {
                std::vector<uint8_t> Data(static_cast<size_t>(Size));
                uLongf Len = uLongf(Size);
                uncompress(Data.data(), &Len, Stored.data(), uLong(Stored.size()));
                WriteFile(Base + Entries[size_t(I)].Name, Data.data(), Data.size());
            } else {
                WriteFile(Base + Entries[size_t(I)].Name, Stored.data(), Stored.size());
            }
        }
        ::close(Fd);
    };
    // Between rounds the archive is cleared too: a load first deletes the
    // previous working folder, which is not part of the raw work.
    Report("LOD LoadFromFile",
           Compare(
               RawLoad, [&] { Archive.LoadFromFile(Lod); },
               [&] {
                   Reset();
                   Archive.Clear();
               }),
           1.10);
    {
        TPeak Peak;
        // Compare has just left the archive cleared. This load is measured for memory and also
        // supplies the working files that the save section reads.
        Archive.LoadFromFile(Lod);
        std::printf("%-28s peak memory growth %.1f MB (limit %.0f MB)\n", "LOD LoadFromFile", Peak.GrowthMb(),
                    MemoryLimitMb);
    }

    // ---- LOD save ----
    const std::string Out = Dir + "saved.lod";
    // Needs the archive loaded, as its input is the working files. The names in the table stay
    // zero, because only the amount of work has to match, not a readable archive.
    auto RawSave = [&] {
        const int Fd = ::open((Base + "raw.lod").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        std::vector<uint8_t> Head(92 + 32 * EntryCount, 0);
        int64_t Offset = int64_t(Head.size());
        ::lseek(Fd, Offset, SEEK_SET);
        for (int I = 0; I < EntryCount; ++I) {
            const std::vector<uint8_t> Data = ReadFile(Archive.GetWorkFileName(Archive.GetEntry(I)));
            const size_t R = 92 + 32 * size_t(I);
            PutLE(Head, R + 16, int32_t(Offset));
            PutLE(Head, R + 20, int32_t(Data.size()));
            // Packs the same share as the generated file, 2,400 of 3,000, at the default level.
            if (I % 5 != 0) {
                uLongf Len = compressBound(uLong(Data.size()));
                std::vector<uint8_t> Packed(Len);
                compress2(Packed.data(), &Len, Data.data(), uLong(Data.size()), Z_DEFAULT_COMPRESSION);
                WriteAll(Fd, Packed.data(), Len);
                PutLE(Head, R + 28, int32_t(Len));
                Offset += int64_t(Len);
            } else {
                WriteAll(Fd, Data.data(), Data.size());
                Offset += int64_t(Data.size());
            }
        }
        ::pwrite(Fd, Head.data(), Head.size(), 0);
        ::close(Fd);
    };
    Report("LOD SaveToFile",
           Compare(
               RawSave, [&] { Archive.SaveToFile(Out); }, Reset),
           1.10);
    // SaveToFile flushes the new file to disk before it replaces the old one;
    // the raw baseline does not. The writer alone shows the rest.
    Report("LOD writer alone (no fsync)",
           Compare(
               RawSave,
               [&] {
                   // Written to the base folder, so Reset removes it. The stream is closed at the
                   // end of the lambda, within the measured time.
                   TFileStream Plain(Base + "plain.lod", fmCreate);
                   Archive.SaveToStream(Plain);
               },
               Reset),
           1.10);
    {
        TPeak Peak;
        Archive.SaveToFile(Out);
        std::printf("%-28s peak memory growth %.1f MB (limit %.0f MB)\n", "LOD SaveToFile", Peak.GrowthMb(),
                    MemoryLimitMb);
    }
    // The LOD working files are dropped before the next archives are generated.
    Archive.Clear();

    // ---- SND and VID against a plain copy ----
    struct TFlat {
        const char* Label;
        // A function that creates the archive object, so one loop body serves both kinds.
        TQuorCustomArchiveClass Class;
        int64_t Record;
        bool WithSize;
    };
    for (const TFlat& F : {TFlat{"SND", &TQuorSoundFile::Create, 48, true},
                           TFlat{"VID", &TQuorVideoFile::Create, 44, false}}) {
        const std::string File = Dir + "big." + F.Label;
        const std::vector<TEntry> Flat = GenerateFlat(File, F.Record, F.WithSize);
        auto Flatten = F.Class();
        Flatten->TempPath = Temp;
        Flatten->OnProgress = Count;
        auto CopyOut = [&] {
            const int Fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC);
            for (size_t I = 0; I < Flat.size(); ++I) {
                std::vector<uint8_t> Data(size_t(Flat[I].Size));
                ::pread(Fd, Data.data(), Data.size(), Flat[I].Offset);
                // Files are named by index because an SND name contains a zero byte, which would
                // cut the path short when it is opened.
                WriteFile(Base + std::to_string(I), Data.data(), Data.size());
            }
            ::close(Fd);
        };
        Report((std::string(F.Label) + " LoadFromFile").c_str(),
               Compare(
                   CopyOut, [&] { Flatten->LoadFromFile(File); },
                   [&] {
                       Reset();
                       Flatten->Clear();
                   }),
               1.2);
        // The rounds above end with a Clear, so the archive is loaded again for the saves, which
        // read its working files.
        Flatten->LoadFromFile(File);
        // The atomic save flushes the new file before it replaces the old one,
        // so the copy is also timed with that one fsync.
        auto Copy = [&](bool Sync) {
            const int Fd = ::open((Base + "raw").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
            // Zeros of the right length stand for the table; the copy only has to write as many
            // bytes.
            std::vector<uint8_t> Head(4 + size_t(F.Record) * Flat.size(), 0);
            ::lseek(Fd, int64_t(Head.size()), SEEK_SET);
            for (int32_t I = 0; I < Flatten->GetCount(); ++I) {
                const std::vector<uint8_t> Data = ReadFile(Flatten->GetWorkFileName(Flatten->GetEntry(I)));
                WriteAll(Fd, Data.data(), Data.size());
            }
            ::pwrite(Fd, Head.data(), Head.size(), 0);
            if (Sync)
                ::fsync(Fd);
            ::close(Fd);
        };
        auto CopyIn = [&] { Copy(false); };
        // Saves outside the base folder, so Reset leaves the result in place and every save after
        // the first replaces an existing file.
        auto Save = [&] { Flatten->SaveToFile(Dir + "saved." + F.Label); };
        Report((std::string(F.Label) + " SaveToFile").c_str(), Compare(CopyIn, Save, Reset), 1.2);
        Report((std::string(F.Label) + " SaveToFile vs copy+fsync").c_str(),
               Compare([&] { Copy(true); }, Save, Reset), 1.2);
        Report((std::string(F.Label) + " writer alone (no fsync)").c_str(),
               Compare(
                   CopyIn,
                   [&] {
                       TFileStream Plain(Base + "plain", fmCreate);
                       Flatten->SaveToStream(Plain);
                   },
                   Reset),
               1.2);
        TPeak Peak;
        Flatten->SaveToFile(Dir + "saved." + F.Label);
        std::printf("%-28s peak memory growth %.1f MB (limit %.0f MB)\n",
                    (std::string(F.Label) + " SaveToFile").c_str(), Peak.GrowthMb(), MemoryLimitMb);
        Flatten->Clear();
        // Removed before the next kind is generated, which keeps the disk space needed down.
        fs::remove(File);
    }
    std::printf("progress reports: %lld\n", static_cast<long long>(Reports));
    fs::remove_all(Dir);
    return 0;
}
