#include "windows/uUtils.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "windows/uDialogs.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMdiSubWindow>
#include <QStandardPaths>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

TBrowseForFolderHook BrowseForFolderHook;

bool TChildMessageHandler::AnswerFileNameMessage(TMessage& Message, const std::string& FileName)
{
    switch (Message.Msg) {
    case WM_CHILD_GETFILENAMELEN:
        Message.Result = static_cast<intptr_t>(FileName.size());
        return true;
    case WM_CHILD_GETFILENAME:
        if (Message.LParam != 0)
            std::memcpy(reinterpret_cast<char*>(Message.LParam), FileName.data(), FileName.size());
        return true;
    default:
        return false;
    }
}

intptr_t Perform(QWidget* Window, uint32_t Msg, uintptr_t WParam, intptr_t LParam)
{
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(Window))
        Window = Sub->widget();
    TMessage Message{Msg, WParam, LParam, 0};
    if (auto* Handler = dynamic_cast<TChildMessageHandler*>(Window))
        Handler->HandleChildMessage(Message);
    return Message.Result;
}

QWidget* FormWindow(QWidget* Form)
{
    if (auto* Sub = qobject_cast<QMdiSubWindow*>(Form->parentWidget()))
        return Sub;
    return Form;
}

bool IsChildModified(QWidget* Window)
{
    return Perform(Window, WM_CHILD_ISMODIFIED) == 1;
}

void CloseChild(QWidget* Window)
{
    Perform(Window, WM_CHILD_CLOSE);
}

void SaveChild(QWidget* Window)
{
    Perform(Window, WM_CHILD_SAVE);
}

void GetChildFileName(QWidget* Window, std::string& Path)
{
    const intptr_t Length = Perform(Window, WM_CHILD_GETFILENAMELEN);
    Path.clear();
    if (Length <= 0)
        return;
    // Sized from the announced length as well, so a long path is neither cut
    // nor written past the buffer.
    std::vector<char> Buffer(std::max(ChildFileNameBufferSize, static_cast<size_t>(Length)), '\0');
    Perform(Window, WM_CHILD_GETFILENAME, 0, reinterpret_cast<intptr_t>(Buffer.data()));
    Path.assign(Buffer.data(), static_cast<size_t>(Length));
}

namespace {

constexpr int64_t CopyBlockSize = 49152;

// The platform's text for a system error code.
std::string InOutErrorText(int Code)
{
    switch (Code) {
    case ENOENT:
        return "File not found";
    case ENOTDIR:
    case ENAMETOOLONG:
    case EINVAL:
        return "Invalid filename";
    case EMFILE:
    case ENFILE:
        return "Too many open files";
    case EACCES:
    case EPERM:
    case EISDIR:
    case EROFS:
    case ETXTBSY:
        return "File access denied";
    case ENOSPC:
    case EDQUOT:
        return "Disk full";
    default:
        return Format("I/O error %d", Code);
    }
}

[[noreturn]] void RaiseInOutError(int Code)
{
    throw EInOutError(InOutErrorText(Code));
}

// A read, write or close that failed midway names the file and the system's
// reason after the platform's text, as the streams do.
[[noreturn]] void RaiseInOutError(const std::string& Text, const std::string& FileName,
                                  const std::string& Reason)
{
    throw EInOutError(Text + ". " + FileName + ". " + Reason);
}

[[noreturn]] void RaiseInOutError(int Code, const std::string& FileName)
{
    RaiseInOutError(InOutErrorText(Code), FileName, SysErrorMessage(Code));
}

// A descriptor that is closed on every way out; Close() reports a failure.
class TFileHandle {
public:
    TFileHandle(int Handle, std::string FileName) : FHandle(Handle), FFileName(std::move(FileName)) {}
    ~TFileHandle()
    {
        if (FHandle >= 0)
            ::close(FHandle);
    }
    TFileHandle(const TFileHandle&) = delete;
    TFileHandle& operator=(const TFileHandle&) = delete;

