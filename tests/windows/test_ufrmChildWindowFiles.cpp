// The archive window: loading, the road of one request, saving, closing, the
// child-window messages, the command menu's enabling and the short-cuts.
#include "tests/windows/ArchiveWindowSupport.h"

#include "gamefiles/uErrors.h"
#include "windows/ufrmProgress.h"

#include <QLabel>
#include <QToolButton>

#include <filesystem>

namespace fs = std::filesystem;

// Follows one archive through its whole life in the window: load, extract, replace, save, read
// back, close. Each step relies on the state the one before it left, so the order matters.
TEST_F(ArchiveWindowTest, RoadOfOneRequestExtractReplaceSaveReopen)
{
    const std::vector<TStoredEntry> Entries = ThreeEntries();
    Open(LodArchive(Entries));
    EXPECT_EQ(Sub()->windowTitle(), "game.lod");
    EXPECT_EQ(Window->lbCount->text(), "3 file(s)");
    EXPECT_EQ(Texts(), QStringList({"ab12.def", "Map.msk", "zz.msg"}));
    // The current item and the selection are separate things: after loading, the first entry is
    // current but nothing is selected.
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 0);
    EXPECT_EQ(Window->lbFiles->SelCount(), 0);
    EXPECT_FALSE(Window->sbtnSave->isEnabled());
    EXPECT_EQ(frmProgress, nullptr);
    // Taken now because the window and its archive are gone when the folder is looked for at the
    // end.
    const std::string WorkDir = Window->FArchive->WorkDir();

    // Extract two entries into a chosen folder.
    ClickItem(1);
    ClickItem(2, Qt::ControlModifier);
    ASSERT_EQ(Window->lbFiles->SelCount(), 2);
    TTestDir Out;
    QString BrowseTitle;
    // Stands in for the folder dialog; returning true means that a folder was chosen. The final
    // slash is cut off, so the window has to put one between folder and file name itself.
    BrowseForFolderHook = [&](QWidget*, const QString& Title, const QString&, QString& Path) {
        BrowseTitle = Title;
        Path = QString::fromStdString(Out.Path()).chopped(1);
        return true;
    };
    {
        TModalAnswers Answers;
        TSeenBox Seen;
        // Armed before the command runs, since the command returns only after its message box has
        // been closed.
        Answers.Box(QMessageBox::Ok, &Seen);
        ChooseCommand(Window->pmiExtract);
        EXPECT_EQ(Seen.Text, "Extracted: 2 file(s)");
        EXPECT_EQ(Seen.Caption, "Information");
        EXPECT_EQ(Seen.Icon, QMessageBox::Information);
    }
    EXPECT_EQ(BrowseTitle, "Selecr folder:");
    EXPECT_EQ(ReadFileBytes(Out / "Map.msk"), Pattern(3000, 2));
    EXPECT_EQ(ReadFileBytes(Out / "zz.msg"), BytesOf("hello"));
    // Exactly the two selected entries were written, and ab12.def was not.
    EXPECT_EQ(FolderContents(Out.Path()).size(), 2u);
    EXPECT_FALSE(Window->Modified());

    // Replace one by a file whose name differs in letter case.
    TTestDir Src;
    WriteFileBytes(Src / "MAP.MSK", BytesOf("new map"));
    {
        TModalAnswers Answers;
        QString Title, Filter;
        TSeenBox Seen;
        Answers.File(QString::fromStdString(Src / "MAP.MSK"), &Title, &Filter);
        Answers.Box(QMessageBox::Ok, &Seen);
        ChooseCommand(Window->pmiAddNewOrReplace);
        EXPECT_EQ(Title, "Add new or replace file(s)...");
        EXPECT_EQ(Filter, "Supported formats (*.def *.msg *.msk)");
        EXPECT_EQ(Seen.Text, "Added: 0 file(s).\rReplaced: 1 file(s).\rSkeep: 0 file(s).");
        EXPECT_EQ(Seen.Caption, "Information");
    }
    // The match ignores letter case, and the entry keeps its old name and place instead of
    // becoming MAP.MSK.
    EXPECT_EQ(Texts(), QStringList({"ab12.def", "Map.msk", "zz.msg"}));
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 1);
    EXPECT_EQ(Window->lbFiles->SelCount(), 1);
    EXPECT_TRUE(Window->lbFiles->Selected(1));
    // The new data is held unpacked, which a packed size of 0 expresses; 7 is the length of "new
    // map".
    EXPECT_EQ(ItemEntry(1)->PackedSize, 0);
    EXPECT_EQ(ItemEntry(1)->Size, 7);
    // The asterisk in the title and the enabled Save button both follow the modified state, and
    // saving takes both back.
    EXPECT_EQ(Sub()->windowTitle(), "game.lod*");
    ASSERT_TRUE(Window->sbtnSave->isEnabled());
    EXPECT_EQ(frmProgress, nullptr);

    QTest::mouseClick(Window->sbtnSave, Qt::LeftButton);
    EXPECT_EQ(Sub()->windowTitle(), "game.lod");
    EXPECT_FALSE(Window->sbtnSave->isEnabled());
    EXPECT_FALSE(Window->Modified());

    // The second archive works in another folder, so the files compared below come from the saved
    // archive and not from the window's working copies.
    TTestDir OtherTemp;
    auto Reloaded = TQuorDataFile::Create();
    Reloaded->TempPath = OtherTemp.Path();
    Reloaded->LoadFromFile(FilePath);
    ASSERT_EQ(Reloaded->GetCount(), 3);
    EXPECT_EQ(ReadFileBytes(Reloaded->GetWorkFileName(Reloaded->GetEntry(0))), Pattern(1234, 1));
    EXPECT_EQ(ReadFileBytes(Reloaded->GetWorkFileName(Reloaded->GetEntry(1))), BytesOf("new map"));
    EXPECT_EQ(EntryName(*Reloaded->GetEntry(1)), "Map.msk");
    EXPECT_EQ(ReadFileBytes(Reloaded->GetWorkFileName(Reloaded->GetEntry(2))), BytesOf("hello"));

    // Closing an unchanged window asks nothing and removes its working folder.
    Sub()->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window.isNull(); }));
    EXPECT_FALSE(fs::exists(WorkDir));
}

