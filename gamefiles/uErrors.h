// The errors of the platform layer. Every error the library raises is an
// Exception whose what() is the message a user sees, word for word.
#pragma once

#include <exception>
#include <string>

class Exception : public std::exception {
public:
    explicit Exception(std::string Message) : FMessage(std::move(Message)) {}
    const char* what() const noexcept override { return FMessage.c_str(); }
    const std::string& Message() const noexcept { return FMessage; }

private:
    std::string FMessage;
};

// Stream failures.
class EStreamError : public Exception {
    using Exception::Exception;
};
// "Cannot open file "%s". %s"
class EFOpenError : public EStreamError {
public:
    EFOpenError(const std::string& FileName, const std::string& Reason);
};
// "Cannot create file "%s". %s"
class EFCreateError : public EStreamError {
public:
    EFCreateError(const std::string& FileName, const std::string& Reason);
};
// "Stream read error"; a file's stream adds "<path>. <reason>", as in
// "Stream read error. /data/game.lod. Input/output error".
class EReadError : public EStreamError {
public:
    EReadError();
    EReadError(const std::string& FileName, const std::string& Reason);
};
// "Stream write error"; a file's stream adds "<path>. <reason>".
class EWriteError : public EStreamError {
public:
    EWriteError();
    EWriteError(const std::string& FileName, const std::string& Reason);
};
// Input/output failures outside a stream (removing, renaming, copying files).
class EInOutError : public Exception {
    using Exception::Exception;
};
// "List index out of bounds (%d)"
class EListError : public Exception {
public:
    explicit EListError(long long Index);
};
// "Out of memory"
class EOutOfMemory : public Exception {
public:
    EOutOfMemory();
};
// zlib refused its input or output: "Error"
class EZlibError : public Exception {
public:
    EZlibError();
};
// An archive or data file that breaks its format's limits. The message names
// the problem; the file name is added where the file is known.
class EFormatError : public Exception {
    using Exception::Exception;
};

// The system's reason for the last failed call, as strerror() words it.
std::string SysErrorMessage(int ErrorCode);

