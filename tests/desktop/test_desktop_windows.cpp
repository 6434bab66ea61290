// Window sizes and places as the user sees them under a window manager: the
// sizes are outer sizes, frame included, and windows are centred by them.
#include "windows/ufrmAbout.h"
#include "windows/ufrmMain.h"
#include "windows/ufrmSaveDialog.h"

#include "tests/common/TestUtils.h"
#include "tests/desktop/DrawnFrame.h"

#include <QApplication>
#include <QScreen>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace {

// The frame around Window once the window manager has drawn it and it is
// what Expected asks; as it is at the deadline otherwise.
QRect OuterWhen(const QWidget& Window, const std::function<bool(const QRect&)>& Expected,
                int Deadline = FrameDeadline)
{
    const TDrawnFrame Frame =
        AwaitDrawnFrame(&Window, [&](const TDrawnFrame& Drawn) { return Expected(Drawn.Outer); }, Deadline);
    return Frame.Framed() ? Frame.Outer : QRect();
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
    const QRect Outer = OuterWhen(Main, [](const QRect& R) { return R.size() == QSize(400, 370); });
    ASSERT_FALSE(Outer.isNull()) << "no frame: the window manager did not frame it";
    EXPECT_EQ(Outer.size(), QSize(400, 370)) << Describe(Outer);
    EXPECT_TRUE(CentredOnScreen(Outer, 1));
}

TEST_F(DesktopWindows, SaveDialogIs430By371WithItsFrameAtItsPlace)
{
    TfrmSaveDialog Dialog;
    Dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&Dialog));
    const QRect Outer = OuterWhen(Dialog, [](const QRect& R) { return R == QRect(192, 114, 430, 371); });
    EXPECT_EQ(Outer, QRect(192, 114, 430, 371)) << Describe(Outer);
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
        // Once framed, a misplaced box is given the time to move.
        (void)AwaitDrawnFrame(&Box);
        Shown = OuterWhen(Box, [](const QRect& R) { return bool(CentredOnScreen(R, 2)); }, 1000);
        QTest::keyClick(&Box, Qt::Key_Return);
    });
    QTest::keyClick(&Main, Qt::Key_F1, Qt::ControlModifier);
    frmAboutBox = nullptr;
    EXPECT_FALSE(Shown.isNull()) << "the about box was not shown in a frame";
    EXPECT_TRUE(CentredOnScreen(Shown, 2));
    EXPECT_NE(Shown.size(), Box.size()) << "no frame";
}
