// The workspace's own keys and the close boxes of its child windows, as the
// user reaches them under a window manager: the keys pressed where the
// keyboard is, the close box clicked where the sub-window draws it.
#include "tests/desktop/DesktopSupport.h"

#include "tests/gamefiles/PCXFixtures.h"
#include "windows/ufrmChildHiScore.h"
#include "windows/ufrmChildWindow.h"

#include <QCursor>
#include <QPlainTextEdit>
#include <QStyle>
#include <QStyleOptionTitleBar>
#include <QTableWidget>
#include <QToolBar>

#include <filesystem>
#include <functional>

namespace {

class DesktopWorkspace : public DesktopTest {
public:
    QMdiSubWindow* Active() const { return Main.MdiArea->activeSubWindow(); }

    // Presses Key in the main window, once it is active again after a
    // dialog.
    void Key(Qt::Key Key, Qt::KeyboardModifiers Modifiers)
    {
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::activeWindow() == &Main; }));
        Press(Key, Modifiers);
    }

    // A new plain-text window, through Ctrl+N.
    QWidget* NewText()
    {
        Key(Qt::Key_N, Qt::ControlModifier);
        return LastForm();
    }

    // Form's window becomes the active child and Holder, or the editor it
    // opens, gets the keys.
    static ::testing::AssertionResult GiveKeys(QWidget* Form, QWidget* Holder)
    {
        GiveKeysTo(Form);
        Holder->setFocus(Qt::OtherFocusReason);
        const auto Holds = [&] {
            QWidget* Now = QApplication::focusWidget();
            return Now == Holder || Holder->isAncestorOf(Now);
        };
        if (QTest::qWaitFor(Holds))
            return ::testing::AssertionSuccess();
        QWidget* Now = QApplication::focusWidget();
        return ::testing::AssertionFailure()
               << "the keys are on " << (Now ? Now->metaObject()->className() : "none");
    }
};

// The centre of the close box that Sub draws in its title bar, in Sub's
// coordinates; laid out as the sub-window lays out its own title bar (inside
// a border of 4 pixels).
QPoint CloseBox(QMdiSubWindow* Sub)
{
    QStyleOptionTitleBar Options;
    Options.initFrom(Sub);
    Options.subControls = QStyle::SC_All;
    Options.titleBarFlags = Sub->windowFlags();
    Options.titleBarState = Sub->windowState();
    const int Border = 4;
    const int Height = Sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &Options, Sub);
    Options.rect = QRect(Border, Border, Sub->width() - 2 * Border, Height - Border);
    return Sub->style()
        ->subControlRect(QStyle::CC_TitleBar, &Options, QStyle::SC_TitleBarCloseButton, Sub)
        .center();
}

// ---- the keys, wherever the keyboard is in the main window ----

struct TFocusHolder {
    const char* Name;
    // Opens the document window that holds the keys; its form.
    std::function<QWidget*(DesktopWorkspace& Test)> Open;
    // Puts the keys on the holder in Form.
    std::function<::testing::AssertionResult(DesktopWorkspace& Test, QWidget* Form)> Focus;
    friend void PrintTo(const TFocusHolder& Holder, std::ostream* Os) { *Os << Holder.Name; }
};

class WorkspaceKeys : public DesktopWorkspace, public ::testing::WithParamInterface<TFocusHolder> {};

QWidget* OpenArchive(DesktopWorkspace& T)
{
    return T.OpenArchive("keys.lod");
}

TfrmMDIChildFiles* Files(QWidget* Form)
{
    return qobject_cast<TfrmMDIChildFiles*>(Form);
}