TEST_F(ArchiveWindowTest, FailedLoadLeavesAnEmptyWindowThatKeepsThePath)
{
    // The window is built by hand because OpenFile is expected to throw here and has to be called
    // inside the check.
    Window = new TfrmMDIChildFiles(&Area, TQuorDataFile::Create);
    Window->FArchive->TempPath = Temp.Path();
    Window->setWindowTitle("missing.lod");
    const std::string Missing = Dir / "missing.lod";
    EXPECT_THROW(Window->OpenFile(Missing), EFOpenError);
    EXPECT_EQ(Window->FFileName, Missing);
    EXPECT_EQ(Window->lbFiles->count(), 0);
    // The label never received a count: that text is set only when a load succeeds.
    EXPECT_EQ(Window->lbCount->text(), "Size, bytes");
    EXPECT_EQ(Window->windowTitle(), "missing.lod");
    EXPECT_FALSE(Window->sbtnSave->isEnabled());
    // The window, the progress form and the wait cursor must all be restored on the way out of a
    // failed load too, or the program would look stuck.
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_EQ(frmProgress, nullptr);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}

TEST_F(ArchiveWindowTest, EnterAndDoubleClickOpenTheCurrentEntry)
{
    Open(LodArchive(ThreeEntries()));
    std::vector<std::pair<std::string, PQuorArchiveEntry>> Opened;
    // The callback gets the archive, the path of the entry's working file and the entry itself.
    // Pointers are kept so that the test can tell entries apart by identity.
    Window->OnOpenEntry = [&](TQuorCustomArchive* Archive, const std::string& FileName,
                              PQuorArchiveEntry Entry) {
        EXPECT_EQ(Archive, Window->FArchive.get());
        Opened.emplace_back(FileName, Entry);
    };
    // Enter on the current item, which is not selected.
    Key(Qt::Key_Return);
    QTest::mouseDClick(Window->lbFiles->viewport(), Qt::LeftButton, Qt::NoModifier, ItemRect(2).center());
    // Stops the test before the indexing below if one of the two ways did not open anything.
    ASSERT_EQ(Opened.size(), 2u);
    EXPECT_EQ(Opened[0].second, ItemEntry(0));
    EXPECT_EQ(Opened[0].first, Window->FArchive->GetWorkFileName(ItemEntry(0)));
    EXPECT_EQ(Opened[1].second, ItemEntry(2));
    // The file named by the callback exists and already holds the unpacked contents.
    EXPECT_EQ(ReadFileBytes(Opened[1].first), BytesOf("hello"));
}

