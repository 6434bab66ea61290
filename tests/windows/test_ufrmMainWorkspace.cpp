// The main window's workspace as the user reaches it: where new child windows
// start, child windows lying partly outside it, and the Edit menu opened from
// the keyboard.
#include "windows/ufrmMain.h"

#include "tests/common/TestUtils.h"
#include "tests/gamefiles/ArchiveFixtures.h"
#include "tests/gamefiles/PCXFixtures.h"
#include "windows/ufrmChildWindow.h"
#include "windows/ufrmChildWindowFiles.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <functional>

namespace {

class Workspace : public ::testing::Test {
protected:
    void SetUp() override
    {
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Main));
    }
    void TearDown() override
    {
        for (QMdiSubWindow* Sub : Main.MdiArea->subWindowList())
            delete Sub;
    }

    TTestDir Dir;
    TfrmMain Main{Dir.Path()};
};

// A window's title bar, close button included, in the workspace's view.
QRect TitleBar(QMdiSubWindow* Sub)
{
    return QRect(Sub->geometry().topLeft(), QSize(Sub->width(), 20));
}

// Clicks the scroll bars' arrows, as a user would, towards Sub's title bar
// until it is in view or the bars stop moving.
void ScrollToTitleBar(QMdiArea* Area, QMdiSubWindow* Sub)
{
    const QRect View = Area->viewport()->rect();
    for (int I = 0; I < 200 && !View.contains(TitleBar(Sub)); ++I) {
        const QRect Title = TitleBar(Sub);
        const bool Across = Title.left() < 0 || Title.right() > View.right();
        QScrollBar* Bar = Across ? Area->horizontalScrollBar() : Area->verticalScrollBar();
        const bool Back = Across ? Title.left() < 0 : Title.top() < 0;
        const int Value = Bar->value();
        const QPoint Arrow = Back ? QPoint(2, 2) : QPoint(Bar->width() - 3, Bar->height() - 3);
        QTest::mouseClick(Bar, Qt::LeftButton, Qt::NoModifier, Arrow);
        if (Bar->value() == Value)
            return;
    }
}

// Alt+E, and the Edit menu is shown.
QMenu* OpenEditMenu(TfrmMain& Main)
{
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_E, Qt::AltModifier);
    QMenu* Edit = Main.menuBar()->actions().at(1)->menu();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Edit->isVisible(); }));
    return Edit;
}

// The Edit menu's item with the mnemonic Key, and the menu is closed.
void ChooseInMenu(QMenu* Menu, Qt::Key Key)
{
    QTest::keyClick(Menu, Key);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !Menu->isVisible(); }));
}

// A kind of new document window and how the user opens it.
struct TNewWindowCase {
    const char* Name;
    std::function<void(TfrmMain& Main, const TTestDir& Dir)> Open;
    bool Larger; // larger than the first workspace
};

void WriteAndOpen(TfrmMain& Main, const std::string& Path, const TBytes& Bytes)
{
    WriteFileBytes(Path, Bytes);
    Main.OpenDocument(Path);
}

void OpenArchive(TfrmMain& Main, const TTestDir& Dir)
{
    WriteAndOpen(Main, Dir / "data.lod", LodArchive({{"readme.txt", BytesOf("read me")}}));
}

// A 24-bit picture; even a small one gets the window's minimum size, wider
// than the first workspace.
void OpenPicture(TfrmMain& Main, const TTestDir& Dir, int32_t Width, int32_t Height)
{
    const int32_t Size = Width * Height * 3;
    WriteAndOpen(Main, Dir / "picture.pcx", PCXFile(Size, Width, Height, Ramp(size_t(Size), 1)));
}

const TNewWindowCase NewWindowCases[] = {
    {"Archive", [](auto& Main, auto& Dir) { OpenArchive(Main, Dir); }, false},
    {"SmallPicture", [](auto& Main, auto& Dir) { OpenPicture(Main, Dir, 30, 20); }, true},
    {"LargePicture", [](auto& Main, auto& Dir) { OpenPicture(Main, Dir, 900, 700); }, true},
    {"PictureBesideAnArchive",
     [](auto& Main, auto& Dir) {
         OpenArchive(Main, Dir);
         OpenPicture(Main, Dir, 30, 20);
     },
     true},
    {"HiScore", [](auto& Main, auto& Dir) { WriteAndOpen(Main, Dir / "hiscore.dat", TBytes(2200, 0)); },
     false},
    {"FileNew", [](auto& Main, auto&) { QTest::keyClick(&Main, Qt::Key_N, Qt::ControlModifier); }, false},
    {"TextEntry",
     [](auto& Main, auto& Dir) {
         OpenArchive(Main, Dir);
         auto* Files = qobject_cast<TfrmMDIChildFiles*>(Main.MdiArea->subWindowList().last()->widget());
         ASSERT_NE(Files, nullptr);
         Files->lbFiles->setFocus();
         QTest::keyClick(Files->lbFiles, Qt::Key_Return);
         ASSERT_EQ(Main.MdiArea->subWindowList().size(), 2) << "the entry opened no window";
     },
     false},
};

