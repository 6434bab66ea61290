/*
 * Tests the window and file helpers in four groups: messages to child windows, FileCopy,
 * FileSizeByName and BrowseForFolder. The message tests talk to a TFakeDocument or to a plain
 * widget that knows nothing of the messages. The file tests work in a temporary folder and compare
 * bytes, times and error texts. The chooser tests replace the dialog through a hook, or arm a
 * timer first and answer the real dialog from inside its own event loop.
 */
#include "windows/uUtils.h"

#include "tests/common/TestUtils.h"
#include "tests/windows/DialogAnswers.h"
#include "tests/windows/FakeDocument.h"

#include "gamefiles/uErrors.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

TEST(ChildMessages, AnswersOfWindowsThatIgnoreTheProtocolAreZero)
{
    // A plain editor has no handler for the child messages, so the result stays at zero and each
    // helper must read that as "no": not modified, no name, nothing closed.
    QPlainTextEdit Plain;
    EXPECT_EQ(Perform(&Plain, WM_CHILD_ISMODIFIED), 0);
    EXPECT_EQ(Perform(&Plain, WM_CHILD_GETFILENAMELEN), 0);
    EXPECT_FALSE(IsChildModified(&Plain));
    Plain.show();
    CloseChild(&Plain);
    SaveChild(&Plain);
    EXPECT_TRUE(Plain.isVisible());
    // Starts filled to show that the helper clears the string even when the window gives no name.
    std::string Path = "stale";
    GetChildFileName(&Plain, Path);
    EXPECT_EQ(Path, "");
    EXPECT_EQ(Perform(nullptr, WM_CHILD_ISMODIFIED), 0);
}

TEST(ChildMessages, OnlyAnAnswerOfOneCountsAsModified)
{
    // The first pair fixes the element type, so the others can be bare braces. Answers such as 2
    // and -1 are non-zero yet must not count as modified.
    for (const auto& [Answer, Modified] : {std::pair{0, false}, {1, true}, {2, false}, {-1, false}}) {
        TFakeDocument Doc("a.lod", Answer);
        EXPECT_EQ(IsChildModified(&Doc), Modified) << "answer " << Answer;
    }
}

TEST(ChildMessages, FileNameTravelsWithItsLengthAndBytes)
{
    const std::string Long = "/data/" + std::string(1500, 'x') + ".lod"; // past the 1024-byte buffer
    // The second path holds the single bytes E9, which are not valid UTF-8 here, so the name must
    // pass as raw bytes. The long one has 6 + 1500 + 4 = 1510 bytes.
    for (const std::string& Path :
         {std::string("/games/Data/Gamedata.LOD"), std::string("/d/\xE9t\xE9.snd"), Long}) {
        TFakeDocument Doc(Path, 1);
        std::string Got;
        GetChildFileName(&Doc, Got);
        EXPECT_EQ(Got, Path);
    }
}

TEST(ChildMessages, EmptyPathSendsOnlyTheLengthMessage)
{
    TFakeDocument Doc("", 1);
    std::string Got = "old";
    GetChildFileName(&Doc, Got);
    EXPECT_EQ(Got, "");
    // A length of zero ends the exchange: the message that would fetch the bytes is never sent.
    EXPECT_EQ(Doc.Messages, std::vector<uint32_t>{WM_CHILD_GETFILENAMELEN});
}

TEST(ChildMessages, SubWindowPassesMessagesToItsFormAndErrorsReachTheSender)
{
    QMdiArea Area;
    std::vector<std::string> Log;
    auto* Doc = new TFakeDocument("x.vid", 1, &Log);
    QMdiSubWindow* Sub = Area.addSubWindow(Doc);
    // The sub-window is no handler itself; the answer comes from the form inside it.
    EXPECT_TRUE(IsChildModified(Sub));
    SaveChild(Sub);
    EXPECT_EQ(Log, std::vector<std::string>{"save x.vid"});
    Doc->FailSave = true;
    // The exception thrown in the handler must come out of SaveChild, so that a caller can stop
    // when a document was not saved.
    EXPECT_THROW(SaveChild(Doc), EInOutError);
}