TEST_F(ArchiveWindowTest, EmptyArchiveOpensNothingAndCountsZero)
{
    Open(LodArchive({}));
    EXPECT_EQ(Window->lbCount->text(), "0 file(s)");
    int Opened = 0;
    Window->OnOpenEntry = [&](TQuorCustomArchive*, const std::string&, PQuorArchiveEntry) { ++Opened; };
    Key(Qt::Key_Return);
    // The point lies in the list's empty area, as there is no item to aim at.
    QTest::mouseDClick(Window->lbFiles->viewport(), Qt::LeftButton, Qt::NoModifier, QPoint(20, 20));
    EXPECT_EQ(Opened, 0);
}

// Which commands the menu offers, in four states of the list.
TEST_F(ArchiveWindowTest, CommandMenuEnablingRules)
{
    struct TCase {
        const char* Name;
        int Entries;
        std::vector<int> Selected;
        // Rename also stands for assigning file data, since both need a single target. With
        // nothing selected the current item serves as that target, with two or more selected there
        // is none.
        bool Rename, Delete, SelectAll, ClearSelection;
    };
    const TCase Cases[] = {
        {"empty archive", 0, {}, false, false, false, false},
        {"just loaded, nothing selected", 3, {}, true, true, true, false},
        {"two selected", 3, {0, 1}, false, true, true, true},
        {"all selected", 3, {0, 1, 2}, false, true, false, true},
    };
    for (const TCase& C : Cases) {
        SCOPED_TRACE(C.Name);
        std::vector<TStoredEntry> Entries = ThreeEntries();
        // Cuts the three entries down to the case's count, so 0 gives the empty archive.
        Entries.resize(size_t(C.Entries));
        Open(LodArchive(Entries));
        // The first click is plain and starts a new selection, the later ones hold Ctrl and add to
        // it.
        for (size_t I = 0; I < C.Selected.size(); ++I)
            ClickItem(C.Selected[I], I == 0 ? Qt::NoModifier : Qt::ControlModifier);
        QTest::mouseClick(Window->sbtnCommand, Qt::LeftButton);
        // The items are examined while the menu is open, because their state is brought up to date
        // when it pops up.
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window->pmCommands->isVisible(); }));
        EXPECT_EQ(Window->pmiRename->isEnabled(), C.Rename);
        EXPECT_EQ(Window->pmiAssignFileData->isEnabled(), C.Rename);
        EXPECT_EQ(Window->pmiDelete->isEnabled(), C.Delete);
        EXPECT_EQ(Window->pmiSelectAll->isEnabled(), C.SelectAll);
        EXPECT_EQ(Window->pmiClearSelection->isEnabled(), C.ClearSelection);
        EXPECT_TRUE(Window->pmiAddNewOrReplace->isEnabled());
        EXPECT_TRUE(Window->pmiExtract->isEnabled());
        QTest::keyClick(Window->pmCommands, Qt::Key_Escape);
        // Ends this case's window by hand so that the next Open starts afresh. The framework calls
        // TearDown again after the last case, so it has to tolerate a second call.
        TearDown();
    }
}

TEST_F(ArchiveWindowTest, CommandMenuCaptionsAndShortcutsAndRightClick)
{
    Open(LodArchive(ThreeEntries()));
    QStringList Captions;
    // A space always parts caption and short-cut, so the expected texts of commands without a
    // short-cut end in a space.
    for (QAction* Item : Window->pmCommands->actions())
        Captions << (Item->isSeparator() ? "-" : Item->text() + " " + Item->shortcut().toString());
    EXPECT_EQ(Captions, QStringList({"Rename selcted file F2", "-", "Add new or replace existing file(s) ",
                                     "Assign new data to selected file ", "Delete selected file(s) ",
                                     "Extract selected file(s) to ", "-", "Select all files Ctrl+A",
                                     "Clear Selection Shift+A"}));
    // A right click in the list pops the same menu up, its enabling fresh.
    ClickItem(0);
    ClickItem(1, Qt::ControlModifier);
    // A scroll area receives its mouse and menu events through the viewport, so the position is
    // given in viewport coordinates and once more in screen coordinates.
    QContextMenuEvent Menu(QContextMenuEvent::Mouse, ItemRect(1).center(),
                           Window->lbFiles->viewport()->mapToGlobal(ItemRect(1).center()));
    QApplication::sendEvent(Window->lbFiles->viewport(), &Menu);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->pmCommands->isVisible(); }));
    // Two entries are selected, so a disabled Rename shows that the state was worked out for this
    // opening.
    EXPECT_FALSE(Window->pmiRename->isEnabled());
    QTest::keyClick(Window->pmCommands, Qt::Key_Escape);
}