void PrintTo(const TNewWindowCase& Case, std::ostream* Out)
{
    *Out << Case.Name;
}

class NewWindow : public Workspace, public ::testing::WithParamInterface<TNewWindowCase> {};

} // namespace

// In the first size of the main window, every new document window starts with
// its top-left corner, and so its caption, inside the workspace; one larger
// than the workspace keeps its size and is reached by the scroll bars.
TEST_P(NewWindow, StartsWithItsCornerInsideTheWorkspace)
{
    GetParam().Open(Main, Dir);
    QApplication::processEvents();
    const QRect View = Main.MdiArea->viewport()->rect();
    const QList<QMdiSubWindow*> Windows = Main.MdiArea->subWindowList();
    ASSERT_FALSE(Windows.isEmpty());
    for (QMdiSubWindow* Sub : Windows) {
        SCOPED_TRACE(Sub->windowTitle().toStdString());
        EXPECT_TRUE(View.contains(Sub->geometry().topLeft()))
            << Sub->x() << "," << Sub->y() << " in " << View.width() << "x" << View.height();
    }
    QMdiSubWindow* Last = Windows.last();
    if (GetParam().Larger) {
        EXPECT_GT(Last->width(), View.width());
        EXPECT_GE(Main.MdiArea->horizontalScrollBar()->maximum(), Last->geometry().right() - View.right());
    }
}

INSTANTIATE_TEST_SUITE_P(Workspace, NewWindow, ::testing::ValuesIn(NewWindowCases),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Three archive windows do not fit the first size of the main window: scroll
// bars come up and bring every window's title bar into view.
TEST_F(Workspace, WindowsOutsideAreReachedByScrolling)
{
    for (const char* Name : {"one.lod", "two.lod", "three.lod"}) {
        WriteFileBytes(Dir / Name, LodArchive({{"a.txt", BytesOf("hello")}}));
        Main.OpenDocument(Dir / Name);
    }
    QApplication::processEvents();
    QWidget* View = Main.MdiArea->viewport();
    QMdiSubWindow* Outside = nullptr;
    for (QMdiSubWindow* Sub : Main.MdiArea->subWindowList())
        if (!View->rect().contains(Sub->geometry()))
            Outside = Sub;
    ASSERT_NE(Outside, nullptr) << "every window fits; the case is not shown";
    QScrollBar* Across = Main.MdiArea->horizontalScrollBar();
    QScrollBar* Down = Main.MdiArea->verticalScrollBar();
    EXPECT_TRUE(Across->isVisible() || Down->isVisible());

    ScrollToTitleBar(Main.MdiArea, Outside);
    // The title bar, close button included, lies in the view now.
    const QRect Title = TitleBar(Outside);
    EXPECT_TRUE(View->rect().contains(Title))
        << Title.x() << "," << Title.y() << " " << Title.width() << "x" << Title.height() << " in "
        << View->width() << "x" << View->height();
}

// Alt+E takes the keyboard to the menu bar; the Edit commands still follow
// the text area that had it, and act on that one.
TEST_F(Workspace, EditMenuFromTheKeyboardActsOnTheTextArea)
{
    TfrmMDIChild* Text = Main.CreateTextChild("text");
    QTest::mouseClick(Text->Memo1->viewport(), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == Text->Memo1; }));
    QTest::keyClicks(Text->Memo1, "hello");
    QTest::keyClick(Text->Memo1, Qt::Key_A, Qt::ControlModifier);
    QGuiApplication::clipboard()->setText("clip");

    QMenu* Edit = OpenEditMenu(Main);
    EXPECT_TRUE(Main.EditCut1->isEnabled());
    EXPECT_TRUE(Main.EditCopy1->isEnabled());
    EXPECT_TRUE(Main.EditPaste1->isEnabled());
    ChooseInMenu(Edit, Qt::Key_C);
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hello");

    QTest::keyClick(Text->Memo1, Qt::Key_End);
    ChooseInMenu(OpenEditMenu(Main), Qt::Key_P);
    EXPECT_EQ(Text->Memo1->toPlainText().toStdString(), "hellohello");

    QTest::keyClick(Text->Memo1, Qt::Key_A, Qt::ControlModifier);
    ChooseInMenu(OpenEditMenu(Main), Qt::Key_T);
    EXPECT_EQ(Text->Memo1->toPlainText().toStdString(), "");
    EXPECT_EQ(QGuiApplication::clipboard()->text().toStdString(), "hellohello");
    EXPECT_EQ(QApplication::focusWidget(), Text->Memo1);

    // The short-cuts go on working in the text area.
    QTest::keyClick(Text->Memo1, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(Text->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text->Memo1, Qt::Key_C, Qt::ControlModifier);
    QTest::keyClick(Text->Memo1, Qt::Key_End);
    QTest::keyClick(Text->Memo1, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(Text->Memo1->toPlainText().toStdString(), "hellohellohellohello");
    QTest::keyClick(Text->Memo1, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(Text->Memo1, Qt::Key_X, Qt::ControlModifier);
    EXPECT_EQ(Text->Memo1->toPlainText().toStdString(), "");
}
