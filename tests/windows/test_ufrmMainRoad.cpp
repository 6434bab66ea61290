// The whole road through the real main window, as a user takes it: File >
// Open on a LOD archive, extract two entries, replace one, Close All with the
// changed window and OK; the file then holds the change and the temporary
// folder no working folder.
#include "windows/ufrmMain.h"

#include "tests/windows/ArchiveWindowSupport.h"
#include "tests/windows/DialogAnswers.h"
#include "windows/uUtils.h"
#include "windows/ufrmSaveDialog.h"

#include <QListWidget>
#include <QMenuBar>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Opens a menu of the menu bar by a click and clicks Item in it.
void ChooseMenuItem(QMainWindow& Window, const QString& MenuText, QAction* Item)
{
    QMenuBar* Bar = Window.menuBar();
    QMenu* Menu = nullptr;
    for (QAction* Top : Bar->actions())
        if (Top->text() == MenuText)
            Menu = Top->menu();
    ASSERT_NE(Menu, nullptr);
    QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Bar->actionGeometry(Menu->menuAction()).center());
    ASSERT_TRUE(QTest::qWaitFor([&] { return Menu->isVisible(); }));
    QTest::mouseClick(Menu, Qt::LeftButton, Qt::NoModifier, Menu->actionGeometry(Item).center());
}

} // namespace

TEST(MainWindowRoad, OpenExtractReplaceCloseAllSavesAndCleansUp)
{
    TTestDir AppDir;
    TTestDir Data;
    const std::string Archive = Data / "Game.LOD";
    WriteFileBytes(Archive, LodArchive(ThreeEntries()));

    TfrmMain Main(AppDir.Path());
    Main.resize(800, 600);
    Main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));

    // File > Open, the path typed into the dialog.
    {
        TModalAnswers Answers;
        Answers.File(QString::fromStdString(Archive));
        ChooseMenuItem(Main, "&File", Main.FileOpen1);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main.MdiArea->subWindowList().size() == 1; }));
    }
    auto* Window = qobject_cast<TfrmMDIChildFiles*>(Main.MdiArea->subWindowList().first()->widget());
    ASSERT_NE(Window, nullptr);
    EXPECT_EQ(Window->windowTitle(), "game.lod");
    // The one open dialog starts the next time where this one ended.
    EXPECT_EQ(Main.OpenDialog->directory().absolutePath() + "/", QString::fromStdString(Data.Path()));
    EXPECT_EQ(Main.OpenDialog->selectedFiles().value(0), QString::fromStdString(Archive));
    EXPECT_EQ(Main.FChildren.size(), 1);
    EXPECT_TRUE(Main.actCloseAll->isEnabled());
    const std::string WorkDir = Window->FArchive->WorkDir();
    EXPECT_EQ(WorkDir.rfind(AppDir / "Temp/", 0), 0u) << WorkDir;

    // Extract two entries.
    Main.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    ClickItem(Window, 0);
    ClickItem(Window, 2, Qt::ControlModifier);
    ASSERT_EQ(Window->lbFiles->SelCount(), 2);
    TTestDir Out;
    BrowseForFolderHook = [&](QWidget*, const QString&, const QString&, QString& Path) {
        Path = QString::fromStdString(Out.Path()).chopped(1);
        return true;
    };
    {
        TModalAnswers Answers;
        TSeenBox Seen;
        Answers.Box(QMessageBox::Ok, &Seen);
        ChooseCommand(Window, Window->pmiExtract);
        EXPECT_EQ(Seen.Text, "Extracted: 2 file(s)");
    }
    BrowseForFolderHook = nullptr;
    EXPECT_EQ(ReadFileBytes(Out / "ab12.def"), Pattern(1234, 1));
    EXPECT_EQ(ReadFileBytes(Out / "zz.msg"), BytesOf("hello"));

    // Replace the compressed entry.
    TTestDir Src;
    WriteFileBytes(Src / "map.msk", BytesOf("a new map"));
    {
        TModalAnswers Answers;
        TSeenBox Seen;
        Answers.File(QString::fromStdString(Src / "map.msk"));
        Answers.Box(QMessageBox::Ok, &Seen);
        ChooseCommand(Window, Window->pmiAddNewOrReplace);
        EXPECT_EQ(Seen.Text, "Added: 0 file(s).\rReplaced: 1 file(s).\rSkeep: 0 file(s).");
    }
    ASSERT_TRUE(IsChildModified(Window));
    EXPECT_EQ(Window->windowTitle(), "game.lod*");

    // Close All: the changed window is listed, selected, and OK saves and closes it.
    QStringList Listed;
    WhenModal<TfrmSaveDialog>([&](TfrmSaveDialog* Dialog) {
        for (int I = 0; I < Dialog->Count(); ++I)
            Listed << Dialog->ListBox->item(I)->text() + (Dialog->IsSelected(I) ? " [x]" : " [ ]");
        QTest::mouseClick(Dialog->btnOK, Qt::LeftButton);
    });
    QPointer<TfrmMDIChildFiles> Watch(Window);
    ChooseMenuItem(Main, "&File", Main.actCloseAll);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Watch.isNull(); }));
    EXPECT_EQ(Listed, QStringList({QString::fromStdString(Archive) + " [x]"}));
    EXPECT_TRUE(Main.MdiArea->subWindowList().isEmpty());

    // The file holds the change; the temporary folder holds no working folder.
    TTestDir OtherTemp;
    auto Reloaded = TQuorDataFile::Create();
    Reloaded->TempPath = OtherTemp.Path();
    Reloaded->LoadFromFile(Archive);
    ASSERT_EQ(Reloaded->GetCount(), 3);
    EXPECT_EQ(EntryName(*Reloaded->GetEntry(1)), "Map.msk");
    EXPECT_EQ(Reloaded->GetEntry(1)->PackedSize, 0);
    EXPECT_EQ(ReadFileBytes(Reloaded->GetWorkFileName(Reloaded->GetEntry(1))), BytesOf("a new map"));
    EXPECT_EQ(ReadFileBytes(Reloaded->GetWorkFileName(Reloaded->GetEntry(0))), Pattern(1234, 1));
    EXPECT_FALSE(fs::exists(WorkDir));
    EXPECT_TRUE(fs::is_directory(AppDir / "Temp"));
    EXPECT_TRUE(fs::is_empty(AppDir / "Temp"));
}
