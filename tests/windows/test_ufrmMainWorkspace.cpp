// The main window's workspace as the user reaches it: child windows lying
// partly outside it, and the Edit menu opened from the keyboard.
#include "windows/ufrmMain.h"

#include "tests/common/TestUtils.h"
#include "tests/gamefiles/ArchiveFixtures.h"
#include "windows/ufrmChildWindow.h"

#include <QClipboard>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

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

} // namespace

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
