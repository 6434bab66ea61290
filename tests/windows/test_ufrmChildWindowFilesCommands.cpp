// The archive window's commands, driven through the menu, the keys and the
// dialogs as a user drives them. After each, the list item, the entry and its
// working file must agree.
#include "tests/windows/ArchiveWindowSupport.h"

#include "gamefiles/uErrors.h"
#include "gamefiles/uNames.h"
#include "windows/uApplication.h"
#include "windows/ufrmProgress.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Item is a position in the list, not in the archive; the entry comes from the pointer stored with
// the item, so the result stays right after sorting. The name follows the entry's, so a test that
// needs the old path must fetch it before a rename or a delete.
std::string WorkFile(TfrmMDIChildFiles* W, int Item)
{
    return W->FArchive->GetWorkFileName(static_cast<PQuorArchiveEntry>(W->lbFiles->Items().Objects(Item)));
}

} // namespace

// Starts from an open archive with the entries ab12.def of 1234 bytes, Map.msk of 3000 and zz.msg,
// whose 5 bytes are "hello".
class RenameTest : public ArchiveWindowTest {
protected:
    void SetUp() override
    {
        ArchiveWindowTest::SetUp();
        Open(LodArchive(ThreeEntries()));
    }
    // F2 on item Index, the typed text, then Enter.
    void Rename(int Index, const QString& Typed)
    {
        // Enter may open a message box and then does not return until it is answered, so a test
        // that expects one arms its answer before calling Rename.
        ClickItem(Index);
        Key(Qt::Key_F2);
        // A fatal failure leaves only this helper; the calling test runs on.
        ASSERT_TRUE(Window->lbFiles->Editing());
        QLineEdit* Editor = Window->lbFiles->Editor();
        // F2 selects just the part before the extension; selecting all makes the typed text the
        // whole new name.
        Editor->selectAll();
        QTest::keyClicks(Editor, Typed);
        QTest::keyClick(Editor, Qt::Key_Return);
    }
    // Goes by list position, so it holds under any sort order: the text shown must be the name of
    // the entry behind it, and that entry's working file must exist.
    void ExpectAgree()
    {
        for (int I = 0; I < Window->lbFiles->count(); ++I) {
            EXPECT_EQ(Window->lbFiles->Items().Strings(I).toStdString(), EntryName(*ItemEntry(I)));
            EXPECT_TRUE(fs::exists(WorkFile(Window, I))) << I;
        }
    }
};

TEST_F(RenameTest, TypedNameRenamesEntryAndWorkingFile)
{
    // No click comes first: after opening, F2 already acts on the first item.
    Key(Qt::Key_F2);
    ASSERT_TRUE(Window->lbFiles->Editing());
    // With only "ab12" selected, typing "x" leaves the extension in place and gives "x.def".
    EXPECT_EQ(Window->lbFiles->Editor()->selectedText(), "ab12");
    const std::string Old = WorkFile(Window, 0);
    QTest::keyClicks(Window->lbFiles->Editor(), "x");
    QTest::keyClick(Window->lbFiles->Editor(), Qt::Key_Return);
    EXPECT_FALSE(Window->lbFiles->Editing());
    EXPECT_EQ(Texts()[0], "x.def");
    EXPECT_EQ(ArchiveNames()[0], "x.def");
    // The data must have moved along with the name, and the check on Old below shows that no copy
    // stays behind.
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 0)), Pattern(1234, 1));
    EXPECT_EQ(ExtractFileName(WorkFile(Window, 0)), "x.def");
    EXPECT_FALSE(fs::exists(Old));
    EXPECT_EQ(Sub()->windowTitle(), "game.lod*");
    ExpectAgree();
}

