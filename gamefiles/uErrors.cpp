/*
 * Builds the exceptions' message texts, fixed or completed with a file name, reason or index. Each
 * constructor passes the finished text to its base, and Exception stores it for what().
 */
#include "gamefiles/uErrors.h"

#include <cstring>

EFOpenError::EFOpenError(const std::string& FileName, const std::string& Reason)
    : EStreamError("Cannot open file \"" + FileName + "\". " + Reason) {}

EFCreateError::EFCreateError(const std::string& FileName, const std::string& Reason)
    : EStreamError("Cannot create file \"" + FileName + "\". " + Reason) {}

EReadError::EReadError() : EStreamError("Stream read error") {}

EReadError::EReadError(const std::string& FileName, const std::string& Reason)
    : EStreamError("Stream read error. " + FileName + ". " + Reason)
{
}

EWriteError::EWriteError() : EStreamError("Stream write error") {}

EWriteError::EWriteError(const std::string& FileName, const std::string& Reason)
    : EStreamError("Stream write error. " + FileName + ". " + Reason)
{
}

EListError::EListError(long long Index)
    : Exception("List index out of bounds (" + std::to_string(Index) + ")") {}

EOutOfMemory::EOutOfMemory() : Exception("Out of memory") {}

EZlibError::EZlibError() : Exception("Error") {}

std::string SysErrorMessage(int ErrorCode)
{
    // Copied into a string at once, because a later strerror call may overwrite the text behind
    // the returned pointer.
    return std::strerror(ErrorCode);
}

