// The main window: start-up, actions and menus, opening documents by their
// names, reusing windows, plain-text windows and the closing pass.
#include "windows/ufrmMain.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uFiles.h"
#include "tests/common/TestUtils.h"
#include "tests/gamefiles/ArchiveFixtures.h"
#include "tests/windows/ArchiveWindowSupport.h"
#include "windows/uApplication.h"
#include "windows/uTempFolder.h"
#include "windows/ufrmChildHiScore.h"
#include "windows/ufrmChildPCXImage.h"
#include "windows/ufrmChildWindow.h"
#include "windows/ufrmChildWindowFiles.h"
#include "windows/ufrmProgress.h"
#include "windows/ufrmSaveDialog.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QScreen>
#include <QStatusBar>
#include <QTest>
#include <QSignalSpy>
#include <QTimer>
#include <QToolBar>

#include <gtest/gtest.h>

#include <filesystem>

namespace {

// Checks the main window by driving it as a user would, through actions, keys and document paths,
// and then reading back its sub-windows, action states and FChildren. The fixture gives each test
// a fresh directory and a shown TfrmMain rooted in it. Tests that meet a modal dialog queue the
// answer first, because the call that opens the dialog does not return until it is closed. Tests
// that need the folder prepared before start-up, or that examine destruction itself, build their
// own TfrmMain or temp folder lock instead of using the fixture.
class MainWindow : public ::testing::Test {
protected:
    // A failed wait is fatal here, so googletest skips the test body but still runs TearDown.
    void SetUp() override
    {
        Main = std::make_unique<TfrmMain>(Dir.Path());
        Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
    }
    // subWindowList returns its list by value, so deleting windows does not disturb the loop.
    // Deleting skips the close event, and with it the dialog that a modified archive would open.
    // The main window goes here too, while Dir still exists.
    void TearDown() override
    {
        // Windows still open go without questions, as at the end of the program.
        for (QMdiSubWindow* Sub : Main->MdiArea->subWindowList())
            delete Sub;
        Main.reset();
    }

    // Without an argument subWindowList gives creation order, so callers can compare the titles
    // with the order in which they opened the windows.
    QStringList SubWindowTitles() const
    {
        QStringList Titles;
        for (QMdiSubWindow* Sub : Main->MdiArea->subWindowList())
            Titles << Sub->widget()->windowTitle();
        return Titles;
    }

    // Declared before Main because SetUp passes its path to the window, and because members are
    // destroyed in reverse order.
    TTestDir Dir;
    std::unique_ptr<TfrmMain> Main;
};

} // namespace

// Lays out the remains of an earlier run (a stray file and a nested folder holding a file), then
// follows three locks on the same folder: the first finds it free, the second overlaps the first,
// and the third comes after both are gone.
TEST(TempFolder, StartUpEmptiesTempUnlessAnotherCopyUsesIt)
{
    TTestDir Dir;
    const std::string Temp = Dir / "Temp/";
    std::filesystem::create_directories(Temp + "45000.5/sub");
    WriteFileBytes(Temp + "45000.inf", BytesOf("x"));
    WriteFileBytes(Temp + "45000.5/a.txt", BytesOf("data"));
    // One leftover is read-only, so emptying has to get past that as well.
    std::filesystem::permissions(Temp + "45000.5/a.txt", std::filesystem::perms::owner_read);
    {
        // The enclosing block sets the lifetimes: First and Second are both destroyed at its end,
        // before Third is made.
        TTempFolderLock First(Temp);
        EXPECT_TRUE(First.Emptied());
        EXPECT_TRUE(std::filesystem::is_directory(Temp));
        EXPECT_TRUE(std::filesystem::is_empty(Temp));

        // A second copy starting meanwhile leaves the first one's folders alone.
        std::filesystem::create_directories(Temp + "45001.25");
        // First is still alive here, so this lock must report that it emptied nothing, and
        // 45001.25 must survive.
        TTempFolderLock Second(Temp);
        EXPECT_FALSE(Second.Emptied());
        EXPECT_TRUE(std::filesystem::is_directory(Temp + "45001.25"));
    }
    // Once no copy runs, the next start-up empties it again.
    TTempFolderLock Third(Temp);
    EXPECT_TRUE(Third.Emptied());
    EXPECT_TRUE(std::filesystem::is_empty(Temp));
}

