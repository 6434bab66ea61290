// After a dialog of an operation goes away, the window that ran it is active
// again with the keyboard where it was; a newly opened document window is the
// active child with the keyboard in it. Checked under a window manager, where
// activation really moves between top-level windows.
#include "tests/desktop/DesktopSupport.h"

#include "gamefiles/uNames.h"
#include "tests/gamefiles/PCXFixtures.h"
#include "windows/ufrmChildWindow.h"

#include <QPlainTextEdit>

#include <filesystem>
#include <functional>

namespace {

// How long the keys may take to come back: the window manager answers within
// a few milliseconds, while a window that is left without them gets them
// only when the user clicks it.
constexpr int KeysDeadline = 1500;

class DesktopActivation : public DesktopTest {
public:
    // The keys go to Form within the deadline: Main active, Form's window its
    // active child, and the focus on Focus (on a widget inside Form when
    // Focus is null).
    ::testing::AssertionResult KeysGoTo(QWidget* Form, QWidget* Focus = nullptr)
    {
        const auto Holds = [&] {
            QWidget* Now = QApplication::focusWidget();
            return QApplication::activeWindow() == &Main &&
                   Main.MdiArea->activeSubWindow() == FormWindow(Form) && Now != nullptr &&
                   (Focus ? Now == Focus : Form->isAncestorOf(Now));
        };
        if (QTest::qWaitFor(Holds, KeysDeadline))
            return ::testing::AssertionSuccess();
        QWidget* Active = QApplication::activeWindow();
        QMdiSubWindow* Sub = Main.MdiArea->activeSubWindow();
        QWidget* Now = QApplication::focusWidget();
        QWidget* FocusSub = Now;
        while (FocusSub && !qobject_cast<QMdiSubWindow*>(FocusSub))
            FocusSub = FocusSub->parentWidget();
        return ::testing::AssertionFailure()
               << "active window: " << (Active ? Active->windowTitle().toStdString() : "none")
               << ", active child: " << (Sub ? Sub->windowTitle().toStdString() : "none")
               << ", focus: " << (Now ? Now->metaObject()->className() : "none")
               << (FocusSub ? " in " + FocusSub->windowTitle().toStdString() : std::string());
    }
};

QWidget* ArchiveList(QWidget* Form)
{
    return qobject_cast<TfrmMDIChildFiles*>(Form)->lbFiles;
}

QWidget* TextMemo(QWidget* Form)
{
    return qobject_cast<TfrmMDIChild*>(Form)->Memo1;
}

// ---- a newly opened document window takes the keys ----

struct TNewDocument {
    const char* Name;
    // Opens the document while the archive window First has the keys; the
    // form of the new window.
    std::function<QWidget*(DesktopActivation& Test, TfrmMDIChildFiles* First)> Open;
    // The widget that gets the focus; any inside the form when empty.
    std::function<QWidget*(QWidget* Form)> Focus;
    friend void PrintTo(const TNewDocument& Case, std::ostream* Os) { *Os << Case.Name; }
};

class NewDocumentTakesTheKeys : public DesktopActivation, public ::testing::WithParamInterface<TNewDocument> {};

const TNewDocument NewDocuments[] = {
    {"Archive", [](auto& T, auto*) { return T.OpenFile("two.lod", LodArchive(ThreeEntries())); }, ArchiveList},
    {"Picture", [](auto& T, auto*) { return T.OpenFile("pic.pcx", PCXFile(12, 2, 2, Ramp(12, 1))); }, nullptr},
    {"HiScore", [](auto& T, auto*) { return T.OpenFile("hiscore.dat", TBytes(2200, 0)); }, nullptr},
    // The load fails and its error is shown; the window stays open.
    {"DamagedArchive", [](auto& T, auto*) { return T.OpenFile("bad.lod", DamagedArchive(), 1); }, ArchiveList},
    {"NewText",
     [](auto& T, auto*) {
         T.Press(Qt::Key_N, Qt::ControlModifier);
         return T.LastForm();
     },
     TextMemo},
    {"TextEntry",
     [](auto& T, auto* First) {
         First->lbFiles->SetItemIndex(First->IndexOfFileName("readme.txt"));
         T.Press(Qt::Key_Return);
         return T.LastForm();
     },
     TextMemo},
};

// ---- an operation gives the keys back to the window that ran it ----

struct TOperationCase {
    const char* Name;
    // Runs the operation in Window with the mouse and the keyboard; Answers
    // takes its dialogs.
    std::function<void(DesktopActivation& Test, TfrmMDIChildFiles* Window, TModalAnswers& Answers)> Run;
    // What the operation did, checked when it has ended.
    std::function<bool(DesktopActivation& Test, TfrmMDIChildFiles* Window)> Done;
    friend void PrintTo(const TOperationCase& Case, std::ostream* Os) { *Os << Case.Name; }
};

class OperationGivesTheKeysBack : public DesktopActivation,
                                  public ::testing::WithParamInterface<TOperationCase> {};

// F2 on the current entry, Name typed over its whole name, Enter.
void Rename(TfrmMDIChildFiles* Window, const QString& Name)
{
    DesktopActivation::Press(Qt::Key_F2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->lbFiles->Editing(); }));
    DesktopActivation::Press(Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), Name);
    DesktopActivation::Press(Qt::Key_Return);
}

std::string WorkFolder(TfrmMDIChildFiles* Window)
{
    return ExtractFilePath(Window->FArchive->GetWorkFileName(Window->FArchive->GetEntry(0)));
}

bool HasItem(TfrmMDIChildFiles* Window, const char* Name)
{
    return Window->IndexOfFileName(Name) >= 0;
}

