// The room on the file system that holds a folder.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

struct TDiskSpace {
    int64_t Total = 0; // the file system's size in bytes
    int64_t Free = 0;  // the bytes an ordinary user may still fill
};

// The file system that holds Path; none when it cannot be asked.
std::optional<TDiskSpace> DiskSpace(const std::string& Path);

// Where DiskSpace takes its answer from; an empty function asks the system.
using TDiskSpaceQuery = std::function<std::optional<TDiskSpace>(const std::string& Path)>;
void SetDiskSpaceQuery(TDiskSpaceQuery Query);