namespace {

struct TCopyCall {
    std::string Dest;
    int32_t Done, Total, UserData;
};
// RecordCopy has no state of its own, so its calls collect here; each case must clear the list
// before it copies.
std::vector<TCopyCall> CopyCalls;

void RecordCopy(const std::string& Dest, int32_t Done, int32_t Total, int32_t UserData)
{
    CopyCalls.push_back({Dest, Done, Total, UserData});
}

// Test data in which shifted or repeated blocks show up. With I * 7 alone the bytes repeat every
// 256, and 49152 is a multiple of 256, so two blocks would look alike. The I / 251 term breaks
// that: byte 0 is 0, while byte 49152 is 195.
TBytes Pattern(size_t Size)
{
    TBytes Bytes(Size);
    for (size_t I = 0; I < Size; ++I)
        Bytes[I] = static_cast<uint8_t>(I * 7 + I / 251);
    return Bytes;
}

// Gives the error text of a failed copy, or "no error". Exceptions of other types pass through and
// fail the test.
std::string CopyError(const std::string& Source, const std::string& Dest)
{
    try {
        FileCopy(Source, Dest);
    } catch (const EInOutError& Error) {
        return Error.what();
    }
    return "no error";
}

} // namespace

TEST(FileCopy, CopiesInBlocksReportingEachBeforeItIsWritten)
{
    struct TCase {
        size_t Size;
        std::vector<int32_t> Reports;
    };
    // Blocks are 49152 bytes, and a block that is not full ends the copy. So 100000 bytes report
    // 49152, 98304 and 100000, the last block holding 1696. An exact 49152 needs one more, empty
    // block, which reports the same total again, and an empty file still reports once.
    const TCase Cases[] = {
        {0, {0}},
        {10, {10}},
        {49152, {49152, 49152}},
        {100000, {49152, 98304, 100000}},
    };
    for (const TCase& Case : Cases) {
        TTestDir Dir;
        WriteFileBytes(Dir / "src.bin", Pattern(Case.Size));
        CopyCalls.clear();
        FileCopy(Dir / "src.bin", Dir / "dst.bin", RecordCopy, 42);
        EXPECT_EQ(ReadFileBytes(Dir / "dst.bin"), Pattern(Case.Size)) << Case.Size;
        // Asserted rather than expected, because the loop below indexes Reports by the number of
        // calls.
        ASSERT_EQ(CopyCalls.size(), Case.Reports.size()) << Case.Size;
        for (size_t I = 0; I < CopyCalls.size(); ++I) {
            EXPECT_EQ(CopyCalls[I].Dest, Dir / "dst.bin");
            EXPECT_EQ(CopyCalls[I].Done, Case.Reports[I]);
            EXPECT_EQ(CopyCalls[I].Total, static_cast<int32_t>(Case.Size));
            EXPECT_EQ(CopyCalls[I].UserData, 42);
        }
    }
}

TEST(FileCopy, KeepsTheTimeStampAndReplacesAnExistingDest)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "src.bin", BytesOf("new"));
    // Longer than the new content, so a copy that failed to cut the old file would leave a tail
    // behind.
    WriteFileBytes(Dir / "dst.bin", BytesOf("a much longer old content"));
    // Fifty hours back, so that the time of the copy itself cannot pass for the source's stamp.
    const auto Stamp = fs::file_time_type::clock::now() - std::chrono::hours(50);
    fs::last_write_time(Dir / "src.bin", Stamp);
    FileCopy(Dir / "src.bin", Dir / "dst.bin");
    EXPECT_EQ(ReadFileBytes(Dir / "dst.bin"), BytesOf("new"));
    EXPECT_EQ(fs::last_write_time(Dir / "dst.bin"), Stamp);
}

TEST(FileCopy, ReadOnlySourceCopies)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "src.bin", BytesOf("data"));
    // Replaces all permissions by read for the owner: the copy may not ask for write access to its
    // source.
    fs::permissions(Dir / "src.bin", fs::perms::owner_read, fs::perm_options::replace);
    FileCopy(Dir / "src.bin", Dir / "dst.bin");
    EXPECT_EQ(ReadFileBytes(Dir / "dst.bin"), BytesOf("data"));
}

