/*
 * Exercises the plain text window inside a shown MDI area with simulated mouse and key input. One
 * test follows its life from creation to deletion, the other watches how the view moves with the
 * caret. Text is typed after a click into the memo's viewport, which gives it the focus.
 */
#include "windows/ufrmChildWindow.h"

#include "windows/uForms.h"
#include "windows/uUtils.h"

#include <QApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

TEST(PlainTextWindow, TypedIntoIgnoresMessagesAndIsDestroyedWhenClosed)
{
    QMdiArea Area;
    Area.resize(500, 400);
    Area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Area));
    QPointer<TfrmMDIChild> Child = new TfrmMDIChild(&Area);
    ASSERT_EQ(Area.subWindowList().size(), 1);
    QMdiSubWindow* Sub = Area.subWindowList().first();
    EXPECT_TRUE(Child->isVisible());
    EXPECT_EQ(Sub->windowTitle(), "MDI Child");
    Child->setWindowTitle("NONAME1");
    EXPECT_EQ(Sub->windowTitle(), "NONAME1");
    EXPECT_TRUE(Child->Memo1->toPlainText().isEmpty());
    EXPECT_TRUE(CollectForms().contains(Child.data()));

    QTest::mouseClick(Child->Memo1->viewport(), Qt::LeftButton);
    QTest::keyClicks(Child->Memo1, "notes");
    EXPECT_EQ(Child->Memo1->toPlainText(), "notes");

    EXPECT_FALSE(IsChildModified(Child));
    // This window does not act on the close and save messages: it stays open and visible, and only
    // closing the subwindow ends it.
    CloseChild(Child);
    SaveChild(Child);
    EXPECT_TRUE(Child->isVisible());

    Sub->close();
    // Deletion happens later in the event loop, hence the wait on the guarded pointer.
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child.isNull(); }));
    EXPECT_TRUE(Area.subWindowList().isEmpty());
}

// A long line runs on past the window's edge: no word wrap and no scroll bars,
// also with more lines than the window shows; the caret's line comes into view.
TEST(PlainTextWindow, LongLinesRunOnWithoutScrollBars)
{
    QMdiArea Area;
    Area.resize(500, 400);
    Area.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Area));
    auto* Child = new TfrmMDIChild(&Area);
    Area.subWindowList().first()->resize(200, 150);
    QTest::mouseClick(Child->Memo1->viewport(), Qt::LeftButton);
    // 200 characters, far more than a window 200 pixels wide can show.
    const QString Long = QString("word ").repeated(40);
    QTest::keyClicks(Child->Memo1, Long);
    QApplication::processEvents();
    // The view follows the caret sideways along the one line.
    EXPECT_GT(Child->Memo1->horizontalScrollBar()->value(), 0);
    for (int I = 0; I < 20; ++I)
        QTest::keyClick(Child->Memo1, Qt::Key_Return);
    QApplication::processEvents();
    // After Return the caret stands at the start of a new line, so the view is back at the left
    // edge.
    EXPECT_EQ(Child->Memo1->horizontalScrollBar()->value(), 0);
    EXPECT_GT(Child->Memo1->verticalScrollBar()->value(), 0);
    // The bars have moved and still serve as scroll positions, but they are never shown.
    EXPECT_FALSE(Child->Memo1->horizontalScrollBar()->isVisible());
    EXPECT_FALSE(Child->Memo1->verticalScrollBar()->isVisible());
}