    int Get() const { return FHandle; }
    const std::string& FileName() const { return FFileName; }
    void Close()
    {
        const int Handle = FHandle;
        FHandle = -1;
        if (::close(Handle) != 0)
            RaiseInOutError(errno, FFileName);
    }

private:
    int FHandle;
    std::string FFileName;
};

int OpenOrRaise(const std::string& FileName, int Flags)
{
    const int Handle = ::open(FileName.c_str(), Flags | O_CLOEXEC, 0666);
    if (Handle < 0)
        RaiseInOutError(errno);
    return Handle;
}

// Reads until Count bytes arrived or the file ends, so a short count always
// means the end of the file.
int64_t ReadBlock(const TFileHandle& File, char* Buffer, int64_t Count)
{
    int64_t Done = 0;
    while (Done < Count) {
        const ssize_t N = ::read(File.Get(), Buffer + Done, static_cast<size_t>(Count - Done));
        if (N < 0) {
            if (errno == EINTR)
                continue;
            RaiseInOutError(errno, File.FileName());
        }
        if (N == 0)
            break;
        Done += N;
    }
    return Done;
}

void WriteBlock(const TFileHandle& File, const char* Buffer, int64_t Count)
{
    int64_t Done = 0;
    while (Done < Count) {
        const ssize_t N = ::write(File.Get(), Buffer + Done, static_cast<size_t>(Count - Done));
        if (N < 0) {
            if (errno == EINTR)
                continue;
            RaiseInOutError(errno, File.FileName());
        }
        if (N == 0)
            RaiseInOutError("Disk full", File.FileName(), "Nothing more could be written");
        Done += N;
    }
}

} // namespace

void FileCopy(const std::string& Source, const std::string& Dest, TFileCopyProgress Progress,
              int32_t UserData)
{
    static const char* const IntoItself = "File cannot be copied into itself";
    if (AnsiSameText(Source, Dest))
        throw EInOutError(IntoItself);

    // Reading is all a copy needs, so a read-only source copies too.
    TFileHandle In(OpenOrRaise(Source, O_RDONLY), Source);
    struct stat SourceStat {};
    if (::fstat(In.Get(), &SourceStat) != 0)
        RaiseInOutError(errno);

    // Another spelling of the same file (a link, "./name") must not be
    // truncated before it is read: look before emptying.
    TFileHandle Out(OpenOrRaise(Dest, O_RDWR | O_CREAT), Dest);
    struct stat DestStat {};
    if (::fstat(Out.Get(), &DestStat) != 0)
        RaiseInOutError(errno);
    if (DestStat.st_dev == SourceStat.st_dev && DestStat.st_ino == SourceStat.st_ino)
        throw EInOutError(IntoItself);
    if (S_ISREG(DestStat.st_mode) && ::ftruncate(Out.Get(), 0) != 0)
        RaiseInOutError(errno);

    const auto Total = static_cast<int32_t>(SourceStat.st_size);
    std::vector<char> Buffer(CopyBlockSize);
    int64_t Done = 0;
    for (;;) {
        const int64_t N = ReadBlock(In, Buffer.data(), CopyBlockSize);
        Done += N;
        if (Progress)
            Progress(Dest, static_cast<int32_t>(Done), Total, UserData);
        WriteBlock(Out, Buffer.data(), N);
        if (N < CopyBlockSize)
            break;
    }

    std::error_code Ignored;
    const auto Stamp = std::filesystem::last_write_time(Source, Ignored);
    if (!Ignored)
        std::filesystem::last_write_time(Dest, Stamp, Ignored);

    Out.Close();
    In.Close();
}

int32_t FileSizeByName(const std::string& FileName)
{
    const int Handle = ::open(FileName.c_str(), O_RDONLY | O_CLOEXEC);
    if (Handle < 0)
        return -1;
    TFileHandle File(Handle, FileName);
    struct stat Stat {};
    if (::fstat(Handle, &Stat) != 0 || !S_ISREG(Stat.st_mode))
        return -1;
    return static_cast<int32_t>(static_cast<uint32_t>(Stat.st_size));
}

namespace {

// The desktop folder, or the home folder where there is no desktop folder: the
// chooser would start in the home folder anyway, with the missing folder's
// name typed in as the choice.
QString DesktopFolder()
{
    const QString Desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    return QFileInfo(Desktop).isDir() ? Desktop : QDir::homePath();
}

} // namespace

bool BrowseForFolder(QWidget* Owner, const QString& Title, const QString& Root, QString& Path)
{
    Path.clear();
    bool Chosen = false;
    {
        // The keys go back where they were when the chooser closes.
        const TKeysKeeper Keys(Owner);
        if (BrowseForFolderHook) {
            Chosen = BrowseForFolderHook(Owner, Title, Root, Path);
        } else {
            Path = QFileDialog::getExistingDirectory(Owner, Title, Root.isEmpty() ? DesktopFolder() : Root,
                                                     QFileDialog::ShowDirsOnly);
            Chosen = !Path.isEmpty();
        }
    }
    if (!Chosen)
        Path.clear();
    return Chosen;
}