// The lock's constructor makes the folder with its missing parents. ForceTempFolder accepts a
// folder that already exists, makes it again if it vanished meanwhile, and throws EInOutError when
// it cannot.
TEST(TempFolder, MissingFolderIsCreatedAndAnUncreatableOneIsNamed)
{
    TTestDir Dir;
    TTempFolderLock Created(Dir / "deep/Temp/");
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "deep/Temp"));
    EXPECT_NO_THROW(ForceTempFolder(Dir / "deep/Temp/"));
    // This call throws on a folder that is not empty, so the step also relies on the lock keeping
    // no file of its own inside Temp.
    std::filesystem::remove(Dir / "deep/Temp");
    EXPECT_NO_THROW(ForceTempFolder(Dir / "deep/Temp/"));
    EXPECT_TRUE(std::filesystem::is_directory(Dir / "deep/Temp"));

    // A regular file in the place of the parent directory makes every path below it impossible to
    // create.
    WriteFileBytes(Dir / "file", BytesOf("not a folder"));
    // The constructor must not throw here: the failure comes out only at the ForceTempFolder call
    // below.
    TTempFolderLock Blocked(Dir / "file/Temp/");
    try {
        ForceTempFolder(Dir / "file/Temp/");
        // FAIL returns from the test without throwing, so the handler below does not catch it.
        FAIL() << "a folder that cannot be made must be reported";
    } catch (const EInOutError& E) {
        EXPECT_NE(std::string(E.what()).find(Dir / "file/Temp/"), std::string::npos) << E.what();
    }
}

// Compares each action with one table row, in the state before any document is open. Visible and
// enabled are separate: actClose is shown but disabled, while FileNew1 is hidden although Ctrl+N
// still makes windows, as the numbering test shows.
TEST_F(MainWindow, ActionsCarryTheirCaptionsShortCutsAndHints)
{
    struct TRow {
        QAction* Action;
        const char* Caption;
        QKeySequence Shortcut;
        const char* ToolTip;
        const char* StatusTip;
        bool Visible;
    } Rows[] = {
        {Main->FileNew1, "&New", QKeySequence("Ctrl+N"), "New", "Create a new file", false},
        {Main->FileOpen1, "&Open", QKeySequence("Ctrl+O"), "Open", "Open a file", true},
        {Main->FileSave1, "&Save", QKeySequence("Ctrl+S"), "Save", "Save current file", false},
        {Main->FileSaveAs1, "Save &As...", {}, "Save As", "Save current file with different name", false},
        {Main->actClose, "&Close", {}, "Close", "Close current file", true},
        {Main->actCloseAll, "Close All", {}, "Close All", "Close all openned files", true},
        {Main->FileExit1, "E&xit", {}, "Exit", "Exit application", true},
        {Main->EditCut1, "Cu&t", QKeySequence("Ctrl+X"), "Cut",
         "Cuts the selection and puts it on the Clipboard", true},
        {Main->EditCopy1, "&Copy", QKeySequence("Ctrl+C"), "Copy",
         "Copies the selection and puts it on the Clipboard", true},
        {Main->EditPaste1, "&Paste", QKeySequence("Ctrl+V"), "Paste", "Inserts Clipboard contents", true},
        {Main->WindowCascade1, "&Cascade", {}, "Cascade", "Cascade", true},
        {Main->WindowTileHorizontal1,
         "Tile &Horizontally",
         {},
         "Tile Horizontally",
         "Tile Horizontally",
         true},
        {Main->WindowTileVertical1, "Tile &Vertically", {}, "Tile Vertically", "Tile Vertically", true},
        {Main->WindowMinimizeAll1, "&Minimize All", {}, "Minimize All", "Minimize All", true},
        {Main->WindowArrangeAll1, "&Arrange All", {}, "Arrange All", "Arrange All", true},
        {Main->actAbout, "&About...", QKeySequence("Ctrl+F1"), "About",
         "Displays program information, version number, and copyright", true},
    };
    // The caption goes into the trace, so a failed expectation names the row it belongs to.
    for (const TRow& Row : Rows) {
        SCOPED_TRACE(Row.Caption);
        EXPECT_EQ(Row.Action->text(), Row.Caption);
        EXPECT_EQ(Row.Action->shortcut(), Row.Shortcut);
        EXPECT_EQ(Row.Action->toolTip(), Row.ToolTip);
        EXPECT_EQ(Row.Action->statusTip(), Row.StatusTip);
        EXPECT_EQ(Row.Action->isVisible(), Row.Visible);
    }
    // With no child window there is nothing to save, close or arrange, so these actions start
    // disabled.
    EXPECT_EQ(Main->windowTitle(), "Palewright");
    EXPECT_FALSE(Main->FileSave1->isEnabled());
    EXPECT_FALSE(Main->actCloseAll->isEnabled());
    EXPECT_FALSE(Main->actClose->isEnabled());
    EXPECT_FALSE(Main->WindowCascade1->isEnabled());
}