TEST_F(RenameTest, DuplicateNameAsksAndYesKeepsEditingNoKeepsTheOldName)
{
    TModalAnswers Answers;
    TSeenBox Seen;
    // Armed before Rename, because the question comes up while Enter is still being handled.
    Answers.Box(QMessageBox::Yes, &Seen);
    // The list has "Map.msk", so names that differ only in letter case count as duplicates.
    Rename(0, "MAP.MSK");
    EXPECT_EQ(Seen.Text, "Duplicate file name. Continue editing?");
    EXPECT_EQ(Seen.Caption, "Warnning");
    EXPECT_EQ(Seen.Icon, QMessageBox::Warning);
    EXPECT_EQ(Seen.Default, QMessageBox::Yes);
    ASSERT_TRUE(Window->lbFiles->Editing());
    // Yes returns to the editor with the typed text, not with the old name.
    EXPECT_EQ(Window->lbFiles->Editor()->text(), "MAP.MSK");

    Answers.Box(QMessageBox::No);
    // Enter on the unchanged text raises the same question again, this time answered No.
    QTest::keyClick(Window->lbFiles->Editor(), Qt::Key_Return);
    EXPECT_FALSE(Window->lbFiles->Editing());
    EXPECT_EQ(Texts(), QStringList({"ab12.def", "Map.msk", "zz.msg"}));
    EXPECT_FALSE(Window->Modified());
    ExpectAgree();
}

TEST_F(RenameTest, ChangingOnlyTheLetterCaseRenamesTheFile)
{
    // The entry must not be taken for a duplicate of itself, although the comparison ignores case.
    Rename(0, "AB12.DEF");
    EXPECT_EQ(ArchiveNames()[0], "AB12.DEF");
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 0)), Pattern(1234, 1));
    // Still three files: on a file system that tells case apart, a leftover ab12.def would be a
    // fourth.
    EXPECT_EQ(FolderContents(Window->FArchive->WorkDir()).size(), 3u);
    EXPECT_TRUE(Window->Modified());
    ExpectAgree();
}

TEST_F(RenameTest, NameOfMoreThan40CharactersIsRefused)
{
    TModalAnswers Answers;
    TSeenBox Seen;
    Answers.Box(QMessageBox::Ok, &Seen);
    // One character over the limit of 40.
    Rename(0, QString(41, 'n'));
    EXPECT_TRUE(Seen.Text.contains("longer than 40")) << Seen.Text.toStdString();
    EXPECT_EQ(Seen.Caption, "Error");
    // Escape gives up the refused text, so the checks below see the entry without an edit in
    // progress.
    QTest::keyClick(Window->lbFiles->Editor(), Qt::Key_Escape);
    EXPECT_EQ(ArchiveNames()[0], "ab12.def");
    EXPECT_FALSE(Window->Modified());
    ExpectAgree();
}

TEST_F(RenameTest, FailedCopyLeavesEntryItemAndFileWithTheOldName)
{
    // The working file is gone, so its copy under the new name fails.
    const std::string Old = WorkFile(Window, 0);
    fs::remove(Old);
    Key(Qt::Key_F2);
    QTest::keyClicks(Window->lbFiles->Editor(), "x");
    // The error leaves the editor's Enter; the end is driven directly here.
    EXPECT_THROW(Window->lbFiles->EndEditItem(false), EInOutError);
    // Nothing is half renamed: entry, item, working file name and modified mark all stand as
    // before the edit.
    EXPECT_EQ(ArchiveNames()[0], "ab12.def");
    EXPECT_EQ(Texts()[0], "ab12.def");
    EXPECT_EQ(WorkFile(Window, 0), Old);
    EXPECT_FALSE(Window->Modified());
    // The failed end left the edit open; it is cancelled so that it does not outlast the test.
    QTest::keyClick(Window->lbFiles->Editor(), Qt::Key_Escape);
}

