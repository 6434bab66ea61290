/*
 * Answers a folder's disk space from the installed replacement query when there is one, and
 * otherwise from std::filesystem.
 */
#include "gamefiles/uDiskSpace.h"

#include <filesystem>
#include <system_error>
#include <utility>

namespace {

TDiskSpaceQuery& Query()
{
    static TDiskSpaceQuery Query;
    return Query;
}

} // namespace

std::optional<TDiskSpace> DiskSpace(const std::string& Path)
{
    if (const TDiskSpaceQuery& Replaced = Query())
        return Replaced(Path);
    // Passing an error code keeps the call from throwing; a failure becomes an empty answer.
    std::error_code Ec;
    const std::filesystem::space_info Space = std::filesystem::space(Path, Ec);
    if (Ec)
        return std::nullopt;
    return TDiskSpace{static_cast<int64_t>(Space.capacity), static_cast<int64_t>(Space.available)};
}

void SetDiskSpaceQuery(TDiskSpaceQuery Query)
{
    ::Query() = std::move(Query);
}