// actions() also lists hidden items, which is why New, Save and Save As appear in the expected
// lists although they are not visible at start. A separator is written as "-" so that its position
// is compared too.
TEST_F(MainWindow, MenusAndToolBarStandInTheirOrder)
{
    QStringList Menus;
    for (QAction* Menu : Main->menuBar()->actions())
        Menus << Menu->text();
    EXPECT_EQ(Menus, QStringList({"&File", "&Edit", "&Window", "&Help"}));

    QStringList File;
    for (QAction* Item : Main->menuBar()->actions().first()->menu()->actions())
        File << (Item->isSeparator() ? "-" : Item->text());
    EXPECT_EQ(File, QStringList(
                        {"&New", "&Open", "&Save", "Save &As...", "-", "&Close", "Close All", "-", "E&xit"}));

    QStringList Tools;
    for (QAction* Item : Main->ToolBar2->actions())
        Tools << (Item->isSeparator() ? "-" : Item->text());
    EXPECT_EQ(Tools, QStringList({"&New", "&Open", "&Save", "-", "Cu&t", "&Copy", "&Paste", "-", "&Cascade",
                                  "Tile &Horizontally", "Tile &Vertically"}));
    EXPECT_EQ(Main->ToolBar2->height(), 30);
    for (QAction* Item : Main->ToolBar2->actions())
        if (!Item->isSeparator()) {
            EXPECT_FALSE(Item->icon().isNull()) << Item->text().toStdString();
        }
}

// 400 x 370 is the outer size, frame included (the offscreen platform draws a
// frame of its own), and the window is centred by it.
TEST_F(MainWindow, FirstShowIsCentredAt400By370)
{
    const QRect Screen = QGuiApplication::primaryScreen()->geometry();
    // The frame's size may settle only after the window is exposed, so this polls instead of
    // reading it once.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main->frameGeometry().size() == QSize(400, 370); }))
        << Main->frameGeometry().width() << "x" << Main->frameGeometry().height();
    // x() and y() give the corner of the frame, which matches the outer size. On a screen 1000
    // wide x is (1000 - 400) / 2 = 300; on one 320 wide the result would be -40 and is held at 0.
    EXPECT_EQ(Main->x(), std::max(0, (Screen.width() - 400) / 2));
    EXPECT_EQ(Main->y(), std::max(0, (Screen.height() - 370) / 2));
}