TEST_F(RenameTest, NameThatCannotBeAFileNameIsRefusedAndTheEditStaysOpen)
{
    const std::string Old = WorkFile(Window, 0);
    const std::string WorkDir = Window->FArchive->WorkDir();
    Window->sbtnSaveClick();
    // What the window itself writes for the unchanged archive. The last check compares a second
    // save with it, so both sides come from the same writer.
    const TBytes Saved = ReadFileBytes(FilePath);
    // A NUL cannot be typed, but a paste brings it in.
    const QString Cases[] = {"", ".", "..", "a/b.def", QString("x") + QChar(0) + "y.def"};
    for (const QString& Name : Cases) {
        // The NUL is spelled out so that a failure names its case readably.
        SCOPED_TRACE(QString(Name).replace(QChar(0), "\\0").toStdString());
        // The message box of the case before took the activation.
        Area.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Area));
        ClickItem(0);
        Key(Qt::Key_F2);
        ASSERT_TRUE(Window->lbFiles->Editing());
        QLineEdit* Editor = Window->lbFiles->Editor();
        Editor->selectAll();
        // Needed for the empty name: typing no characters would leave the old text in the editor.
        QTest::keyClick(Editor, Qt::Key_Delete);
        if (Name.contains(QChar(0))) {
            QGuiApplication::clipboard()->setText(Name);
            QTest::keyClick(Editor, Qt::Key_V, Qt::ControlModifier);
        } else {
            QTest::keyClicks(Editor, Name);
        }
        // Makes sure that the text, above all the pasted NUL, arrived whole before its refusal is
        // tested.
        ASSERT_EQ(Editor->text(), Name);
        {
            // The block ends Answers with its case, so the next one starts with none left over.
            TModalAnswers Answers;
            TSeenBox Seen;
            Answers.Box(QMessageBox::Ok, &Seen);
            QTest::keyClick(Editor, Qt::Key_Return);
            // The message joins working folder and typed name; for the empty name it shows the
            // folder alone. Comparing as std::string takes in the NUL and the characters behind
            // it, where a C string would stop at "x".
            EXPECT_EQ(Seen.Text.toStdString(), "Invalid filename. " + WorkDir + Name.toStdString() +
                                                   ". The new name is not a valid file name");
            EXPECT_EQ(Seen.Caption, ApplicationTitle());
            EXPECT_EQ(Seen.Icon, QMessageBox::Critical);
        }
        // As after any error at the end of an edit: open, with the typed text.
        EXPECT_TRUE(Window->lbFiles->Editing());
        EXPECT_TRUE(Editor->isVisible());
        EXPECT_EQ(Editor->text(), Name);
        EXPECT_EQ(Texts()[0], "ab12.def");
        EXPECT_EQ(ArchiveNames()[0], "ab12.def");
        EXPECT_EQ(WorkFile(Window, 0), Old);
        EXPECT_EQ(ReadFileBytes(Old), Pattern(1234, 1));
        // A count above three would mean that a file was created under the refused name.
        EXPECT_EQ(FolderContents(WorkDir).size(), 3u);
        EXPECT_FALSE(Window->Modified());
        EXPECT_EQ(Sub()->windowTitle(), "game.lod");
        EXPECT_FALSE(Window->sbtnSave->isEnabled());
        // Each case must begin with no edit open, since F2 has to start a new one.
        QTest::keyClick(Editor, Qt::Key_Escape);
        EXPECT_FALSE(Window->lbFiles->Editing());
        EXPECT_EQ(Texts()[0], "ab12.def");
    }
    // A save writes the archive as it was, the old name included.
    Window->sbtnSaveClick();
    // The handler was called directly because the Save button is disabled while nothing is
    // modified.
    EXPECT_EQ(ReadFileBytes(FilePath), Saved);
}

TEST_F(RenameTest, AfterSortingTheRenamedItemIsTheEntryItShows)
{
    ChooseSort(Window->byfilenamedescent2); // sizes 3000, 1234, 5
    // List and archive now differ in order: position 0 shows Map.msk, which is second in the
    // archive.
    ASSERT_EQ(Texts(), QStringList({"Map.msk", "ab12.def", "zz.msg"}));
    Rename(2, "renamed.msg");
    // Sorting rearranges the list only; the archive keeps its order, with the new name in the old
    // place.
    EXPECT_EQ(ArchiveNames(), (std::vector<std::string>{"ab12.def", "Map.msk", "renamed.msg"}));
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 2)), BytesOf("hello"));
    ExpectAgree();
}