const TFocusHolder FocusHolders[] = {
    {"ArchiveList", OpenArchive,
     [](auto&, QWidget* F) { return DesktopWorkspace::GiveKeys(F, Files(F)->lbFiles); }},
    {"InPlaceEditor", OpenArchive,
     [](auto&, QWidget* F) {
         TZyxEditListBox* List = Files(F)->lbFiles;
         if (auto Given = DesktopWorkspace::GiveKeys(F, List); !Given)
             return Given;
         DesktopWorkspace::Press(Qt::Key_F2);
         if (!QTest::qWaitFor([&] { return List->Editing(); }))
             return ::testing::AssertionFailure() << "F2 started no edit";
         return DesktopWorkspace::GiveKeys(F, List->Editor());
     }},
    {"HiScoreGrid", [](auto& T) { return T.OpenFile("hiscore.dat", TBytes(2200, 0)); },
     [](auto&, QWidget* F) {
         return DesktopWorkspace::GiveKeys(F, qobject_cast<TfrmMDIHiScore*>(F)->sgCompany);
     }},
    {"PictureWindow", [](auto& T) { return T.OpenFile("pic.pcx", PCXFile(12, 2, 2, Ramp(12, 1))); },
     [](auto&, QWidget* F) {
         GiveKeysTo(F);
         return QTest::qWaitFor([&] { return F->isAncestorOf(QApplication::focusWidget()); })
                    ? ::testing::AssertionSuccess()
                    : ::testing::AssertionFailure() << "no widget of the picture window has the keys";
     }},
    {"TextMemo", [](auto& T) { return T.NewText(); },
     [](auto&, QWidget* F) { return DesktopWorkspace::GiveKeys(F, qobject_cast<TfrmMDIChild*>(F)->Memo1); }},
    {"ToolBar", OpenArchive,
     [](auto& T, QWidget* F) {
         return DesktopWorkspace::GiveKeys(F, T.Main.ToolBar2->widgetForAction(T.Main.FileOpen1));
     }},
};

// Three windows in the order of their making, the holder's in the middle:
// Ctrl+F6 goes on to the last, Ctrl+Shift+F6 back to the first, Ctrl+F4
// closes the holder's own.
TEST_P(WorkspaceKeys, ActOnTheWorkspace)
{
    QWidget* First = NewText();
    QPointer<QWidget> Form = GetParam().Open(*this);
    QWidget* Last = NewText();
    ASSERT_TRUE(First && Form && Last);
    ASSERT_EQ(Main.MdiArea->subWindowList().size(), 3);
    ASSERT_NE(Form, First);
    ASSERT_NE(Form, Last);

    ASSERT_TRUE(GetParam().Focus(*this, Form));
    Key(Qt::Key_F6, Qt::ControlModifier);
    EXPECT_EQ(Active(), FormWindow(Last)) << "Ctrl+F6";
    EXPECT_TRUE(QTest::qWaitFor([&] { return Last->isAncestorOf(QApplication::focusWidget()); }));

    ASSERT_TRUE(GetParam().Focus(*this, Form));
    Key(Qt::Key_F6, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(Active(), FormWindow(First)) << "Ctrl+Shift+F6";
    EXPECT_TRUE(QTest::qWaitFor([&] { return First->isAncestorOf(QApplication::focusWidget()); }));

    ASSERT_TRUE(GetParam().Focus(*this, Form));
    Key(Qt::Key_F4, Qt::ControlModifier);
    EXPECT_TRUE(QTest::qWaitFor([&] { return Form.isNull(); })) << "Ctrl+F4 left the window open";
    EXPECT_EQ(Main.MdiArea->subWindowList().size(), 2);
}

INSTANTIATE_TEST_SUITE_P(Desktop, WorkspaceKeys, ::testing::ValuesIn(FocusHolders),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// Ctrl+F4 runs the window's own close, with its question.
TEST_F(DesktopWorkspace, CtrlF4AsksAChangedArchiveWhetherToSave)
{
    TfrmMDIChildFiles* Window = OpenArchive("changed.lod");
    ASSERT_TRUE(GiveKeys(Window, Window->lbFiles));
    Window->SetModified();
    const std::string WorkFile = Window->FArchive->GetWorkFileName(Window->FArchive->GetEntry(0));
    ASSERT_TRUE(std::filesystem::exists(WorkFile));
    QPointer<QWidget> Watched(Window);
    TSeenBox Seen;
    {
        TModalAnswers Answers;
        Answers.Box(QMessageBox::No, &Seen);
        Key(Qt::Key_F4, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    }
    EXPECT_EQ(Seen.Text, "Save changes?");
    EXPECT_EQ(Seen.Caption, "Question");
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watched.isNull(); }));
    EXPECT_FALSE(std::filesystem::exists(WorkFile));
}