TEST_F(ArchiveWindowTest, ShortcutsFollowTheEnablingAndTheEditorKeepsItsKeys)
{
    Open(LodArchive(ThreeEntries()));
    // Short-cuts and keyboard focus work only in the active window, so nothing below is meaningful
    // before this.
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Area));
    Window->lbFiles->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), Window->lbFiles);

    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Window->lbFiles->SelCount(), 3);
    // Selecting everything leaves the current item where it was.
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 0);
    // Everything selected: F2 is consumed and starts nothing.
    Key(Qt::Key_F2);
    EXPECT_FALSE(Window->lbFiles->Editing());
    // Shift+A reaches the command that clears the selection and is not taken as typed text.
    QTest::keyClick(Window->lbFiles, 'A', Qt::ShiftModifier);
    EXPECT_EQ(Window->lbFiles->SelCount(), 0);
    // Shift+A with nothing selected types nothing: the current item stays.
    Key(Qt::Key_Down);
    ASSERT_EQ(Window->lbFiles->SelCount(), 1);
    QTest::keyClick(Window->lbFiles, 'A', Qt::ShiftModifier);
    EXPECT_EQ(Window->lbFiles->SelCount(), 0);
    QTest::keyClick(Window->lbFiles, 'A', Qt::ShiftModifier);
    // Had the letter reached the list's search by typing, the current item would have jumped back
    // to ab12.def at index 0.
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 1);

    Key(Qt::Key_Up);
    Key(Qt::Key_F2);
    ASSERT_TRUE(Window->lbFiles->Editing());
    QLineEdit* Editor = Window->lbFiles->Editor();
    EXPECT_EQ(Editor->text(), "ab12.def");
    // Only the part before the extension is selected at first, so typing replaces the name and
    // leaves ".def" alone.
    EXPECT_EQ(Editor->selectedText(), "ab12");
    // While the editor is open the same keys belong to it: Shift+A types a letter over "ab12"
    // instead of clearing the selection, and F2 changes nothing.
    QTest::keyClick(Editor, 'A', Qt::ShiftModifier);
    Key(Qt::Key_F2);
    EXPECT_EQ(Editor->text(), "A.def");
    Key(Qt::Key_A, Qt::ControlModifier);
    // Ctrl+A now selects the editor's text, extension included, and not the entries of the list.
    EXPECT_EQ(Editor->selectedText(), "A.def");
    EXPECT_EQ(Window->lbFiles->SelCount(), 1); // the arrow key selected the item
    Key(Qt::Key_Escape);
    EXPECT_FALSE(Window->lbFiles->Editing());
    // Escape gives up the edit, so the list still shows the old name.
    EXPECT_EQ(Texts()[0], "ab12.def");
}

TEST_F(ArchiveWindowTest, ChildWindowMessages)
{
    Open(LodArchive(ThreeEntries()));
    // The messages go to the subwindow here, not to the form inside it, and are answered all the
    // same.
    EXPECT_EQ(Perform(Sub(), WM_CHILD_ISMODIFIED), 0);
    std::string Path;
    GetChildFileName(Sub(), Path);
    EXPECT_EQ(Path, FilePath);

    // An unchanged archive is saved as well: its file is written anew.
    fs::remove(FilePath);
    SaveChild(Sub());
    EXPECT_TRUE(fs::exists(FilePath));

    Window->SetModified();
    EXPECT_EQ(Perform(Sub(), WM_CHILD_ISMODIFIED), 1);
    const std::string WorkDir = Window->FArchive->WorkDir();
    {
        TModalAnswers Answers;
        TSeenBox Seen;
        // Answering No closes the window without saving, and its working folder is removed as
        // well.
        Answers.Box(QMessageBox::No, &Seen);
        CloseChild(Sub());
        EXPECT_EQ(Seen.Text, "Save changes?");
        EXPECT_EQ(Seen.Caption, "Question");
        EXPECT_EQ(Seen.Icon, QMessageBox::Information);
        EXPECT_EQ(Seen.Buttons, QMessageBox::Yes | QMessageBox::No);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window.isNull(); }));
    EXPECT_FALSE(fs::exists(WorkDir));
}