TEST_F(RenameTest, SortingDuringAnEditEndsTheEditFirst)
{
    Key(Qt::Key_F2);
    QTest::keyClicks(Window->lbFiles->Editor(), "q");
    ChooseSort(Window->ByFileNameDescent1);
    EXPECT_FALSE(Window->lbFiles->Editing());
    // The sort must see the new name: q.def comes before Map.msk in descending order, while
    // ab12.def would have come after it.
    EXPECT_EQ(Texts(), QStringList({"zz.msg", "q.def", "Map.msk"}));
    EXPECT_EQ(ArchiveNames()[0], "q.def");
    ExpectAgree();
}

TEST_F(RenameTest, NameSortUsesTheNamesOfRenamedAndAddedEntries)
{
    // Moves the first entry to the end of the name order, while the file added below comes last
    // and belongs at the front. A sort by outdated names or by position would show.
    Rename(0, "zzz.def");
    TTestDir Src;
    WriteFileBytes(Src / "aaa.msg", BytesOf("new"));
    TModalAnswers Answers;
    // The answers are armed in the order the dialogs appear: the file dialog, then the box with
    // the result.
    Answers.File(QString::fromStdString(Src / "aaa.msg"));
    Answers.Box(QMessageBox::Ok);
    ChooseCommand(Window->pmiAddNewOrReplace);
    ChooseSort(Window->Bynameascent1);
    EXPECT_EQ(Texts(), QStringList({"aaa.msg", "Map.msk", "zz.msg", "zzz.def"}));
    ExpectAgree();
}

// ---- add, replace, assign ----

TEST_F(ArchiveWindowTest, AddNewAndReplaceInOnePass)
{
    Open(LodArchive(ThreeEntries()));
    TTestDir Src;
    WriteFileBytes(Src / "new.msg", BytesOf("fresh"));
    // Matches ab12.def apart from letter case, so it replaces that entry instead of adding one.
    WriteFileBytes(Src / "AB12.DEF", BytesOf("replaced"));
    WriteFileBytes(Src / "empty.msg", {});
    TModalAnswers Answers;
    TSeenBox Seen;
    // Several files are passed as one text, each name in quotes with spaces between, the form in
    // which Qt's file dialog takes them.
    Answers.File(QString("\"%1\" \"%2\" \"%3\"")
                     .arg(QString::fromStdString(Src / "new.msg"), QString::fromStdString(Src / "AB12.DEF"),
                          QString::fromStdString(Src / "empty.msg")));
    Answers.Box(QMessageBox::Ok, &Seen);
    ChooseCommand(Window->pmiAddNewOrReplace);
    // Two added are new.msg and empty.msg; the one replaced is AB12.DEF.
    EXPECT_EQ(Seen.Text, "Added: 2 file(s).\rReplaced: 1 file(s).\rSkeep: 0 file(s).");
    // New entries go to the end in the order chosen, and the replaced one keeps its place and its
    // own spelling.
    EXPECT_EQ(Texts(), QStringList({"ab12.def", "Map.msk", "zz.msg", "new.msg", "empty.msg"}));
    EXPECT_EQ(ArchiveNames()[3], "new.msg");
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 0)), BytesOf("replaced"));
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 3)), BytesOf("fresh"));
    // A file without content is a valid entry: it has size 0 and still gets a working file.
    EXPECT_EQ(ItemEntry(4)->Size, 0);
    EXPECT_TRUE(fs::exists(WorkFile(Window, 4)));
    // The last file touched is the only one selected and the current one.
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 4);
    EXPECT_EQ(Window->lbFiles->SelCount(), 1);
    EXPECT_EQ(Window->lbCount->text(), "5 file(s)");
    EXPECT_EQ(Sub()->windowTitle(), "game.lod*");
}

