// The body shared by the archive fuzzers: load the bytes into a fresh
// temporary folder, save what loaded, and check after each that every working
// file lies directly inside the working folder and that nothing else was left
// in the temporary folder.
#pragma once

#include "gamefiles/uArchives.h"
#include "gamefiles/uErrors.h"

#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// A working file lies directly inside WorkDir under a name of its own: not
// the folder itself, not its parent, not in a folder below it.
inline void CheckWorkFileName(const TQuorCustomArchive& Archive, const std::string& Path)
{
    const std::string& WorkDir = Archive.WorkDir();
    Check(Path.rfind(WorkDir, 0) == 0);
    const std::string Name = Path.substr(WorkDir.size());
    Check(!Name.empty() && Name != "." && Name != "..");
    Check(Name.find('/') == std::string::npos);
}

// Nothing but the working folder and the info file is left in the temporary
// folder, and the working folder holds plain files only.
inline void CheckTempFolder(const TQuorCustomArchive& Archive, const std::string& TempPath)
{
    namespace fs = std::filesystem;
    std::error_code Ec;
    for (fs::directory_iterator It(TempPath, Ec), End; !Ec && It != End; It.increment(Ec)) {
        const std::string Name = It->path().filename().string();
        const fs::file_status Status = fs::symlink_status(It->path(), Ec);
        if (Name == Archive.WorkName())
            Check(fs::is_directory(Status));
        else
            Check(Name == Archive.InfoFileName() && fs::is_regular_file(Status));
    }
    Check(!Ec);
    if (Archive.WorkDir().empty())
        return;
    for (fs::directory_iterator It(Archive.WorkDir(), Ec), End; !Ec && It != End; It.increment(Ec))
        Check(fs::is_regular_file(fs::symlink_status(It->path(), Ec)));
    Check(!Ec);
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
        bool Loaded = false;
        try {
            Archive.LoadFromStream(Stream);
            Loaded = true;
        } catch (const Exception&) {
            // Refusals are the expected answer to most inputs.
        }
        CheckTempFolder(Archive, TempPath);
        if (Loaded) {
            Check(Archive.WorkDir().rfind(TempPath, 0) == 0);
            for (int32_t I = 0; I < Archive.GetCount(); ++I)
                CheckWorkFileName(Archive, Archive.GetWorkFileName(Archive.GetEntry(I)));
            try {
                TMemoryStream Saved;
                Archive.SaveToStream(Saved);
            } catch (const Exception&) {
            }
            CheckTempFolder(Archive, TempPath);
        }
    }
    DeleteDirectory(TempPath);
    return 0;
}

} // namespace fuzz