// The keys of a modal dialog are its own: with "Save changes?" up, the
// workspace keys neither close nor switch any window.
TEST_F(DesktopWorkspace, ModalDialogKeepsTheKeys)
{
    QWidget* Text = NewText();
    TfrmMDIChildFiles* Window = OpenArchive("changed.lod");
    Window->SetModified();
    QPointer<QWidget> Watched(Window);
    {
        TModalAnswers Answers;
        Answers.Dialog([&](QWidget* Box) {
            EXPECT_TRUE(QTest::qWaitForWindowActive(Box));
            for (const Qt::KeyboardModifiers Modifiers :
                 {Qt::KeyboardModifiers(Qt::ControlModifier), Qt::ControlModifier | Qt::ShiftModifier}) {
                Press(Qt::Key_F6, Modifiers);
                EXPECT_EQ(Active(), FormWindow(Window));
            }
            Press(Qt::Key_F4, Qt::ControlModifier);
            EXPECT_EQ(QApplication::activeModalWidget(), Box) << "another dialog came up";
            EXPECT_TRUE(Box->isVisible());
            QTest::mouseClick(qobject_cast<QMessageBox*>(Box)->button(QMessageBox::No), Qt::LeftButton);
        });
        Key(Qt::Key_F4, Qt::ControlModifier);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watched.isNull(); }));
    ASSERT_EQ(Main.MdiArea->subWindowList().size(), 1);
    EXPECT_EQ(Main.MdiArea->subWindowList().first(), FormWindow(Text));
}

// ---- the close box ----

// A save that fails keeps the window open; its close box still asks at the
// first click, as the user answered the boxes with the keyboard and left the
// mouse where it was.
TEST_F(DesktopWorkspace, CloseBoxAsksAgainAfterAFailedSave)
{
    // Not read as an archive: saving over it is refused.
    auto* Window = qobject_cast<TfrmMDIChildFiles*>(OpenFile("text.lod", BytesOf("not an archive")));
    ASSERT_NE(Window, nullptr);
    QPointer<QWidget> Watched(Window);
    Window->SetModified();
    auto* Sub = qobject_cast<QMdiSubWindow*>(FormWindow(Window));
    // The pointer and the clicks go to the main window's window, not to the
    // sub-window directly, so that entering and leaving are handled as for
    // the user's mouse; the pointer moves on the display too.
    QWindow* Native = Main.windowHandle();
    const QPoint Box = Native->mapFromGlobal(Sub->mapToGlobal(CloseBox(Sub)));
    QCursor::setPos(Native->mapToGlobal(Box));
    QTest::mouseMove(Native, Box);

    const auto ClickCloseBox = [&](const std::function<void(TModalAnswers&)>& Answer) {
        TModalAnswers Answers;
        Answer(Answers);
        QTest::mouseClick(Native, Qt::LeftButton, Qt::NoModifier, Box);
        return QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; });
    };
    // Twice Yes and the error, then No.
    for (int Round = 0; Round < 3; ++Round) {
        TSeenBox Question, Error;
        ASSERT_TRUE(ClickCloseBox([&](TModalAnswers& A) {
            if (Round < 2) {
                A.BoxEnter(&Question);
                A.BoxEnter(&Error);
            } else {
                A.Box(QMessageBox::No, &Question);
            }
        })) << "click "
            << Round + 1;
        EXPECT_EQ(Question.Text, "Save changes?") << "click " << Round + 1;
        if (Round < 2) {
            EXPECT_TRUE(Error.Text.startsWith("Cannot save")) << Error.Text.toStdString();
            ASSERT_TRUE(Window->isVisible());
            EXPECT_TRUE(Window->Modified());
        }
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return Watched.isNull(); }));
}

} // namespace