TEST_F(ArchiveWindowTest, CloseWithYesSavesAndAFailedSaveKeepsTheWindowOpen)
{
    Open(LodArchive(ThreeEntries()));
    Window->SetModified();
    int BeforeSave = 0;
    Window->OnBeforeSave = [&](TfrmMDIChildFiles* Sender) {
        // The first save attempt fails and later ones go through, so one callback serves both
        // halves of the test.
        EXPECT_EQ(Sender, Window.data());
        if (++BeforeSave == 1)
            throw EInOutError("Disk full");
    };
    {
        // Through the message the error reaches the sender.
        TModalAnswers Answers;
        Answers.Box(QMessageBox::Yes);
        EXPECT_THROW(CloseChild(Sub()), EInOutError);
    }
    // Gives a deletion that might have been queued the time to happen before the window is
    // checked.
    QTest::qWait(20);
    ASSERT_FALSE(Window.isNull());
    // After the failed save everything is as before the close: still modified, the asterisk still
    // there, the working folder in place and the cursor restored.
    EXPECT_TRUE(Window->Modified());
    EXPECT_EQ(Sub()->windowTitle(), "game.lod*");
    EXPECT_TRUE(fs::exists(Window->FArchive->WorkDir()));
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);

    // Yes again, by the close box this time: saved, then closed.
    fs::remove(FilePath);
    {
        TModalAnswers Answers;
        Answers.Box(QMessageBox::Yes);
        Sub()->close();
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Window.isNull(); }));
    // Once for each attempt, so the refused close did not try to save again by itself.
    EXPECT_EQ(BeforeSave, 2);
    EXPECT_EQ(ReadFileBytes(FilePath), LodArchive(ThreeEntries()));
}

TEST_F(ArchiveWindowTest, CloseDuringALoadIsRefusedAndTheLoadCompletes)
{
    // The steps of Open are spelled out here because the timer has to be set between creating the
    // window and loading the file.
    FilePath = Dir / "Game.LOD";
    WriteFileBytes(FilePath, LodArchive(ThreeEntries()));
    Window = new TfrmMDIChildFiles(&Area, TQuorDataFile::Create);
    Window->FArchive->TempPath = Temp.Path();
    // Starts as true, so that finding it false later also proves that the timer ran during the
    // load.
    bool Enabled = true;
    // Runs inside the first progress report, while the archive is read.
    QTimer::singleShot(0, [&] {
        Enabled = Window->isEnabled();
        Sub()->close();
        CloseChild(Sub());
        // The handler is called directly because the window is disabled during the load and its
        // button would not react to a click.
        Window->sbtnSaveClick();
    });
    Window->OpenFile(FilePath);
    EXPECT_FALSE(Enabled);
    QTest::qWait(20);
    ASSERT_FALSE(Window.isNull());
    // All three entries arrived although closing and saving were tried in between.
    EXPECT_EQ(Window->lbFiles->count(), 3);
    EXPECT_TRUE(Window->isEnabled());
    // A save from the half-loaded list would have left entries out, so the file must still match
    // byte for byte.
    EXPECT_EQ(ReadFileBytes(FilePath), LodArchive(ThreeEntries()));
}

TEST_F(ArchiveWindowTest, WindowCannotBeMadeSmallerThan300By300)
{
    Open(LodArchive(ThreeEntries()));
    // The request of 120 x 80 lies below the minimum in both directions, and the minimum wins.
    Sub()->resize(120, 80);
    EXPECT_GE(Sub()->width(), 300);
    EXPECT_GE(Sub()->height(), 300);
}