const TOperationCase Operations[] = {
    {"Save",
     [](auto&, auto* W, auto&) {
         W->SetModified();
         QTest::mouseClick(W->sbtnSave, Qt::LeftButton);
     },
     [](auto&, auto* W) { return !W->Modified(); }},
    {"Add",
     [](auto& T, auto* W, auto& Answers) {
         WriteFileBytes(T.Data / "new.txt", BytesOf("new"));
         Answers.File(QString::fromStdString(T.Data / "new.txt"));
         Answers.Box(QMessageBox::Ok);
         ChooseCommand(W, W->pmiAddNewOrReplace);
     },
     [](auto&, auto* W) { return HasItem(W, "new.txt"); }},
    {"Assign",
     [](auto& T, auto* W, auto& Answers) {
         WriteFileBytes(T.Data / "data.def", BytesOf("data"));
         Answers.File(QString::fromStdString(T.Data / "data.def"));
         ClickItem(W, 0);
         ChooseCommand(W, W->pmiAssignFileData);
     },
     [](auto&, auto* W) { return W->Modified(); }},
    {"Delete",
     [](auto&, auto* W, auto& Answers) {
         Answers.Box(QMessageBox::Yes);
         Answers.Box(QMessageBox::Ok);
         ClickItem(W, 0);
         ChooseCommand(W, W->pmiDelete);
     },
     [](auto&, auto* W) { return !HasItem(W, "ab12.def"); }},
    {"Extract",
     [](auto& T, auto* W, auto& Answers) {
         T.ChooseFolder(T.Data.Path());
         Answers.Box(QMessageBox::Ok);
         ClickItem(W, 0);
         ChooseCommand(W, W->pmiExtract);
     },
     [](auto& T, auto*) { return std::filesystem::exists(T.Data / "ab12.def"); }},
    // The copy onto itself fails; the error is shown by the default display.
    {"ExtractError",
     [](auto& T, auto* W, auto& Answers) {
         T.ChooseFolder(WorkFolder(W));
         Answers.Box(QMessageBox::Ok);
         ClickItem(W, 0);
         ChooseCommand(W, W->pmiExtract);
     },
     nullptr},
    {"RenameDuplicate",
     [](auto&, auto* W, auto& Answers) {
         Answers.Box(QMessageBox::No);
         Rename(W, "zz.msg");
     },
     [](auto&, auto* W) { return !W->lbFiles->Editing(); }},
    // The editor stays open with the name typed.
    {"RenameTooLong",
     [](auto&, auto* W, auto& Answers) {
         Answers.Box(QMessageBox::Ok);
         Rename(W, QString(41, 'n'));
     },
     nullptr},
    {"NotImplement",
     [](auto& T, auto*, auto& Answers) {
         WriteFileBytes(T.Data / "notes.xyz", BytesOf("notes"));
         Answers.File(QString::fromStdString(T.Data / "notes.xyz"));
         Answers.Box(QMessageBox::Ok);
         T.Press(Qt::Key_O, Qt::ControlModifier);
     },
     nullptr},
};

} // namespace

TEST_P(NewDocumentTakesTheKeys, AtOnce)
{
    TfrmMDIChildFiles* First = OpenArchive("one.lod");
    ASSERT_TRUE(KeysGoTo(First, First->lbFiles));
    QWidget* Form = GetParam().Open(*this, First);
    ASSERT_NE(Form, First);
    EXPECT_TRUE(KeysGoTo(Form, GetParam().Focus ? GetParam().Focus(Form) : nullptr));
}

INSTANTIATE_TEST_SUITE_P(Desktop, NewDocumentTakesTheKeys, ::testing::ValuesIn(NewDocuments),
                         [](const auto& Info) { return std::string(Info.param.Name); });

// With two archives open, the keys after the operation act on the one that
// ran it: a rename there must not land in the other archive.
TEST_P(OperationGivesTheKeysBack, ToTheWindowThatRanIt)
{
    TfrmMDIChildFiles* First = OpenArchive("one.lod");
    TfrmMDIChildFiles* Second = OpenArchive("two.lod");
    ASSERT_TRUE(KeysGoTo(Second, Second->lbFiles));
    {
        TModalAnswers Answers;
        GetParam().Run(*this, Second, Answers);
        ASSERT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
    }
    if (GetParam().Done) {
        EXPECT_TRUE(GetParam().Done(*this, Second));
    }
    const bool Editing = Second->lbFiles->Editing();
    ASSERT_TRUE(KeysGoTo(Second, Editing ? static_cast<QWidget*>(Second->lbFiles->Editor()) : Second->lbFiles));
    if (Editing) {
        Press(Qt::Key_Escape);
        ASSERT_TRUE(QTest::qWaitFor([&] { return !Second->lbFiles->Editing(); }));
    }
    Rename(Second, "renamed.def");
    EXPECT_TRUE(QTest::qWaitFor([&] { return HasItem(Second, "renamed.def"); }, 2000));
    EXPECT_TRUE(IsChildModified(Second));
    EXPECT_FALSE(IsChildModified(First));
    EXPECT_FALSE(HasItem(First, "renamed.def"));
}

INSTANTIATE_TEST_SUITE_P(Desktop, OperationGivesTheKeysBack, ::testing::ValuesIn(Operations),
                         [](const auto& Info) { return std::string(Info.param.Name); });

TEST_F(DesktopActivation, OpenedArchiveTakesTheKeys)
{
    TfrmMDIChildFiles* First = OpenArchive("one.lod");
    EXPECT_TRUE(KeysGoTo(First, First->lbFiles));
    TfrmMDIChildFiles* Second = OpenArchive("two.lod");
    EXPECT_TRUE(KeysGoTo(Second, Second->lbFiles));
    Press(Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(Second->lbFiles->SelCount(), 4);
    EXPECT_EQ(First->lbFiles->SelCount(), 0);
}