TEST(FileCopy, RefusesToCopyAFileIntoItself)
{
    TTestDir Dir;
    fs::create_directory(Dir / "Data");
    WriteFileBytes(Dir / "Data/Sound.WAV", BytesOf("riff"));
    // Three other names for one file: different letter case, a "./" in the path, and a symbolic
    // link. Comparing the two strings would miss each of them.
    for (const std::string& Dest : {Dir / "data/sound.wav", Dir / "Data/./Sound.WAV", Dir / "link.wav"}) {
        if (Dest == Dir / "link.wav")
            fs::create_symlink(Dir / "Data/Sound.WAV", Dest);
        EXPECT_EQ(CopyError(Dir / "Data/Sound.WAV", Dest), "File cannot be copied into itself") << Dest;
        // Opening the destination for writing would already have emptied the source, so the
        // refusal has to come first.
        EXPECT_EQ(ReadFileBytes(Dir / "Data/Sound.WAV"), BytesOf("riff"));
    }
}

TEST(FileCopy, FailuresRaiseThePlatformTexts)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "src.bin", BytesOf("x"));
    fs::create_directory(Dir / "locked");
    // Without write permission on the folder no new file can be created in it.
    fs::permissions(Dir / "locked", fs::perms::owner_read | fs::perms::owner_exec, fs::perm_options::replace);

    EXPECT_EQ(CopyError(Dir / "missing.bin", Dir / "dst.bin"), "File not found");
    // The source is opened before the destination is created, so a missing source leaves no empty
    // file behind.
    EXPECT_FALSE(fs::exists(Dir / "dst.bin"));
    EXPECT_EQ(CopyError(Dir / "src.bin", Dir / "nofolder/dst.bin"), "File not found");
    if (::geteuid() != 0) { // root writes anywhere
        EXPECT_EQ(CopyError(Dir / "src.bin", Dir / "locked/dst.bin"), "File access denied");
    }
    EXPECT_EQ(CopyError(Dir / "src.bin", Dir.Path()), "File access denied");
    // A read or write that fails midway also names the file and the reason.
    EXPECT_EQ(CopyError(Dir / "locked", Dir / "dst.bin"),
              "File access denied. " + Dir / "locked" + ". Is a directory");
    // On Linux this device accepts being opened but refuses written data for lack of space, which
    // reaches the write error without filling a disk.
    if (fs::exists("/dev/full")) {
        EXPECT_EQ(CopyError(Dir / "src.bin", "/dev/full"), "Disk full. /dev/full. No space left on device");
    }
}

TEST(FileSizeByName, SizeOrMinusOne)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "empty", {});
    WriteFileBytes(Dir / "five", BytesOf("12345"));
    // A missing file and an empty one must stay distinct: -1 against 0. A folder counts as no file
    // and gives -1 as well.
    EXPECT_EQ(FileSizeByName(Dir / "missing"), -1);
    EXPECT_EQ(FileSizeByName(Dir / "empty"), 0);
    EXPECT_EQ(FileSizeByName(Dir / "five"), 5);
    EXPECT_EQ(FileSizeByName(Dir.Path()), -1);
}

TEST(BrowseForFolder, HookAnswersAndTheEmptyPathMeansCancelled)
{
    QString SeenTitle, SeenRoot;
    // Writes a path even when it answers false, so the cancelled call below proves that
    // BrowseForFolder itself empties the result.
    BrowseForFolderHook = [&](QWidget*, const QString& Title, const QString& Root, QString& Path) {
        SeenTitle = Title;
        SeenRoot = Root;
        Path = "/chosen";
        return Root != "cancel";
    };
    QString Path;
    EXPECT_TRUE(BrowseForFolder(nullptr, "Extract to", "/start", Path));
    EXPECT_EQ(Path, "/chosen");
    EXPECT_EQ(SeenTitle, "Extract to");
    EXPECT_EQ(SeenRoot, "/start");
    EXPECT_FALSE(BrowseForFolder(nullptr, "Extract to", "cancel", Path));
    EXPECT_EQ(Path, "");
    BrowseForFolderHook = nullptr;
}

