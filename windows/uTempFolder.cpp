#include "windows/uTempFolder.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uFiles.h"
#include "gamefiles/uNames.h"

#include <cerrno>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <unistd.h>

TTempFolderLock::TTempFolderLock(const std::string& Path) : FPath(ExcludeTrailingPathDelimiter(Path))
{
    ForceDirectories(FPath);
    FHandle = ::open(FPath.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (FHandle < 0)
        return;
    // An exclusive lock succeeds only when no other copy holds its shared one.
    if (::flock(FHandle, LOCK_EX | LOCK_NB) == 0) {
        // The folder itself stays (the lock belongs to it); everything in it goes.
        EmptyDirectory(FPath);
        FEmptied = true;
    }
    Claim();
}

TTempFolderLock::~TTempFolderLock()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

void TTempFolderLock::Claim()
{
    // Turning the exclusive lock into a shared one, or waiting for another copy
    // that is emptying the folder right now.
    while (::flock(FHandle, LOCK_SH) != 0 && errno == EINTR) {
    }
}

void ForceTempFolder(const std::string& Path)
{
    const std::string Folder = ExcludeTrailingPathDelimiter(Path);
    if (DirectoryExists(Folder) || ForceDirectories(Folder))
        return;
    std::error_code Ec;
    std::filesystem::create_directories(Folder, Ec);
    throw EInOutError(Format("Cannot create the temporary folder \"%s\". %s",
                             IncludeTrailingPathDelimiter(Folder).c_str(),
                             Ec ? Ec.message().c_str() : "Unknown error"));
}
