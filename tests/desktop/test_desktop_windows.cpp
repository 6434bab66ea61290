// Window sizes and places as the user sees them under a window manager: the
// sizes are outer sizes, frame included, and windows are centred by them.
#include "windows/ufrmAbout.h"
#include "windows/ufrmMain.h"
#include "windows/ufrmSaveDialog.h"

#include "tests/common/TestUtils.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

std::string Describe(const QRect& Rect)
{
    return std::to_string(Rect.x()) + "," + std::to_string(Rect.y()) + " " + std::to_string(Rect.width()) +
           "x" + std::to_string(Rect.height());
}

// Rect is centred on the primary screen within Slack pixels each way.
::testing::AssertionResult CentredOnScreen(const QRect& Rect, int Slack)
{
    const QRect Screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint Off(Rect.x() - (Screen.width() - Rect.width()) / 2,
                     Rect.y() - (Screen.height() - Rect.height()) / 2);
    if (std::abs(Off.x()) <= Slack && std::abs(Off.y()) <= Slack)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure()
           << Describe(Rect) << " on a screen of " << Screen.width() << "x" << Screen.height();
}

class DesktopWindows : public ::testing::Test {
protected:
    void SetUp() override
    {
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    }

    TTestDir AppDir;
    TfrmMain Main{AppDir.Path()};
};

} // namespace

TEST_F(DesktopWindows, MainWindowIs400By370WithItsFrameAndCentred)
{
    EXPECT_NE(Main.frameGeometry().size(), Main.size()) << "no frame: the window manager did not frame it";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Main.frameGeometry().size() == QSize(400, 370); }))
        << Describe(Main.frameGeometry());
    EXPECT_TRUE(CentredOnScreen(Main.frameGeometry(), 1));
}

TEST_F(DesktopWindows, SaveDialogIs430By371WithItsFrameAtItsPlace)
{
    TfrmSaveDialog Dialog;
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    EXPECT_TRUE(QTest::qWaitFor([&] { return Dialog.frameGeometry() == QRect(192, 114, 430, 371); }))
        << Describe(Dialog.frameGeometry());
}

// Help > About, with the main window away from the screen's centre.
TEST_F(DesktopWindows, AboutBoxIsCentredOnTheScreen)
{
    TfrmAboutBox Box(&Main);
    frmAboutBox = &Box;
    Main.move(0, 0);
    QRect Shown;
    QTimer::singleShot(0, [&] {
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Box));
        // Its frame is known by now; give a misplaced box the time to move.
        static_cast<void>(QTest::qWaitFor([&] { return CentredOnScreen(Box.frameGeometry(), 2); }, 1000));
        Shown = Box.frameGeometry();
        QTest::keyClick(&Box, Qt::Key_Return);
    });
    QTest::keyClick(&Main, Qt::Key_F1, Qt::ControlModifier);
    frmAboutBox = nullptr;
    EXPECT_FALSE(Shown.isNull()) << "the about box was not shown";
    EXPECT_TRUE(CentredOnScreen(Shown, 2));
    EXPECT_NE(Shown.size(), Box.size()) << "no frame";
}
