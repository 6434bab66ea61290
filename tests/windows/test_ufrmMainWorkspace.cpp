// The main window's workspace as the user reaches it: child windows lying
// partly outside it, and the Edit menu opened from the keyboard.
#include "windows/ufrmMain.h"

#include "tests/common/TestUtils.h"
#include "tests/gamefiles/ArchiveFixtures.h"

#include <QMdiArea>
#include <QMdiSubWindow>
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