TEST_F(ArchiveWindowTest, AddWithEveryFileSkippedReportsAnErrorAndChangesNothing)
{
    Open(LodArchive(ThreeEntries()));
    ClickItem(1);
    TTestDir Src;
    // 41 letters and the extension make 45 characters, too long for an entry name.
    const std::string Long = Src / (std::string(41, 'L') + ".msg");
    WriteFileBytes(Long, BytesOf("x"));
    TModalAnswers Answers;
    TSeenBox TooLong, Result;
    Answers.File(QString::fromStdString(Long));
    // Two boxes follow each other: one refuses the file, the other reports that nothing was added
    // or replaced.
    Answers.Box(QMessageBox::Ok, &TooLong);
    Answers.Box(QMessageBox::Ok, &Result);
    ChooseCommand(Window->pmiAddNewOrReplace);
    EXPECT_TRUE(TooLong.Text.contains("longer than 40")) << TooLong.Text.toStdString();
    EXPECT_EQ(Result.Text, "Unknown error. Can't add new or replace file(s).");
    EXPECT_EQ(Result.Caption, "Error");
    EXPECT_EQ(Result.Icon, QMessageBox::Critical);
    EXPECT_EQ(Window->FArchive->GetCount(), 3);
    // The pass drops the selection even when it adds nothing, but the clicked item stays the
    // current one.
    EXPECT_EQ(Window->lbFiles->SelCount(), 0);
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 1);
    EXPECT_FALSE(Window->Modified());
}

TEST_F(ArchiveWindowTest, AddWhoseCopyFailsLeavesNoEntryBehind)
{
    Open(LodArchive(ThreeEntries()));
    // A stray file in the working folder, chosen under a new entry name: the
    // copy would be onto itself.
    const std::string Stray = Window->FArchive->WorkDir() + "stray.msg";
    WriteFileBytes(Stray, BytesOf("stray"));
    TModalAnswers Answers;
    Answers.File(QString::fromStdString(Stray));
    // Called directly, as the error has to reach the test and must not pass through Qt's event
    // handling.
    EXPECT_THROW(Window->pmiAddNewOrReplaceClick(), EInOutError);
    EXPECT_EQ(Window->FArchive->GetCount(), 3);
    EXPECT_EQ(Window->lbFiles->count(), 3);
    // The file is source and target at once; opening the target for writing first would have
    // emptied it.
    EXPECT_EQ(ReadFileBytes(Stray), BytesOf("stray"));
    // The error path must also take down the progress window and enable the archive window again,
    // or the user could not go on.
    EXPECT_EQ(frmProgress, nullptr);
    EXPECT_TRUE(Window->isEnabled());
    EXPECT_FALSE(Window->Modified());
}

TEST_F(ArchiveWindowTest, AddStoppedByAnErrorStillMarksWhatItAdded)
{
    Open(LodArchive(ThreeEntries()));
    TTestDir Src;
    WriteFileBytes(Src / "fresh.msg", BytesOf("fresh"));
    WriteFileBytes(Src / "ZZ.MSG", BytesOf("other"));
    // The replace cannot write zz.msg's working file.
    const std::string Blocked = WorkFile(Window, 2);
    fs::remove(Blocked);
    // A folder in the place of the working file cannot be opened for writing, so the replace fails
    // after fresh.msg has been added.
    fs::create_directory(Blocked);
    TModalAnswers Answers;
    Answers.File(QString("\"%1\" \"%2\"")
                     .arg(QString::fromStdString(Src / "fresh.msg"), QString::fromStdString(Src / "ZZ.MSG")));
    EXPECT_ANY_THROW(Window->pmiAddNewOrReplaceClick());
    EXPECT_EQ(Texts(), QStringList({"ab12.def", "Map.msk", "zz.msg", "fresh.msg"}));
    // The addition before the error is real, so mark, title, button and count must show it;
    // otherwise the window could be closed without an offer to save it.
    EXPECT_TRUE(Window->Modified());
    EXPECT_TRUE(Window->sbtnSave->isEnabled());
    EXPECT_EQ(Sub()->windowTitle(), "game.lod*");
    EXPECT_EQ(Window->lbCount->text(), "4 file(s)");
    fs::remove(Blocked);
}

