// Drives an archive window in an MDI area the way a user does, and answers
// its modal dialogs (message boxes, the file dialog) from the test.
#pragma once

#include "tests/common/TestUtils.h"
#include "tests/gamefiles/ArchiveFixtures.h"
#include "tests/windows/DialogReady.h"
#include "windows/ufrmChildWindowFiles.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include "controls/uzyxEditListBoxInplaceEditor.h"

#include <gtest/gtest.h>

#include <deque>
#include <functional>
#include <memory>

// What a message box showed.
struct TSeenBox {
    QString Text;
    QString Caption;
    QMessageBox::Icon Icon = QMessageBox::NoIcon;
    QMessageBox::StandardButtons Buttons;
    QMessageBox::StandardButton Default = QMessageBox::NoButton;
};

// Answers the modal dialogs that come up, one handler per dialog, in order.
// A dialog left without a handler is rejected and counted as unexpected.
class TModalAnswers {
public:
    TModalAnswers()
    {
        FTimer.setInterval(5);
        QObject::connect(&FTimer, &QTimer::timeout, [this] { Poll(); });
        FTimer.start();
    }
    ~TModalAnswers() { EXPECT_TRUE(FHandlers.empty()) << FHandlers.size() << " dialog(s) never came"; }

    // A message box answered by a click on Button.
    void Box(QMessageBox::StandardButton Button, TSeenBox* Seen = nullptr)
    {
        FHandlers.push_back([Button, Seen](QWidget* Modal) {
            auto* Box = qobject_cast<QMessageBox*>(Modal);
            EXPECT_NE(Box, nullptr) << "expected a message box";
            if (!Box)
                return;
            if (Seen)
                *Seen = {Box->text(), Box->windowTitle(), Box->icon(), Box->standardButtons(),
                         Box->standardButton(Box->defaultButton())};
            QAbstractButton* Target = Box->button(Button);
            EXPECT_NE(Target, nullptr);
            if (!Target)
                return;
            QTest::mouseClick(Target, Qt::LeftButton);
            ExpectAnswered(Box, "a click on " + Target->text().remove('&').toStdString());
        });
    }
    // A message box answered with Enter (its default button).
    void BoxEnter(TSeenBox* Seen = nullptr)
    {
        FHandlers.push_back([Seen](QWidget* Modal) {
            auto* Box = qobject_cast<QMessageBox*>(Modal);
            EXPECT_NE(Box, nullptr);
            if (!Box)
                return;
            if (Seen)
                *Seen = {Box->text(), Box->windowTitle(), Box->icon(), Box->standardButtons(),
                         Box->standardButton(Box->defaultButton())};
            QTest::keyClick(Box, Qt::Key_Return);
            ExpectAnswered(Box, "Enter");
        });
    }
    // Any dialog, answered by Handler.
    void Dialog(std::function<void(QWidget* Modal)> Handler) { FHandlers.push_back(std::move(Handler)); }
    // The file dialog: Typed goes into its name field, then Enter. Title and
    // Filter receive what it showed.
    void File(const QString& Typed, QString* Title = nullptr, QString* Filter = nullptr,
              QString* Name = nullptr)
    {
        FHandlers.push_back([=, Count = FHandled](QWidget* Modal) {
            auto* Dialog = qobject_cast<QFileDialog*>(Modal);
            EXPECT_NE(Dialog, nullptr) << "expected the file dialog";
            if (!Dialog)
                return;
            auto* Edit = Dialog->findChild<QLineEdit*>("fileNameEdit");
            if (Title)
                *Title = Dialog->windowTitle();
            if (Filter)
                *Filter = Dialog->nameFilters().join(";;");
            if (Name)
                *Name = Edit ? Edit->text() : QString();
            if (Typed.isNull()) {
                QTest::keyClick(Dialog, Qt::Key_Escape);
                return;
            }
            // The completer's pop-up comes up at its own pace and would take
            // the Enter; a user would press Enter twice.
            Edit->setCompleter(nullptr);
            // Typed into a name field without the focus, the text is mixed
            // with the names the dialog selects as its folder comes in: a
            // user types once the dialog has the keys.
            (void)QTest::qWaitFor([Dialog] { return QApplication::activeWindow() == Dialog; }, 2000);
            Edit->setFocus();
            TypeAndConfirm(Dialog, Edit, Typed, Count, *Count);
        });
    }

    int Unexpected = 0;

private:
    // Types the name and presses Enter. On a busy machine the dialog may still
    // be catching up with its folder and miss the Enter; as long as it stays
    // the only dialog shown since, the name is typed and confirmed again.
    static void TypeAndConfirm(QFileDialog* Dialog, QLineEdit* Edit, const QString& Typed,
                               std::shared_ptr<int> Count, int Handled, int Tries = 20)
    {
        Edit->selectAll();
        QTest::keyClicks(Edit, Typed);
        QTest::keyClick(Edit, Qt::Key_Return);
        QPointer<QFileDialog> Watched(Dialog);
        QTimer::singleShot(500, [=] {
            if (Watched && Watched->isVisible() && QApplication::activeModalWidget() == Watched &&
                *Count == Handled && Tries > 0)
                TypeAndConfirm(Watched, Edit, Typed, Count, Handled, Tries - 1);
        });
    }

