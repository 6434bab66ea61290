// The program's temporary folder ("Temp" beside the program file), which
// holds the working folders of every open archive. Each running copy of the
// program keeps a shared lock on the folder; start-up empties it only when no
// other copy holds one, so a second copy never destroys the first one's
// working folders.
#pragma once

#include <string>

// Creates the temporary folder Path (with missing parents) when it is
// missing; raises EInOutError naming the folder and the reason when it does
// not exist and cannot be made.
void ForceTempFolder(const std::string& Path);

class TTempFolderLock {
public:
    // Creates Path (with missing parents) when it is missing and empties it
    // when no other running copy uses it. Reports nothing: a folder that
    // cannot be made shows up when an archive window loads a file
    // (ForceTempFolder).
    explicit TTempFolderLock(const std::string& Path);
    ~TTempFolderLock();
    TTempFolderLock(const TTempFolderLock&) = delete;
    TTempFolderLock& operator=(const TTempFolderLock&) = delete;

    // True when start-up found no other copy and emptied the folder.
    bool Emptied() const { return FEmptied; }

private:
    void Claim();
    std::string FPath;
    int FHandle = -1;
    bool FEmptied = false;
};