TEST_F(ArchiveWindowTest, AssignGivesTheCurrentEntryNewDataUnderItsOwnName)
{
    Open(LodArchive(ThreeEntries()));
    ClickItem(1);
    TTestDir Src;
    WriteFileBytes(Src / "other.bin", BytesOf("other data"));
    {
        TModalAnswers Answers;
        QString Title, Filter, Name;
        // The three pointers receive what the dialog shows, so its title, filter and suggested
        // name can be checked.
        Answers.File(QString::fromStdString(Src / "other.bin"), &Title, &Filter, &Name);
        ChooseCommand(Window->pmiAssignFileData);
        EXPECT_EQ(Title, "Assign new data to selected file...");
        // The filter is made from the extension of the current entry, Map.msk.
        EXPECT_EQ(Filter, "*.msk (*.msk)");
        EXPECT_EQ(Name, "Map.msk");
    }
    EXPECT_EQ(Texts()[1], "Map.msk");
    // "other data" is ten bytes long. The working file holds them as they are, and the packed size
    // is 0.
    EXPECT_EQ(ItemEntry(1)->Size, 10);
    EXPECT_EQ(ItemEntry(1)->PackedSize, 0);
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 1)), BytesOf("other data"));
    EXPECT_TRUE(Window->Modified());

    // A typed name of no file.
    Window->sbtnSaveClick();
    TModalAnswers Answers;
    TSeenBox Seen;
    Answers.File(QString::fromStdString(Src / "nothing.msk"));
    Answers.Box(QMessageBox::Ok, &Seen);
    ChooseCommand(Window->pmiAssignFileData);
    EXPECT_EQ(Seen.Text, "Unknown error. Can't assign data to this file.");
    EXPECT_EQ(ItemEntry(1)->Size, 10);
    // The save above cleared the mark, so a mark here could come only from the failed assign.
    EXPECT_FALSE(Window->Modified());
}

// ---- delete, extract, selection ----

TEST_F(ArchiveWindowTest, DeleteAsksWithNoAsDefaultAndDeletesTheSelection)
{
    Open(LodArchive(ThreeEntries()));
    {
        // Nothing selected; Enter takes the default answer, No.
        TModalAnswers Answers;
        TSeenBox Seen;
        Answers.BoxEnter(&Seen);
        ChooseCommand(Window->pmiDelete);
        // The question comes even with nothing selected, and then counts 0.
        EXPECT_EQ(Seen.Text, "Delete 0 selected file(s)?");
        EXPECT_EQ(Seen.Caption, "Question");
        EXPECT_EQ(Seen.Icon, QMessageBox::NoIcon);
        EXPECT_EQ(Seen.Default, QMessageBox::No);
    }
    EXPECT_EQ(Window->lbFiles->count(), 3);
    ClickItem(0);
    ClickItem(2, Qt::ControlModifier);
    // Both paths are fetched now, because the entries they are made from are gone after the
    // delete.
    const std::string First = WorkFile(Window, 0), Last = WorkFile(Window, 2);
    TModalAnswers Answers;
    TSeenBox Question, Result;
    Answers.Box(QMessageBox::Yes, &Question);
    Answers.Box(QMessageBox::Ok, &Result);
    ChooseCommand(Window->pmiDelete);
    EXPECT_EQ(Question.Text, "Delete 2 selected file(s)?");
    EXPECT_EQ(Result.Text, "Deleted 2 file(s).");
    EXPECT_EQ(Result.Caption, "Information");
    // Positions 0 and 2 were selected. Removing the first moves the others up, so a delete that
    // went by outdated positions would miss zz.msg.
    EXPECT_EQ(Texts(), QStringList({"Map.msk"}));
    EXPECT_EQ(ArchiveNames(), std::vector<std::string>{"Map.msk"});
    EXPECT_FALSE(fs::exists(First));
    EXPECT_FALSE(fs::exists(Last));
    EXPECT_EQ(Window->lbCount->text(), "1 file(s)");
    EXPECT_EQ(Sub()->windowTitle(), "game.lod*");
}