TEST_F(MainWindow, OpenDialogStartsOnAllSupportedWithTheFiveFilters)
{
    const QStringList Filters = Main->OpenDialog->nameFilters();
    ASSERT_EQ(Filters.size(), 5);
    // Here the description has a parenthesis of its own, and the opening one at the end starts the
    // pattern group that Qt reads. Both must be present.
    EXPECT_TRUE(Filters[0].startsWith("Data (*.lod;*.snd;*.vid) ("));
    EXPECT_TRUE(Filters[3].startsWith("All supported ("));
    EXPECT_TRUE(Main->OpenDialog->selectedNameFilter().startsWith("All supported"));

    // The dialog shows each description exactly as written, also those that
    // end in a parenthesis of their own.
    auto* Types = Main->OpenDialog->findChild<QComboBox*>("fileTypeCombo");
    ASSERT_NE(Types, nullptr);
    QStringList Shown;
    for (int I = 0; I < Types->count(); ++I)
        Shown << Types->itemText(I);
    // Joined into one string, so a single comparison covers the texts, their number and their
    // order.
    EXPECT_EQ(Shown.join('|').toStdString(),
              "Data (*.lod;*.snd;*.vid)|Graphics (*.pcx)|HiScore (hiscore.dat)|"
              "All supported|All files (*.*)");
    EXPECT_EQ(Types->currentText(), "All supported");
}

// The choice ignores letter case and goes by the last extension, so backup.pcx.lod is an archive.
// The score table needs the whole name: notes.dat and hiscore.dat.bak are both turned down with a
// message box and no window.
TEST_F(MainWindow, DocumentKindAndCaptionFollowTheFileName)
{
    struct TCase {
        const char* Name;
        const char* Kind; // class of the window made, "" for none
    } Cases[] = {
        {"Hiscore.Dat", "TfrmMDIHiScore"},
        {"Pictures.PCX", "TfrmChildPCXImage"},
        {"sounds.Snd", "TfrmMDIChildFiles"},
        {"movies.vid", "TfrmMDIChildFiles"},
        {"data.LOD", "TfrmMDIChildFiles"},
        {"backup.pcx.lod", "TfrmMDIChildFiles"},
        {"notes.dat", ""},
        {"hiscore.dat.bak", ""},
        {"README", ""},
    };
    for (const TCase& Case : Cases) {
        SCOPED_TRACE(Case.Name);
        // Windows pile up from case to case, so each case is measured against the count just
        // before it.
        const int Before = int(Main->MdiArea->subWindowList().size());
        QString Message;
        if (*Case.Kind == '\0') {
            // Queued before OpenDocument, since the message box runs its own event loop inside
            // that call and the timer fires there. Without the click the call would never return.
            QTimer::singleShot(0, [&Message] {
                auto* Box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                ASSERT_NE(Box, nullptr);
                Message = Box->windowTitle() + "|" + Box->text();
                Box->button(QMessageBox::Ok)->click();
            });
        }
        try {
            Main->OpenDocument(Dir / Case.Name); // none of the files exists
        } catch (const Exception&) {
            // a failed load leaves the window open
        }
        const QList<QMdiSubWindow*> Windows = Main->MdiArea->subWindowList();
        if (*Case.Kind == '\0') {
            // Message is filled by the timer's handler, so this also proves that the box appeared.
            EXPECT_EQ(Message, ApplicationTitle() + "|Not implement");
            EXPECT_EQ(Windows.size(), Before);
            continue;
        }
        // The window must be there even when the load threw, because it is made before its file is
        // read.
        ASSERT_EQ(Windows.size(), Before + 1);
        QWidget* Form = Windows.last()->widget();
        EXPECT_STREQ(Form->metaObject()->className(), Case.Kind);
        // The caption is the bare file name in lower case, without the directory: Hiscore.Dat
        // becomes hiscore.dat.
        EXPECT_EQ(Form->windowTitle(), QString(Case.Name).toLower());
    }
    // Only the picture window opened without an error (a missing picture shows
    // empty); the others failed to load and stay out of the list.
    EXPECT_EQ(Main->FChildren.size(), 1);
}

