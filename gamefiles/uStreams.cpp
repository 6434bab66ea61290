/*
 * Implements the byte streams on top of two primitives, Read and Write, which may move fewer bytes
 * than asked. ReadBuffer, WriteBuffer and CopyFrom turn a short transfer into an exception through
 * the virtual ReadFailed and WriteFailed, so a file stream can add its name and the saved errno.
 * TSafeFileStream inherits the file handling but points FHandle at a temporary file, and the
 * caller must call Commit to put that file in place. TMemoryStream keeps size, capacity and
 * position apart, so it can hold spare room and seek beyond its content.
 */
#include "gamefiles/uStreams.h"

#include "gamefiles/uErrors.h"

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

// ---- TStream ----

int64_t TStream::GetSize()
{
    // The size is found by seeking to the end, so the old position is saved first and restored
    // afterwards.
    const int64_t Pos = Seek(0, TSeekOrigin::soCurrent);
    const int64_t Result = Seek(0, TSeekOrigin::soEnd);
    Seek(Pos, TSeekOrigin::soBeginning);
    return Result;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count)
{
    // A Count of 0 returns without calling Read, so Buffer may then be null.
    if (Count != 0 && Read(Buffer, Count) != Count)
        ReadFailed();
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count)
{
    if (Count != 0 && Write(Buffer, Count) != Count)
        WriteFailed();
}

void TStream::ReadFailed()
{
    throw EReadError();
}

void TStream::WriteFailed()
{
    throw EWriteError();
}

int64_t TStream::CopyFrom(TStream& Source, int64_t Count)
{
    if (Count == 0) {
        Source.SetPosition(0);
        // GetSize leaves the position where it was, so the copy still starts at byte 0.
        Count = Source.GetSize();
    }
    const int64_t Result = Count;
    constexpr int64_t BufSize = 1 << 20;
    // The buffer is no larger than the copy needs and at most 1 MiB: 2.5 MiB go through it in
    // steps of 1, 1 and 0.5 MiB.
    std::vector<uint8_t> Buffer(static_cast<size_t>(std::min(Count, BufSize)));
    while (Count > 0) {
        const int64_t N = std::min(Count, BufSize);
        Source.ReadBuffer(Buffer.data(), N);
        WriteBuffer(Buffer.data(), N);
        Count -= N;
    }
    return Result;
}

// ---- TFileStream ----

namespace {

// Picks the flock operation for the share bits, or 0 for no lock. For example, fmOpenRead |
// fmShareDenyWrite is 0x20 and gives LOCK_SH, so several such readers can coexist while an
// exclusive holder is kept out.
int LockFor(uint16_t Mode)
{
    // fmCreate is compared as a whole because its share bits are all zero: 0xFF00 & 0xF0 is 0,
    // which would otherwise mean no lock.
    if (Mode == fmCreate || (Mode & 0xF0) == fmShareExclusive)
        return LOCK_EX;
    if ((Mode & 0xF0) == fmShareDenyWrite)
        return LOCK_SH;
    return 0;
}

} // namespace

TFileStream::TFileStream(const std::string& FileName, uint16_t Mode) : FFileName(FileName)
{
    const bool Create = Mode == fmCreate;
    int Flags = O_CLOEXEC;
    if (Create)
        Flags |= O_RDWR | O_CREAT;
    else if ((Mode & 3) == fmOpenWrite)
        Flags |= O_WRONLY;
    else if ((Mode & 3) == fmOpenReadWrite)
        Flags |= O_RDWR;
    else
        Flags |= O_RDONLY;

    // O_TRUNC is absent because an existing file may be emptied only once the lock is held; a file
    // locked by another stream keeps its content.
    FHandle = ::open(FileName.c_str(), Flags, 0666);
    // errno is saved at once, since the calls below may overwrite it.
    int Error = errno;
    if (FHandle >= 0) {
        struct stat St {};
        const bool Stat = ::fstat(FHandle, &St) == 0;
        // Opening a directory read-only succeeds on POSIX systems, so it has to be refused here.
        if (Stat && S_ISDIR(St.st_mode)) {
            Error = EISDIR;
        } else if (const int Lock = LockFor(Mode); Lock != 0 && ::flock(FHandle, Lock | LOCK_NB) != 0) {
            // LOCK_NB makes a conflicting lock fail immediately instead of waiting for the other
            // holder.
            Error = errno;
        } else if (Create && !(Stat && St.st_size == 0) && ::ftruncate(FHandle, 0) != 0) {
            // (a new file is empty already; truncating it costs a journal entry)
            Error = errno;
        } else {
            // This is the only successful way out, and it keeps the handle open. The failing
            // branches drop through to the close below, because the destructor does not run when
            // the constructor throws.
            return;
        }
        ::close(FHandle);
        FHandle = -1;
    }
    if (Create)
        throw EFCreateError(FileName, SysErrorMessage(Error));
    throw EFOpenError(FileName, SysErrorMessage(Error));
}

