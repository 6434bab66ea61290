/*
 * Drives a file dialog from NewKeptFileDialog with real key presses, checking that Enter in the
 * completer's pop-up closes both the dialog and the list.
 */
#include "windows/uFileFilters.h"

#include "tests/common/TestUtils.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileDialog>
#include <QLineEdit>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

TEST(KeptFileDialog, ConfirmingWhileTheNameListShowsTakesTheListAway)
{
    TTestDir Dir;
    WriteFileBytes(Dir / "picture.bmp", {});
    QWidget Owner;
    QFileDialog* Dialog = NewKeptFileDialog(&Owner);
    // The child widgets looked up below exist just in Qt's own dialog, not in a native one.
    Dialog->setOption(QFileDialog::DontUseNativeDialog);
    Dialog->setDirectory(QString::fromStdString(Dir.Path()));
    Dialog->open();
    Dialog->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(Dialog));
    auto* Name = Dialog->findChild<QLineEdit*>("fileNameEdit");
    ASSERT_NE(Name, nullptr);
    QCompleter* Completer = Name->completer();
    ASSERT_NE(Completer, nullptr);
    // The list comes once the folder is read, which happens in the background.
    auto* Files = Dialog->findChild<QAbstractItemView*>("listView");
    ASSERT_NE(Files, nullptr);
    // Typing before the folder has rows could leave the completer with nothing to offer, and the
    // pop-up would never show.
    ASSERT_TRUE(QTest::qWaitFor([&] { return Files->model()->rowCount(Files->rootIndex()) > 0; }));
    QTest::keyClicks(Name, "pic");
    ASSERT_TRUE(QTest::qWaitFor([&] { return Completer->popup()->isVisible(); }));

    // The key goes to the pop-up, which holds the keyboard while it is open.
    QTest::keyClick(Completer->popup(), Qt::Key_Return);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !Dialog->isVisible(); }));
    EXPECT_FALSE(Completer->popup()->isVisible());
}