TEST(BrowseForFolder, RealChooserCancelledLeavesTheOwnerActive)
{
    TTestDir Dir;
    QWidget Owner;
    Owner.show();
    Owner.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Owner));
    QString Title;
    // Armed before the call because BrowseForFolder blocks; the timer fires from the dialog's
    // event loop once that runs.
    QTimer::singleShot(0, [&] {
        auto* Dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        Title = Dialog->windowTitle();
        EXPECT_EQ(Dialog->fileMode(), QFileDialog::Directory);
        Dialog->reject();
    });
    QString Path = "x";
    EXPECT_FALSE(BrowseForFolder(&Owner, "Choose a folder", QString::fromStdString(Dir.Path()), Path));
    EXPECT_EQ(Path, "");
    EXPECT_EQ(Title, "Choose a folder");
    // The window system hands activation back in its own time, hence the wait.
    EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Owner; }));
}

// Without a root the chooser starts on the desktop; where the home folder has
// no desktop folder it starts in the home folder instead, with no name typed,
// so that Enter at once chooses the folder shown.
TEST(BrowseForFolder, EnterChoosesTheFolderItStartsIn)
{
    TTestDir Home;
    const QByteArray SavedHome = qgetenv("HOME");
    const QByteArray SavedConfig = qgetenv("XDG_CONFIG_HOME");
    const bool HadConfig = qEnvironmentVariableIsSet("XDG_CONFIG_HOME");
    // Puts the environment back on every way out, including a failed assertion. Being declared
    // after Home, it runs before the temporary folder goes. A configuration variable that was not
    // set before is left unset rather than set to empty.
    struct TRestore {
        std::function<void()> Run;
        ~TRestore() { Run(); }
    } Restore{[&] {
        qputenv("HOME", SavedHome);
        if (HadConfig)
            qputenv("XDG_CONFIG_HOME", SavedConfig);
    }};
    const QString HomePath = QDir::cleanPath(QString::fromStdString(Home.Path()));
    qputenv("HOME", HomePath.toLocal8Bit());
    qunsetenv("XDG_CONFIG_HOME"); // the desktop folder is the one in the home folder

    // The order matters: the desktop folder made in the second round stays, so the round without
    // it has to come first.
    for (const bool WithDesktop : {false, true}) {
        SCOPED_TRACE(WithDesktop ? "with a desktop folder" : "without a desktop folder");
        if (WithDesktop)
            fs::create_directory(Home / "Desktop");
        const QString Expected = WithDesktop ? HomePath + "/Desktop" : HomePath;
        // Typed starts as "?" so that the empty text expected below must really have been read
        // from the dialog.
        QString Shown, Typed = "?", Warned;
        WhenModal<QFileDialog>([&](QFileDialog* Dialog) {
            Shown = Dialog->directory().absolutePath();
            auto* Edit = Dialog->findChild<QLineEdit*>("fileNameEdit");
            ASSERT_NE(Edit, nullptr);
            Typed = Edit->text();
            // A chooser that cannot take the answer says so in a box of its
            // own: that is closed, then the chooser, and the test goes on.
            QTimer Boxes;
            // The warning box would run its own event loop inside the key press below, so a timer
            // already running has to close it.
            QObject::connect(&Boxes, &QTimer::timeout, [&] {
                if (auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                    Warned = Box->text();
                    Box->reject();
                }
            });
            Boxes.start(10);
            QTest::keyClick(Edit, Qt::Key_Return);
            Boxes.stop();
            if (Dialog->isVisible())
                Dialog->reject();
        });
        QString Path;
        EXPECT_TRUE(BrowseForFolder(nullptr, "Selecr folder:", QString(), Path));
        // Returned path and starting folder are both compared with Expected: Enter must choose the
        // folder shown, not one below it or its parent.
        EXPECT_EQ(Path.toStdString(), Expected.toStdString());
        EXPECT_EQ(Shown.toStdString(), Expected.toStdString());
        EXPECT_EQ(Typed.toStdString(), "");
        EXPECT_EQ(Warned.toStdString(), "");
    }
}