// Looks for an existing window by path before making one, ignoring letter case. The window found
// is restored if minimized and made active.
TEST_F(MainWindow, OpeningAnOpenPathAgainActivatesItsWindow)
{
    const std::string Path = Dir / "Data.lod";
    WriteFileBytes(Path, LodArchive({{"a.txt", BytesOf("hello")}}));
    Main->OpenDocument(Path);
    ASSERT_EQ(Main->FChildren.size(), 1);
    EXPECT_TRUE(Main->actCloseAll->isEnabled());
    // Takes the activation away from the archive, so that the check below shows a real change.
    Main->CreateTextChild("other");
    QMdiSubWindow* Archive = Main->MdiArea->subWindowList().first();
    Archive->showMinimized();

    Main->OpenFiles({QString::fromStdString(Dir / "DATA.LOD")});
    EXPECT_EQ(Main->MdiArea->subWindowList().size(), 2) << "no second window";
    EXPECT_EQ(Main->MdiArea->activeSubWindow(), Archive);
    EXPECT_FALSE(Archive->isMinimized());

    // A window whose load failed is found again instead of retried.
    const std::string Missing = Dir / "missing.snd";
    EXPECT_THROW(Main->OpenDocument(Missing), Exception);
    Main->OpenFiles({QString::fromStdString(Missing)});
    // The archive, the text window and the failed one make three; a second attempt would have
    // added a fourth. FChildren still holds the archive alone, as neither text windows nor failed
    // loads enter it.
    EXPECT_EQ(Main->MdiArea->subWindowList().size(), 3);
    EXPECT_EQ(Main->FChildren.size(), 1);
}

