// The main window on a desktop of its own, driven as a user drives it: the
// menus with the mouse, the dialogs answered by typing, the keys pressed
// where the keyboard focus is.
#pragma once

#include "tests/windows/ArchiveWindowSupport.h"
#include "windows/uUtils.h"
#include "windows/ufrmMain.h"

#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>

#include <functional>
#include <string>
#include <vector>

class DesktopTest : public ::testing::Test {
public:
    void SetUp() override
    {
        Main.show();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&Main));
    }
    void TearDown() override { BrowseForFolderHook = nullptr; }

    // The folder chooser answers Folder.
    static void ChooseFolder(const std::string& Folder)
    {
        BrowseForFolderHook = [Folder](QWidget*, const QString&, const QString&, QString& Path) {
            Path = QString::fromStdString(Folder);
            return true;
        };
    }

    // Presses Key where the keys are now (the active window when nothing has
    // the focus).
    static void Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier)
    {
        QWidget* Focus = QApplication::focusWidget();
        QTest::keyClick(Focus ? Focus : QApplication::activeWindow(), Key, Modifiers);
    }

    // Clicks File > Open with the mouse until its dialog has come and gone
    // (a click that lands while the menu is still coming up is lost, and a
    // user clicks again).
    void ChooseFileOpen()
    {
        int Shown = 0;
        const QMetaObject::Connection Watch =
            QObject::connect(Main.OpenDialog, &QDialog::finished, [&Shown] { ++Shown; });
        QAction* File = Main.menuBar()->actions().value(0);
        for (int Try = 0; Try < 3 && Shown == 0; ++Try) {
            QTest::mouseClick(Main.menuBar(), Qt::LeftButton, Qt::NoModifier,
                              Main.menuBar()->actionGeometry(File).center());
            if (!QTest::qWaitFor([&] { return File->menu()->isVisible(); }))
                continue;
            QTest::mouseClick(File->menu(), Qt::LeftButton, Qt::NoModifier,
                              File->menu()->actionGeometry(Main.FileOpen1).center());
            (void)QTest::qWaitFor([&] { return !File->menu()->isVisible(); }, 1000);
        }
        QObject::disconnect(Watch);
        EXPECT_GT(Shown, 0) << "File > Open showed no dialog";
    }

    // Writes Bytes into the file Name and opens it through File > Open, its
    // path typed into the dialog; Answer takes the dialogs that follow (or
    // Boxes message boxes are answered with OK). The form of the window
    // opened last.
    QWidget* OpenFile(const std::string& Name, const TBytes& Bytes, int Boxes = 0,
                      const std::function<void(TModalAnswers&)>& Answer = nullptr)
    {
        WriteFileBytes(Data / Name, Bytes);
        const qsizetype Before = Main.MdiArea->subWindowList().size();
        {
            TModalAnswers Answers;
            Answers.File(QString::fromStdString(Data / Name));
            for (int I = 0; I < Boxes; ++I)
                Answers.Box(QMessageBox::Ok);
            if (Answer)
                Answer(Answers);
            ChooseFileOpen();
            if (Boxes == 0 && !Answer) {
                EXPECT_TRUE(QTest::qWaitFor([&] { return Main.MdiArea->subWindowList().size() > Before; }));
            } else {
                EXPECT_TRUE(QTest::qWaitFor([] { return QApplication::activeModalWidget() == nullptr; }));
            }
        }
        return LastForm();
    }

    TfrmMDIChildFiles* OpenArchive(const std::string& Name)
    {
        return qobject_cast<TfrmMDIChildFiles*>(OpenFile(Name, LodArchive(Entries())));
    }

    QWidget* LastForm() const
    {
        const QList<QMdiSubWindow*> Subs = Main.MdiArea->subWindowList();
        return Subs.isEmpty() ? nullptr : Subs.last()->widget();
    }

    // Three entries and a text one.
    static std::vector<TStoredEntry> Entries()
    {
        std::vector<TStoredEntry> Result = ThreeEntries();
        Result.push_back({"readme.txt", BytesOf("read me")});
        return Result;
    }

    TTestDir AppDir;
    TTestDir Data;
    TfrmMain Main{AppDir.Path()};
};

// A LOD archive whose one packed entry is no zlib stream: its load fails.
inline TBytes DamagedArchive()
{
    TStoredEntry Bad{"bad.def", BytesOf("not deflated"), 100, 0};
    Bad.PackedSize = int32_t(Bad.Stored.size());
    return LodArchive({Bad});
}
