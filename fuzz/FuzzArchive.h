// The body shared by the archive fuzzers: load the bytes into a fresh
// temporary folder, save what loaded, and check that nothing left it.
#pragma once

#include "gamefiles/uArchives.h"
#include "gamefiles/uErrors.h"

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include <csignal>
#include <sys/resource.h>

namespace fuzz {

// A claimed size of up to 2 GB is a valid entry; a cap on file sizes turns
// its working file into a write error instead of filling the disk. libFuzzer
// reads its flags after this runs, so its own handler for the cap's signal is
// switched off here.
inline void LimitFileSizes(int* Argc, char*** Argv)
{
    static std::vector<char*> Args;
    static char NoHandler[] = "-handle_xfsz=0";
    Args.assign(*Argv, *Argv + *Argc);
    Args.push_back(NoHandler);
    Args.push_back(nullptr);
    *Argc = static_cast<int>(Args.size()) - 1;
    *Argv = Args.data();
    std::signal(SIGXFSZ, SIG_IGN);
    const rlimit Limit{16 << 20, 16 << 20};
    setrlimit(RLIMIT_FSIZE, &Limit);
}

inline void Check(bool Condition)
{
    if (!Condition)
        __builtin_trap();
}

template <class TArchive> int LoadAndSave(const uint8_t* Data, size_t Size)
{
    const char* Tmp = std::getenv("TMPDIR");
    std::string Template = std::string(Tmp && *Tmp ? Tmp : "/tmp") + "/fuzz-archive-XXXXXX";
    if (::mkdtemp(Template.data()) == nullptr)
        return 0;
    const std::string TempPath = Template + "/";
    {
        TMemoryStream Stream;
        Stream.WriteBuffer(Data, static_cast<int64_t>(Size));
        Stream.SetPosition(0);
        TArchive Archive;
        Archive.TempPath = TempPath;
        try {
            Archive.LoadFromStream(Stream);
            Check(Archive.WorkDir().rfind(TempPath, 0) == 0);
            for (int32_t I = 0; I < Archive.GetCount(); ++I) {
                const std::string Path = Archive.GetWorkFileName(Archive.GetEntry(I));
                Check(Path.rfind(Archive.WorkDir(), 0) == 0);
                Check(Path.find('/', Archive.WorkDir().size()) == std::string::npos);
            }
            TMemoryStream Saved;
            Archive.SaveToStream(Saved);
        } catch (const Exception&) {
            // Refusals are the expected answer to most inputs.
        }
    }
    DeleteDirectory(TempPath);
    return 0;
}

} // namespace fuzz