TEST_F(ArchiveWindowTest, ExtractKeepsEveryNameInsideTheChosenFolder)
{
    // SND names come from the file: one tries to climb out of the folder.
    TStoredEntry Climb{std::string("../../up\0wav", 12), BytesOf("up")};
    // The explicit length carries the NUL inside the name: "plain" is 5, the NUL 1 and "wav" 3, so
    // 9, and 12 for the name above. Without it the string would end at the NUL.
    TStoredEntry Plain{std::string("plain\0wav", 9), BytesOf("plain")};
    Open(SndArchive({Climb, Plain}), TQuorSoundFile::Create, "Sound.snd");
    // The NUL between name and extension is shown as a dot.
    ASSERT_EQ(Texts(), QStringList({"../../up.wav", "plain.wav"}));
    TTestDir Parent;
    // Two levels deep, so that "../../up.wav" taken literally would land in Parent, still within
    // the test's own folder.
    const std::string Folder = Parent / "a/b/";
    fs::create_directories(Folder);
    // Takes the place of the folder dialog: it sets the path, and returning true means that a
    // folder was chosen.
    BrowseForFolderHook = [&](QWidget*, const QString&, const QString&, QString& Path) {
        Path = QString::fromStdString(Folder);
        return true;
    };
    Key(Qt::Key_A, Qt::ControlModifier);
    TModalAnswers Answers;
    TSeenBox Seen;
    Answers.Box(QMessageBox::Ok, &Seen);
    ChooseCommand(Window->pmiExtract);
    EXPECT_EQ(Seen.Text, "Extracted: 2 file(s)");
    // Each slash in the name becomes an underscore, which turns the path into a plain file name.
    EXPECT_EQ(FolderContents(Folder), (std::vector<std::string>{".._.._up.wav", "plain.wav"}));
    // Parent and its folder a are where a climbing name would leave its file; they must hold
    // nothing but the folders made above.
    EXPECT_EQ(FolderContents(Parent.Path()), std::vector<std::string>{"a"});
    EXPECT_EQ(FolderContents(Parent / "a"), std::vector<std::string>{"b"});
    EXPECT_EQ(ReadFileBytes(Folder + ".._.._up.wav"), BytesOf("up"));
    EXPECT_FALSE(Window->Modified());
    EXPECT_EQ(Window->lbFiles->SelCount(), 2);
}

TEST_F(ArchiveWindowTest, ExtractIntoTheWorkingFolderStopsAtTheFirstEntry)
{
    Open(LodArchive(ThreeEntries()));
    BrowseForFolderHook = [&](QWidget*, const QString&, const QString&, QString& Path) {
        // The target is the entry's own working folder, so each file would be copied onto itself.
        Path = QString::fromStdString(Window->FArchive->WorkDir());
        return true;
    };
    ClickItem(0);
    EXPECT_THROW(Window->pmiExtractClick(), EInOutError);
    EXPECT_EQ(frmProgress, nullptr);
    EXPECT_TRUE(Window->isEnabled());
    // The working file is the only copy of edited data, so the refused copy must not have cut it
    // short.
    EXPECT_EQ(ReadFileBytes(WorkFile(Window, 0)), Pattern(1234, 1));

    // Cancelled, nothing happens at all.
    BrowseForFolderHook = [](QWidget*, const QString&, const QString&, QString&) { return false; };
    Window->pmiExtractClick();
}

TEST_F(ArchiveWindowTest, SelectAllAndClearKeepScrollAndCurrentItem)
{
    std::vector<TStoredEntry> Many;
    // Enough entries that the list has to scroll, or keeping the top position would prove nothing.
    for (int I = 0; I < 200; ++I)
        Many.push_back({Format("e%d.msg", I), BytesOf("x")});
    Open(LodArchive(Many));
    Window->lbFiles->SetTopIndex(50);
    Window->lbFiles->SetItemIndex(60);
    // Read back instead of taken as 50, because making item 60 current may itself have scrolled
    // the list.
    const int Top = Window->lbFiles->TopIndex();
    Key(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Window->lbFiles->SelCount(), 200);
    EXPECT_EQ(Window->lbFiles->TopIndex(), Top);
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 60);
    // Shift+A is the counterpart of Ctrl+A: it clears the selection, and it too must leave the
    // scroll position and the current item alone.
    Key(Qt::Key_A, Qt::ShiftModifier);
    EXPECT_EQ(Window->lbFiles->SelCount(), 0);
    EXPECT_EQ(Window->lbFiles->TopIndex(), Top);
    EXPECT_EQ(Window->lbFiles->ItemIndex(), 60);
}
