// Services the application windows share: the child-window messages with which
// the main window treats every document window alike, and three file utilities.
#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <string>

class QWidget;

// Message numbers of the child-window protocol.
constexpr uint32_t WM_USER = 0x400;
constexpr uint32_t WM_CHILD_ISMODIFIED = WM_USER + 257;     // answer 1 = unsaved changes
constexpr uint32_t WM_CHILD_CLOSE = WM_USER + 258;          // close as the user would
constexpr uint32_t WM_CHILD_SAVE = WM_USER + 259;           // save as the Save button does
constexpr uint32_t WM_CHILD_GETFILENAME = WM_USER + 260;    // LParam: the sender's buffer
constexpr uint32_t WM_CHILD_GETFILENAMELEN = WM_USER + 261; // answer: length of the path

// The size of the buffer that WM_CHILD_GETFILENAME fills at least; a sender
// sizes it from the announced length when the path is longer.
constexpr size_t ChildFileNameBufferSize = 1024;

// One message: number, parameters, and the answer, which starts at 0.
struct TMessage {
    uint32_t Msg = 0;
    uintptr_t WParam = 0;
    intptr_t LParam = 0;
    intptr_t Result = 0;
};

// Mixed into a document window that answers the child-window messages.
// HandleChildMessage is called synchronously by Perform; the default answers 0
// and does nothing, which is what every window that ignores the protocol does.
// Errors raised by a save or close pass through Perform to the sender.
class TChildMessageHandler {
public:
    virtual ~TChildMessageHandler() = default;
    virtual void HandleChildMessage(TMessage& Message) { (void)Message; }

protected:
    // Answers WM_CHILD_GETFILENAMELEN and WM_CHILD_GETFILENAME from the
    // window's path (copied without a terminating NUL); false for any other
    // message.
    static bool AnswerFileNameMessage(TMessage& Message, const std::string& FileName);
};

// Delivers a message to Window at once and answers its result. A window that
// does not implement TChildMessageHandler answers 0; an MDI sub-window passes
// the message to the form it holds.
intptr_t Perform(QWidget* Window, uint32_t Msg, uintptr_t WParam = 0, intptr_t LParam = 0);

// The window that holds Form on screen: its MDI sub-window, or Form itself
// when it stands alone. Closing, restoring and activating go to it.
QWidget* FormWindow(QWidget* Form);

// True exactly when the window answers WM_CHILD_ISMODIFIED with 1.
bool IsChildModified(QWidget* Window);
void CloseChild(QWidget* Window);
void SaveChild(QWidget* Window);
// The window's file path as it was opened; empty when it answers length 0.
void GetChildFileName(QWidget* Window, std::string& Path);

// Called once per block of FileCopy, before the block is written.
using TFileCopyProgress = void (*)(const std::string& Dest, int32_t Done, int32_t Total, int32_t UserData);

// Copies Source onto Dest (replacing it) in blocks of 49,152 bytes and gives
// Dest the last-write time of Source. Raises EInOutError with the system's
// text ("File not found", "File access denied", "Disk full", "I/O error %d"...)
// and "File cannot be copied into itself" when both name the same file (by
// the case-insensitive comparison of names, or being one file on disk). A
// read, write or close that fails midway adds the file and the system's
// reason ("Disk full. <Dest>. No space left on device") and leaves Dest as
// far as it was written.
void FileCopy(const std::string& Source, const std::string& Dest, TFileCopyProgress Progress = nullptr,
              int32_t UserData = 0);

// The size of a regular file (low 32 bits), or -1 when it cannot be opened.
int32_t FileSizeByName(const std::string& FileName);

// Lets the user choose an existing folder, starting at Root (when empty, the
// desktop, or the home folder where there is no desktop folder). True and the
// folder's path (no trailing delimiter except for "/") when one was chosen;
// false and an empty Path otherwise. The keys go back where they were (the
// active window, its active child window and the focus) afterwards.
bool BrowseForFolder(QWidget* Owner, const QString& Title, const QString& Root, QString& Path);

// Stands in for the folder chooser when set (tests answer it this way).
using TBrowseForFolderHook =
    std::function<bool(QWidget* Owner, const QString& Title, const QString& Root, QString& Path)>;
extern TBrowseForFolderHook BrowseForFolderHook;