TFileStream::~TFileStream()
{
    if (FHandle >= 0)
        ::close(FHandle);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count)
{
    int64_t Done = 0;
    auto* P = static_cast<uint8_t*>(Buffer);
    FLastError = 0;
    // A single read may deliver less than asked, so the loop goes on until Count is reached, the
    // file ends or an error occurs. An interrupted call is simply repeated. At the end of the file
    // N is 0 and FLastError stays 0, which is how ReadFailed tells that case from a system error.
    while (Done < Count) {
        const ssize_t N = ::read(FHandle, P + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            FLastError = errno;
        if (N <= 0)
            break;
        Done += N;
    }
    return Done;
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count)
{
    int64_t Done = 0;
    const auto* P = static_cast<const uint8_t*>(Buffer);
    FLastError = 0;
    // Partial writes are continued from P + Done. Bytes written before an error still count in the
    // result, so the caller sees a short count and FLastError holds the reason.
    while (Done < Count) {
        const ssize_t N = ::write(FHandle, P + Done, static_cast<size_t>(Count - Done));
        if (N < 0 && errno == EINTR)
            continue;
        if (N < 0)
            FLastError = errno;
        if (N <= 0)
            break;
        Done += N;
    }
    return Done;
}

void TFileStream::ReadFailed()
{
    throw EReadError(FFileName, FLastError != 0 ? SysErrorMessage(FLastError) : "Unexpected end of file");
}

void TFileStream::WriteFailed()
{
    throw EWriteError(FFileName,
                      FLastError != 0 ? SysErrorMessage(FLastError) : "Nothing more could be written");
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int Whence = Origin == TSeekOrigin::soBeginning ? SEEK_SET
                     : Origin == TSeekOrigin::soCurrent   ? SEEK_CUR
                                                          : SEEK_END;
    return ::lseek(FHandle, Offset, Whence);
}

void TFileStream::SetSize(int64_t NewSize)
{
    if (::ftruncate(FHandle, NewSize) != 0)
        throw EWriteError(FFileName, SysErrorMessage(errno));
    // ftruncate does not move the file position, so after shrinking it is pulled back; otherwise
    // the next write would leave a gap.
    if (GetPosition() > NewSize)
        SetPosition(NewSize);
}

// ---- TSafeFileStream ----

TSafeFileStream::TSafeFileStream(const std::string& FileName)
{
    FFileName = FileName;
    // "out/a.snd" splits into "out/" and "a.snd", giving the template "out/.a.snd.XXXXXX". The
    // temporary file must share the target's folder because rename cannot cross file systems.
    const auto Slash = FileName.rfind('/');
    const std::string Dir = Slash == std::string::npos ? std::string() : FileName.substr(0, Slash + 1);
    const std::string Base = Slash == std::string::npos ? FileName : FileName.substr(Slash + 1);
    // Replacing by rename would ignore a read-only mark on the target.
    if (::access(FileName.c_str(), F_OK) == 0 && ::access(FileName.c_str(), W_OK) != 0)
        throw EFCreateError(FileName, SysErrorMessage(errno));
    // The target is ours alone until it is replaced, as when it is created in
    // place: a file another stream holds is refused, and nobody opens it
    // meanwhile.
    FTargetHandle = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    // A file that may be written but not read fails the first open. flock accepts a descriptor of
    // either mode, so a write-only one serves as well.
    if (FTargetHandle < 0)
        FTargetHandle = ::open(FileName.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
    // A target that does not exist leaves the handle at -1, and there is nothing to lock.
    if (FTargetHandle >= 0 && ::flock(FTargetHandle, LOCK_EX | LOCK_NB) != 0) {
        const int Error = errno;
        ::close(FTargetHandle);
        FTargetHandle = -1;
        throw EFCreateError(FileName, SysErrorMessage(Error));
    }
    std::string Template = Dir + "." + Base + ".XXXXXX";
    // mkostemp replaces the X characters inside Template, which afterwards holds the real file
    // name.
    FHandle = ::mkostemp(Template.data(), O_CLOEXEC);
    if (FHandle < 0) {
        const int Error = errno;
        // Needed by hand, because this class's destructor does not run when its constructor
        // throws.
        ReleaseTarget();
        throw EFCreateError(FileName, SysErrorMessage(Error));
    }
    FTempName = Template;
    // Keep the permissions of the file being replaced; a new file gets the
    // usual ones for the user's umask.
    struct stat St {};
    if (::stat(FileName.c_str(), &St) == 0) {
        if (S_ISDIR(St.st_mode)) {
            ::close(FHandle);
            // The base class is already fully constructed, so its destructor does run after the
            // throw; -1 keeps it from closing the descriptor a second time.
            FHandle = -1;
            ::unlink(FTempName.c_str());
            ReleaseTarget();
            throw EFCreateError(FileName, SysErrorMessage(EISDIR));
        }
        ::fchmod(FHandle, St.st_mode & 07777);
    } else {
        // umask can only be read by setting it, so the second call puts the old value back. With a
        // mask of 022 a new file gets 0644 instead of the 0600 that mkostemp gives.
        const mode_t Mask = ::umask(0);
        ::umask(Mask);
        ::fchmod(FHandle, 0666 & ~Mask);
    }
}

TSafeFileStream::~TSafeFileStream()
{
    // A Commit that failed has already set FHandle to -1 but not FCommitted, so the temporary file
    // is still removed here.
    if (!FCommitted && !FTempName.empty()) {
        if (FHandle >= 0) {
            ::close(FHandle);
            FHandle = -1;
        }
        ::unlink(FTempName.c_str());
    }
    ReleaseTarget();
}

void TSafeFileStream::ReleaseTarget()
{
    if (FTargetHandle >= 0)
        ::close(FTargetHandle);
    FTargetHandle = -1;
}

// The order matters: the data is flushed and the file closed before the rename, so that a crash
// cannot leave the target's name on content that never reached the disk. The lock on the old
// target is held until the rename is done. FHandle is -1 afterwards, so this is the last use of
// the stream.
void TSafeFileStream::Commit()
{
    // The handle is closed whether the flush works or not.
    const int Synced = ::fsync(FHandle) == 0 ? 0 : errno;
    const int Closed = ::close(FHandle) == 0 ? 0 : errno;
    FHandle = -1;
    // When both calls failed, the flush error is reported, as it came first.
    if (Synced != 0 || Closed != 0)
        throw EFCreateError(FFileName, SysErrorMessage(Synced != 0 ? Synced : Closed));
    if (::rename(FTempName.c_str(), FFileName.c_str()) != 0)
        throw EFCreateError(FFileName, SysErrorMessage(errno));
    // From here on the temporary name no longer exists, and the destructor must not try to unlink
    // it.
    FCommitted = true;
    ReleaseTarget();
    const auto Slash = FFileName.rfind('/');
    const std::string Dir = Slash == std::string::npos ? std::string(".") : FFileName.substr(0, Slash + 1);
    // Flushing the folder makes the rename itself durable. Failures here raise nothing, since the
    // target has already been replaced.
    const int DirHandle = ::open(Dir.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (DirHandle >= 0) {
        ::fsync(DirHandle);
        ::close(DirHandle);
    }
}

// ---- TMemoryStream ----

TMemoryStream::~TMemoryStream()
{
    std::free(FMemory);
}

void TMemoryStream::Reserve(int64_t NewCapacity)
{
    // Capacity only grows here; a smaller request keeps the block, and only Clear or the
    // destructor frees it.
    if (NewCapacity <= FCapacity)
        return;
    if (NewCapacity < 0 || static_cast<uint64_t>(NewCapacity) > SIZE_MAX)
        throw EOutOfMemory();
    auto* P = static_cast<uint8_t*>(std::realloc(FMemory, static_cast<size_t>(NewCapacity)));
    // A failed realloc leaves the old block valid, and FMemory still points to it, so the content
    // survives the exception.
    if (P == nullptr)
        throw EOutOfMemory();
    FMemory = P;
    FCapacity = NewCapacity;
}

int64_t TMemoryStream::Read(void* Buffer, int64_t Count)
{
    // A position before the start (a seek may put it there) reads nothing.
    if (FPosition < 0)
        return 0;
    // With 10 bytes held and the position at 8, a request for 5 gives 2. A position past the end
    // or a negative Count gives 0.
    const int64_t N = std::clamp<int64_t>(FSize - FPosition, 0, std::max<int64_t>(Count, 0));
    if (N > 0)
        std::memcpy(Buffer, FMemory + FPosition, static_cast<size_t>(N));
    FPosition += N;
    return N;
}

int64_t TMemoryStream::Write(const void* Buffer, int64_t Count)
{
    if (Count <= 0 || FPosition < 0)
        return 0;
    const int64_t End = FPosition + Count;
    // Growing by at least half keeps many small writes from reallocating each time: with capacity
    // 100, an End of 101 reserves 150, while an End of 400 reserves exactly 400.
    if (End > FCapacity)
        Reserve(std::max(End, FCapacity + FCapacity / 2));
    // A write after a seek beyond the end leaves a gap, which is zeroed because the spare room may
    // hold old bytes. With size 4 and position 10, bytes 4 to 9 are cleared.
    if (FPosition > FSize)
        std::memset(FMemory + FSize, 0, static_cast<size_t>(FPosition - FSize));
    std::memcpy(FMemory + FPosition, Buffer, static_cast<size_t>(Count));
    FPosition = End;
    FSize = std::max(FSize, End);
    return Count;
}

int64_t TMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin)
{
    const int64_t Base = Origin == TSeekOrigin::soBeginning ? 0
                       : Origin == TSeekOrigin::soCurrent   ? FPosition
                                                            : FSize;
    // The result is not range-checked; Read and Write deal with positions outside the content.
    FPosition = Base + Offset;
    return FPosition;
}

void TMemoryStream::SetSize(int64_t NewSize)
{
    if (NewSize < 0)
        throw EOutOfMemory();
    // After this call only FSize changes when shrinking, so the capacity stays for later writes.
    Reserve(NewSize);
    if (NewSize > FSize)
        std::memset(FMemory + FSize, 0, static_cast<size_t>(NewSize - FSize));
    FSize = NewSize;
    if (FPosition > FSize)
        FPosition = FSize;
}

void TMemoryStream::Clear()
{
    std::free(FMemory);
    FMemory = nullptr;
    FSize = FCapacity = FPosition = 0;
}

void TMemoryStream::LoadFromStream(TStream& Stream)
{
    Stream.SetPosition(0);
    const int64_t Count = Stream.GetSize();
    // The size stays 0 until the read has succeeded, so a failed read leaves an empty stream
    // rather than a mix of old and new bytes.
    FSize = FPosition = 0;
    Reserve(Count); // every byte is read over, so nothing is zero-filled
    if (Count != 0)
        Stream.ReadBuffer(FMemory, Count);
    FSize = Count;
}

void TMemoryStream::LoadFromFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmOpenRead | fmShareDenyWrite);
    LoadFromStream(Stream);
}

void TMemoryStream::SaveToStream(TStream& Stream)
{
    // The whole content is written whatever FPosition is, and it lands at the target's current
    // position.
    Stream.WriteBuffer(FMemory, FSize);
}

void TMemoryStream::SaveToFile(const std::string& FileName)
{
    TFileStream Stream(FileName, fmCreate);
    SaveToStream(Stream);
}