    void Poll()
    {
        QWidget* Modal = QApplication::activeModalWidget();
        if (!Modal || Modal == FLast)
            return;
        if (Modal != FComing) {
            FComing = Modal;
            FComingSince.start();
        }
        if (!TimeToAnswer(Modal, FComingSince))
            return;
        FLast = Modal;
        if (FHandlers.empty()) {
            ++Unexpected;
            ADD_FAILURE() << "unexpected dialog: " << DescribeDialog(Modal);
            QMetaObject::invokeMethod(Modal, "reject", Qt::QueuedConnection);
            return;
        }
        auto Handler = std::move(FHandlers.front());
        FHandlers.pop_front();
        ++*FHandled;
        QPointer<QWidget> Answered(Modal);
        Handler(Modal);
        if (Answered)
            ExpectAnswered(Answered, "the answer to dialog " + std::to_string(*FHandled));
    }

    QTimer FTimer;
    QPointer<QWidget> FLast;
    QPointer<QWidget> FComing; // the dialog waited for until it is ready
    QElapsedTimer FComingSince;
    std::shared_ptr<int> FHandled = std::make_shared<int>(0);
    std::deque<std::function<void(QWidget*)>> FHandlers;
};

// Clicks item Index of the window's list.
inline void ClickItem(TfrmMDIChildFiles* Window, int Index, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
{
    QTest::mouseClick(Window->lbFiles->viewport(), Qt::LeftButton, Modifiers,
                      Window->lbFiles->visualItemRect(Window->lbFiles->item(Index)).center());
}

// Opens the command menu with the Command button and clicks Item in it.
inline void ChooseCommand(TfrmMDIChildFiles* Window, QAction* Item)
{
    QTest::mouseClick(Window->sbtnCommand, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return Window->pmCommands->isVisible(); }));
    QTest::mouseClick(Window->pmCommands, Qt::LeftButton, Qt::NoModifier,
                      Window->pmCommands->actionGeometry(Item).center());
}

// An MDI area with one archive window loaded from bytes written to Dir.
class ArchiveWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        Area.resize(640, 480);
        Area.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&Area));
    }
    void TearDown() override
    {
        BrowseForFolderHook = nullptr;
        if (Window) {
            Window->FArchive->Clear();
            delete Window->parentWidget();
        }
    }

    TfrmMDIChildFiles* Open(const TBytes& Bytes, TQuorCustomArchiveClass Class = TQuorDataFile::Create,
                            const std::string& Name = "Game.LOD")
    {
        FilePath = Dir / Name;
        WriteFileBytes(FilePath, Bytes);
        return OpenPath(FilePath, Class);
    }
    TfrmMDIChildFiles* OpenPath(const std::string& Path,
                                TQuorCustomArchiveClass Class = TQuorDataFile::Create)
    {
        Window = new TfrmMDIChildFiles(&Area, Class);
        Window->FArchive->TempPath = Temp.Path();
        Window->setWindowTitle(QString::fromStdString(Path).section('/', -1).toLower());
        Window->OpenFile(Path);
        // The progress dialog took the activation while it was shown.
        Area.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&Area));
        Area.setActiveSubWindow(Sub());
        Window->lbFiles->setFocus();
        EXPECT_EQ(QApplication::focusWidget(), Window->lbFiles);
        return Window;
    }
    QMdiSubWindow* Sub() const { return qobject_cast<QMdiSubWindow*>(Window->parentWidget()); }

    QStringList Texts() const
    {
        QStringList Result;
        for (int I = 0; I < Window->lbFiles->count(); ++I)
            Result << Window->lbFiles->Items().Strings(I);
        return Result;
    }
    std::vector<std::string> ArchiveNames() const
    {
        std::vector<std::string> Result;
        for (int32_t I = 0; I < Window->FArchive->GetCount(); ++I)
            Result.push_back(EntryName(*Window->FArchive->GetEntry(I)));
        return Result;
    }
    PQuorArchiveEntry ItemEntry(int Index) const
    {
        return static_cast<PQuorArchiveEntry>(Window->lbFiles->Items().Objects(Index));
    }
    QRect ItemRect(int Index) const { return Window->lbFiles->visualItemRect(Window->lbFiles->item(Index)); }
    void ClickItem(int Index, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        ::ClickItem(Window, Index, Modifiers);
    }
    void ChooseCommand(QAction* Item) { ::ChooseCommand(Window, Item); }
    void ChooseSort(QAction* Item)
    {
        QTest::mouseClick(Window->sbtnSorting, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return Window->pmSort->isVisible(); }));
        QTest::mouseClick(Window->pmSort, Qt::LeftButton, Qt::NoModifier,
                          Window->pmSort->actionGeometry(Item).center());
    }
    void Key(int KeyCode, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key(KeyCode), Modifiers);
    }

    TTestDir Dir;
    TTestDir Temp;
    QMdiArea Area;
    QPointer<TfrmMDIChildFiles> Window;
    std::string FilePath;
};

// Three entries of a LOD archive, the second stored compressed.
inline std::vector<TStoredEntry> ThreeEntries()
{
    TStoredEntry Packed{"Map.msk", Deflate(Pattern(3000, 2)), 3000, 0};
    Packed.PackedSize = int32_t(Packed.Stored.size());
    return {{"ab12.def", Pattern(1234, 1)}, Packed, {"zz.msg", BytesOf("hello")}};
}
