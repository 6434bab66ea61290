#include "windows/ufrmChildWindow.h"

#include "windows/uForms.h"
#include "windows/uUtils.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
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
    CloseChild(Child);
    SaveChild(Child);
    EXPECT_TRUE(Child->isVisible());

    Sub->close();
    EXPECT_TRUE(QTest::qWaitFor([&] { return Child.isNull(); }));
    EXPECT_TRUE(Area.subWindowList().isEmpty());
}
