// Seekable byte streams: the base TStream, a file stream over a POSIX file
// descriptor, a growable memory stream, and a file stream that replaces its
// target only when committed.
#pragma once

#include <cstdint>
#include <string>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
public:
    virtual ~TStream() = default;

    // Read and Write move up to Count bytes and answer how many moved.
    virtual int64_t Read(void* Buffer, int64_t Count) = 0;
    virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
    virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
    virtual void SetSize(int64_t NewSize) = 0;

    int64_t GetPosition() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(int64_t Pos) { Seek(Pos, TSeekOrigin::soBeginning); }
    virtual int64_t GetSize();

    // A short read raises EReadError, a short write EWriteError.
    void ReadBuffer(void* Buffer, int64_t Count);
    void WriteBuffer(const void* Buffer, int64_t Count);

    // Copies Count bytes from Source's position; Count 0 copies the whole of
    // Source from its start. Answers the number of bytes copied.
    int64_t CopyFrom(TStream& Source, int64_t Count);

protected:
    // Raise the error of a short read or write: the plain EReadError or
    // EWriteError here; a file stream says which file and why.
    [[noreturn]] virtual void ReadFailed();
    [[noreturn]] virtual void WriteFailed();
};

// File open modes. fmCreate creates the file anew (emptying an existing one);
// the share flags become advisory locks that other streams respect.
enum : uint16_t {
    fmOpenRead = 0x0000,
    fmOpenWrite = 0x0001,
    fmOpenReadWrite = 0x0002,
    fmShareExclusive = 0x0010,
    fmShareDenyWrite = 0x0020,
    fmShareDenyNone = 0x0040,
    fmCreate = 0xFF00,
};

class TFileStream : public TStream {
public:
    // Raises EFOpenError, or EFCreateError for fmCreate, with the system's reason.
    TFileStream(const std::string& FileName, uint16_t Mode);
    ~TFileStream() override;
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    void SetSize(int64_t NewSize) override;

    const std::string& FileName() const { return FFileName; }
    int Handle() const { return FHandle; }

protected:
    TFileStream() = default;
    // EReadError or EWriteError with the file's name and the system's reason
    // for the last Read or Write (a read that met the end of the file says so).
    [[noreturn]] void ReadFailed() override;
    [[noreturn]] void WriteFailed() override;
    std::string FFileName;
    int FHandle = -1;

private:
    int FLastError = 0; // errno of the last Read or Write, 0 when it did not fail
};

// Writes into a new file beside FileName; Commit() flushes it to disk and puts
// it in FileName's place in one rename. Without Commit() the target is never
// touched and the new file is removed when the stream is destroyed. A target
// the user may not write, or one another stream holds, is refused up front, as
// writing it in place would be; the target stays locked until it is replaced.
class TSafeFileStream : public TFileStream {
public:
    explicit TSafeFileStream(const std::string& FileName);
    ~TSafeFileStream() override;

    // Raises EFCreateError (naming FileName) when the new file cannot be made
    // durable or cannot replace the target.
    void Commit();

private:
    void ReleaseTarget();
    int FTargetHandle = -1;
    std::string FTempName;
    bool FCommitted = false;
};

class TMemoryStream : public TStream {
public:
    TMemoryStream() = default;
    ~TMemoryStream() override;
    TMemoryStream(const TMemoryStream&) = delete;
    TMemoryStream& operator=(const TMemoryStream&) = delete;

    int64_t Read(void* Buffer, int64_t Count) override;
    int64_t Write(const void* Buffer, int64_t Count) override;
    int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
    // Growing zero-fills the new bytes; a failed allocation raises EOutOfMemory.
    void SetSize(int64_t NewSize) override;
    int64_t GetSize() override { return FSize; }

    void Clear();
    // Replaces the content by the whole of Stream (from its start) or a file.
    void LoadFromStream(TStream& Stream);
    void LoadFromFile(const std::string& FileName);
    void SaveToStream(TStream& Stream);
    void SaveToFile(const std::string& FileName);

    uint8_t* Memory() { return FMemory; }
    const uint8_t* Memory() const { return FMemory; }

private:
    void Reserve(int64_t NewCapacity);
    uint8_t* FMemory = nullptr;
    int64_t FSize = 0;
    int64_t FCapacity = 0;
    int64_t FPosition = 0;
};