// The number is the count of open child windows plus one, not a running counter. With four open
// and the first closed, three remain, so the next is NONAME4 again and the title occurs twice.
TEST_F(MainWindow, FileNewNumbersByTheCountOfChildWindows)
{
    for (int I = 0; I < 3; ++I)
        QTest::keyClick(Main.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(SubWindowTitles(), QStringList({"NONAME1", "NONAME2", "NONAME3"}));
    QTest::keyClick(Main.get(), Qt::Key_N, Qt::ControlModifier);
    Main->MdiArea->subWindowList().first()->close();
    // Lets the closed window leave the area before the next Ctrl+N counts the windows.
    QApplication::processEvents();
    QTest::keyClick(Main.get(), Qt::Key_N, Qt::ControlModifier);
    EXPECT_EQ(SubWindowTitles(), QStringList({"NONAME2", "NONAME3", "NONAME4", "NONAME4"}));
    EXPECT_TRUE(Main->actClose->isEnabled());
    EXPECT_TRUE(Main->WindowTileVertical1->isEnabled());
}

// Goes by the extension of the last path component, ignoring letter case: the folder 4.txt does
// not turn the README inside it into a text entry. The caption is the full path here, unlike that
// of an opened document.
TEST_F(MainWindow, TextEntriesOpenAsEmptyTextWindows)
{
    struct TCase {
        const char* Path;
        bool Opens;
    } Cases[] = {{"/tmp/Temp/45000.5/readme.TXT", true},
                 {"/tmp/Temp/45000.5/music.wav", false},
                 {"/tmp/Temp/45000.5/README", false},
                 {"/tmp/Temp/4.txt/README", false}};
    for (const TCase& Case : Cases) {
        const qsizetype Before = Main->MdiArea->subWindowList().size();
        Main->ChildFilesOpenEntry(nullptr, Case.Path, nullptr);
        const QList<QMdiSubWindow*> Windows = Main->MdiArea->subWindowList();
        ASSERT_EQ(Windows.size(), Before + (Case.Opens ? 1 : 0)) << Case.Path;
        if (Case.Opens) {
            auto* Text = qobject_cast<TfrmMDIChild*>(Windows.last()->widget());
            ASSERT_NE(Text, nullptr);
            EXPECT_EQ(Text->windowTitle(), Case.Path);
            EXPECT_TRUE(Text->Memo1->toPlainText().isEmpty());
        }
    }
}

// Cut and Copy need a selection in the focused memo, and Paste needs text on the clipboard, which
// the cut supplies. The final paste therefore checks the whole round trip.
TEST_F(MainWindow, EditActionsFollowTheFocusedEditor)
{
    TfrmMDIChild* Text = Main->CreateTextChild("text");
    Text->Memo1->setFocus();
    QApplication::processEvents();
    QTest::keyClicks(Text->Memo1, "hello");
    EXPECT_FALSE(Main->EditCopy1->isEnabled());
    Text->Memo1->selectAll();
    // Gives the actions time to take up the new selection before they are read.
    QApplication::processEvents();
    EXPECT_TRUE(Main->EditCut1->isEnabled());
    EXPECT_TRUE(Main->EditCopy1->isEnabled());
    Main->EditCut1->trigger();
    EXPECT_TRUE(Text->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(Main->EditPaste1->isEnabled());
    Main->EditPaste1->trigger();
    EXPECT_EQ(Text->Memo1->toPlainText(), "hello");
}

TEST_F(MainWindow, CancelledSaveDialogKeepsTheProgramAndTheChanges)
{
    const std::string Path = Dir / "keep.lod";
    WriteFileBytes(Path, LodArchive({{"a.txt", BytesOf("hello")}}));
    Main->OpenDocument(Path);
    auto* Files = qobject_cast<TfrmMDIChildFiles*>(Main->MdiArea->subWindowList().first()->widget());
    ASSERT_NE(Files, nullptr);
    // Marks the archive as changed without touching its entries, which is enough to make closing
    // ask.
    Files->SetModified();
    QSignalSpy Closed(Main.get(), &TfrmMain::Closed);

    // Has to be queued before close(), which stays inside the modal dialog until Escape cancels
    // it.
    QTimer::singleShot(0, [] {
        auto* Dialog = qobject_cast<TfrmSaveDialog*>(QApplication::activeModalWidget());
        ASSERT_NE(Dialog, nullptr);
        QTest::keyClick(Dialog, Qt::Key_Escape);
    });
    EXPECT_FALSE(Main->close());
    EXPECT_TRUE(Main->isVisible());
    EXPECT_EQ(Closed.count(), 0);
    EXPECT_EQ(Main->MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(ReadFileBytes(Path), LodArchive({{"a.txt", BytesOf("hello")}}));
}

// Opens each menu with a real click, since the hint follows the highlighted menu item and not a
// call made by the test.
TEST_F(MainWindow, StatusBarShowsTheLongHintOfTheHighlightedMenuItem)
{
    QMenuBar* Bar = Main->menuBar();
    const QStringList Hints = {"File related commands", "Edit commands", "Window related commands",
                               "Help topics"};
    for (int I = 0; I < Hints.size(); ++I) {
        QAction* Menu = Bar->actions().at(I);
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->actionGeometry(Menu).center());
        ASSERT_TRUE(QTest::qWaitFor([&] { return Menu->menu()->isVisible(); }));
        EXPECT_EQ(Main->statusBar()->currentMessage().toStdString(), Hints[I].toStdString());
        if (I == 0) {
            // Down highlights the first shown item of the File menu: Open.
            QTest::keyClick(Menu->menu(), Qt::Key_Down);
            EXPECT_EQ(Main->statusBar()->currentMessage().toStdString(), "Open a file");
        }
        // Closes the popup so that the next click opens a menu instead of dismissing this one.
        Menu->menu()->hide();
    }
}

TEST_F(MainWindow, CloseIsRefusedWhileAnOperationRuns)
{
    const std::string Path = Dir / "busy.lod";
    WriteFileBytes(Path, LodArchive({{"a.txt", BytesOf("hello")}}));
    Main->OpenDocument(Path);
    // The program's loop ends on this signal, so it comes only with a close
    // that was accepted.
    QSignalSpy Closed(Main.get(), &TfrmMain::Closed);
    {
        // The operation counts as running for as long as this object lives. Leaving the block ends
        // it, and the same close() is then accepted.
        TProgressScope Running; // as during a load, save, add or extract
        EXPECT_FALSE(Main->close());
        EXPECT_TRUE(Main->isVisible());
        EXPECT_EQ(Main->MdiArea->subWindowList().size(), 1);
    }
    EXPECT_EQ(Closed.count(), 0);
    EXPECT_TRUE(Main->close());
    EXPECT_EQ(Closed.count(), 1);
    // The sub-windows may outlast the accepted close until pending events are handled.
    QApplication::processEvents();
    EXPECT_TRUE(Main->MdiArea->subWindowList().isEmpty());
}

// As after any failed load, the archive window stays with its caption and
// path, and opening the path again only activates it.
TEST(MainWindowTemp, UncreatableTempFailsTheArchiveWindowsLoad)
{
    TTestDir Dir;
    // Must exist before TfrmMain is constructed, which is why this test does not use the fixture.
    WriteFileBytes(Dir / "Temp", BytesOf("a file where the folder belongs"));
    TfrmMain Main(Dir.Path());
    Main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    const std::string Path = Dir / "data.lod";
    WriteFileBytes(Path, LodArchive({{"readme.txt", BytesOf("hello")}}));
    // Opens the file the way a user does: the answer for the file dialog is set up first, then the
    // action is triggered. Answers has to outlive the trigger call, in which the dialog runs.
    const auto ChooseFileOpen = [&] {
        TModalAnswers Answers;
        Answers.File(QString::fromStdString(Path));
        Main.FileOpen1->trigger();
    };
    try {
        ChooseFileOpen();
        // Reached only if the load succeeds; the exception is expected to travel out through
        // trigger().
        FAIL() << "an archive without its temporary folder must fail to load";
    } catch (const EInOutError& E) {
        const std::string Text = E.what();
        // The message must quote the folder, trailing slash included, and also give the system's
        // reason, so that the user can see what is in the way.
        EXPECT_NE(Text.find("\"" + Dir / "Temp/\""), std::string::npos) << Text;
        EXPECT_NE(Text.find("Not a directory"), std::string::npos) << Text;
    }
    ASSERT_EQ(Main.MdiArea->subWindowList().size(), 1);
    QMdiSubWindow* Sub = Main.MdiArea->subWindowList().first();
    auto* Window = qobject_cast<TfrmMDIChildFiles*>(Sub->widget());
    ASSERT_NE(Window, nullptr);
    EXPECT_EQ(Window->windowTitle(), "data.lod");
    EXPECT_EQ(Window->FFileName, Path);
    EXPECT_EQ(Window->lbFiles->count(), 0);
    EXPECT_EQ(Window->lbCount->text(), "Size, bytes");
    // Both handlers are still unset after a failed load, so this window can neither open entries
    // through the main window nor run a step before saving.
    EXPECT_FALSE(Window->OnOpenEntry);
    EXPECT_FALSE(Window->OnBeforeSave);
    EXPECT_TRUE(Main.FChildren.isEmpty());

    // Even once the folder could be made, the same path is not loaded again.
    std::filesystem::remove(Dir / "Temp");
    Main.CreateTextChild("other");
    // Makes sure the archive window is not already active, as otherwise the later check would
    // prove nothing.
    ASSERT_NE(Main.MdiArea->activeSubWindow(), Sub);
    ChooseFileOpen();
    EXPECT_EQ(Main.MdiArea->subWindowList().size(), 2);
    EXPECT_EQ(Main.MdiArea->activeSubWindow(), Sub);
    EXPECT_EQ(Window->lbFiles->count(), 0);
    // A new load would have created the folder, so its absence shows that none was tried.
    EXPECT_FALSE(std::filesystem::exists(Dir / "Temp"));
    EXPECT_TRUE(Main.FChildren.isEmpty());

    // Pictures need no working folder.
    Main.OpenDocument(Dir / "title.pcx");
    // The picture file does not exist either, yet its window joins FChildren, because a missing
    // picture is no error.
    EXPECT_EQ(Main.FChildren.size(), 1);
    for (QMdiSubWindow* Open : Main.MdiArea->subWindowList())
        delete Open;
}

// Destroys the main window while a memo has the focus, typed text and a selection, so focus and
// selection changes reach it during its own destruction. The archive's working folder must be gone
// afterwards.
TEST(MainWindowEnd, DestroyedWithOpenWindowsAndTheFocusInOne)
{
    // As at the end of the program: the windows still open go with the main
    // window, the focus leaving them on the way.
    TTestDir Dir;
    const std::string Path = Dir / "data.lod";
    WriteFileBytes(Path, LodArchive({{"a.txt", BytesOf("hello")}}));
    for (int Round = 0; Round < 3; ++Round) {
        auto Main = std::make_unique<TfrmMain>(Dir.Path());
        Main->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(Main.get()));
        Main->OpenDocument(Path);
        // Copied while the archive window exists, since the path is needed after the window is
        // gone.
        const std::string WorkDir =
            qobject_cast<TfrmMDIChildFiles*>(Main->MdiArea->subWindowList().first()->widget())
                ->FArchive->WorkDir();
        TfrmMDIChild* Text = Main->CreateTextChild("text");
        Main->activateWindow();
        // A widget gets the application's focus only in an active window, so this wait comes
        // before setFocus.
        ASSERT_TRUE(QTest::qWaitForWindowActive(Main.get()));
        Text->Memo1->setFocus();
        QTest::keyClicks(Text->Memo1, "typed");
        Text->Memo1->selectAll();
        ASSERT_EQ(QApplication::focusWidget(), Text->Memo1);
        Main.reset();
        EXPECT_FALSE(std::filesystem::exists(WorkDir));
    }
}

// Vertical tiling puts the windows side by side at full height, and horizontal tiling gives each
// the full width. The minimum size wins over an equal share of the area.
TEST_F(MainWindow, TilingSharesTheAreaButKeepsEveryWindowsMinimumSize)
{
    for (int I = 0; I < 3; ++I)
        Main->CreateTextChild(QString("text%1").arg(I));
    Main->resize(900, 600);
    QApplication::processEvents();
    // Read after the resize has been handled, as the expected sizes are taken from the viewport
    // and not from the 900 x 600 of the main window.
    const int AreaWidth = Main->MdiArea->viewport()->width();
    const int AreaHeight = Main->MdiArea->viewport()->height();
    Main->WindowTileVertical1->trigger();
    for (QMdiSubWindow* Sub : Main->MdiArea->subWindowList()) {
        EXPECT_EQ(Sub->height(), AreaHeight);
        // The division may leave a remainder: a width of 890 gives 296 for each of three windows
        // with 2 pixels over, hence the tolerance of one.
        EXPECT_NEAR(Sub->width(), AreaWidth / 3, 1);
    }
    Main->WindowTileHorizontal1->trigger();
    for (QMdiSubWindow* Sub : Main->MdiArea->subWindowList())
        EXPECT_EQ(Sub->width(), AreaWidth);

    // Squeezed below their minimum, the windows keep it and overlap instead.
    Main->resize(300, 300);
    QApplication::processEvents();
    Main->WindowTileVertical1->trigger();
    for (QMdiSubWindow* Sub : Main->MdiArea->subWindowList()) {
        // At 300 pixels for the whole main window a third is at most 100, so the share may fall
        // below what a window needs.
        EXPECT_GE(Sub->width(), Sub->minimumSizeHint().width());
        EXPECT_GE(Sub->height(), Sub->minimumSizeHint().height());
    }
}

TEST_F(MainWindow, CascadeLeavesEveryTitleBarInSightWithTheActiveWindowInFront)
{
    for (int I = 0; I < 3; ++I)
        Main->CreateTextChild(QString("text%1").arg(I));
    Main->resize(900, 600);
    QApplication::processEvents();
    const QList<QMdiSubWindow*> Created = Main->MdiArea->subWindowList();
    // Activates the window created first, so that the stacking order differs from the creation
    // order and the check can tell them apart.
    Main->MdiArea->setActiveSubWindow(Created.first());
    Main->WindowCascade1->trigger();
    // This order runs from the back to the front, so the last entry is the window on top, and each
    // step of the loop compares a window with the one directly behind it.
    const QList<QMdiSubWindow*> Stack = Main->MdiArea->subWindowList(QMdiArea::StackingOrder);
    ASSERT_EQ(Stack.size(), 3);
    EXPECT_EQ(Stack.last(), Created.first());
    // Each window lies below and right of the one behind it.
    for (int I = 1; I < Stack.size(); ++I) {
        EXPECT_GT(Stack[I]->y(), Stack[I - 1]->y());
        EXPECT_GT(Stack[I]->x(), Stack[I - 1]->x());
    }
}
