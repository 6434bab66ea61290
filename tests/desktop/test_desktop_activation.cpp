// After a dialog of an operation goes away, the window that ran it is active
// again with the keyboard where it was; a newly opened document window is the
// active child with the keyboard in it. Checked under a window manager, where
// activation really moves between top-level windows.
#include "windows/ufrmMain.h"

#include "tests/windows/ArchiveWindowSupport.h"
#include "windows/uUtils.h"

#include <QMdiArea>
#include <QMdiSubWindow>

namespace {

class DesktopActivation : public ::testing::Test {
protected:
    void SetUp() override
    {
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    }

    TfrmMDIChildFiles* OpenArchive(const std::string& Name)
    {
        const std::string Path = Data / Name;
        WriteFileBytes(Path, LodArchive(ThreeEntries()));
        // File > Open from the keyboard, the path typed into the dialog.
        TModalAnswers Answers;
        Answers.File(QString::fromStdString(Path));
        const qsizetype Before = Main.MdiArea->subWindowList().size();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Main));
        QWidget* Focus = QApplication::focusWidget();
        QTest::keyClick(Focus ? Focus : &Main, Qt::Key_O, Qt::ControlModifier);
        EXPECT_TRUE(QTest::qWaitFor([&] { return Main.MdiArea->subWindowList().size() > Before; }));
        auto* Window = qobject_cast<TfrmMDIChildFiles*>(Main.MdiArea->subWindowList().last()->widget());
        EXPECT_NE(Window, nullptr);
        return Window;
    }

    // The window the keys go to: Main active, Window its active child, the
    // focus in Window's list.
    ::testing::AssertionResult KeysGoTo(TfrmMDIChildFiles* Window)
    {
        const bool Reached = QTest::qWaitFor(
            [&] {
                return QApplication::activeWindow() == &Main &&
                       Main.MdiArea->activeSubWindow() == Window->parentWidget() &&
                       QApplication::focusWidget() == Window->lbFiles;
            },
            5000);
        if (Reached)
            return ::testing::AssertionSuccess();
        QWidget* Active = QApplication::activeWindow();
        QMdiSubWindow* Sub = Main.MdiArea->activeSubWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Main));
        QWidget* Focus = QApplication::focusWidget();
        return ::testing::AssertionFailure()
               << "active window: " << (Active ? Active->windowTitle().toStdString() : "none")
               << ", active child: " << (Sub ? Sub->windowTitle().toStdString() : "none")
               << ", focus: " << (Focus ? Focus->metaObject()->className() : "none");
    }

    TTestDir AppDir;
    TTestDir Data;
    TfrmMain Main{AppDir.Path()};
};

} // namespace

TEST_F(DesktopActivation, OpenedArchiveTakesTheKeys)
{
    TfrmMDIChildFiles* First = OpenArchive("one.lod");
    EXPECT_TRUE(KeysGoTo(First));
    TfrmMDIChildFiles* Second = OpenArchive("two.lod");
    EXPECT_TRUE(KeysGoTo(Second));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Second->lbFiles->SelCount(), 3);
    EXPECT_EQ(First->lbFiles->SelCount(), 0);
}
