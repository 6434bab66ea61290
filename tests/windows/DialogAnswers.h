// Answers the next modal file dialog or message box the way a user would:
// by typing and clicking, from the dialog's own event loop.
#pragma once

#include "tests/windows/DialogReady.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

#include <gtest/gtest.h>

// What the answered dialog showed.
struct TDialogSeen {
    bool Shown = false;
    QString Title;
    QString Directory; // file dialogs: the folder it started in
    QString Text;      // message boxes
};

// How many dialogs WhenModal has answered so far.
inline int AnsweredDialogs = 0;

// Runs Answer on the first modal widget of kind T once a user could answer
// it, polling from the event loop; fails the test when none comes within 30
// seconds (a loaded machine may take its time to show a dialog), and when
// the dialog is still up after Answer.
template <typename T> void WhenModal(std::function<void(T*)> Answer)
{
    auto* Poll = new QTimer;
    auto Since = std::make_shared<QElapsedTimer>();
    Since->start();
    QObject::connect(Poll, &QTimer::timeout, [=] {
        auto* Dialog = qobject_cast<T*>(QApplication::activeModalWidget());
        if (Dialog != nullptr && TimeToAnswer(Dialog, *Since)) {
            Poll->stop();
            Poll->deleteLater();
            ++AnsweredDialogs;
            QPointer<T> Answered(Dialog);
            Answer(Dialog);
            if (Answered)
                ExpectAnswered(Answered, "the test's answer");
        } else if (Since->elapsed() > DialogReadyDeadline) {
            Poll->stop();
            Poll->deleteLater();
            ADD_FAILURE() << "no " << T::staticMetaObject.className() << " was shown";
        }
    });
    Poll->start(10);
}

// On a busy machine a file dialog may still be catching up with its folder
// and miss the Enter; while it stays the only dialog answered since, the name
// is typed and confirmed again, as a user would.
inline void RetypeWhileIgnored(QFileDialog* Dialog, QLineEdit* Edit, const QString& Path, int Answered,
                               int Tries = 20)
{
    QPointer<QFileDialog> Watched(Dialog);
    QTimer::singleShot(500, [=] {
        if (!Watched || !Watched->isVisible() || QApplication::activeModalWidget() != Watched ||
            AnsweredDialogs != Answered || Tries <= 0)
            return;
        Edit->selectAll();
        QTest::keyClicks(Edit, Path);
        QTest::keyClick(Edit, Qt::Key_Return);
        RetypeWhileIgnored(Watched, Edit, Path, Answered, Tries - 1);
    });
}

// Types Path into the next file dialog and presses Enter, or presses Escape
// when Path is empty. Then runs just before Enter, e.g. to arm the answer to
// the dialog's own overwrite question.
inline void AnswerFileDialog(const QString& Path, TDialogSeen* Seen = nullptr,
                             std::function<void()> Then = nullptr)
{
    WhenModal<QFileDialog>([=](QFileDialog* Dialog) {
        if (Seen != nullptr)
            *Seen = TDialogSeen{true, Dialog->windowTitle(), Dialog->directory().absolutePath(), QString()};
        if (Path.isEmpty()) {
            QTest::keyClick(Dialog, Qt::Key_Escape);
            return;
        }
        auto* Edit = Dialog->findChild<QLineEdit*>("fileNameEdit");
        ASSERT_NE(Edit, nullptr);
        // The completer's pop-up comes up at its own pace and would take the Enter.
        Edit->setCompleter(nullptr);
        Edit->setFocus();
        Edit->selectAll();
        QTest::keyClicks(Edit, Path);
        if (Then)
            Then();
        QTest::keyClick(Edit, Qt::Key_Return);
        RetypeWhileIgnored(Dialog, Edit, Path, AnsweredDialogs);
    });
}

// Clicks Button in the next message box; Then runs just before the click.
inline void AnswerMessageBox(QMessageBox::StandardButton Button, TDialogSeen* Seen = nullptr,
                             std::function<void()> Then = nullptr)
{
    WhenModal<QMessageBox>([=](QMessageBox* Box) {
        if (Seen != nullptr)
            *Seen = TDialogSeen{true, Box->windowTitle(), QString(), Box->text()};
        QAbstractButton* Target = Box->button(Button);
        ASSERT_NE(Target, nullptr);
        if (Then)
            Then();
        QTest::mouseClick(Target, Qt::LeftButton);
        ExpectAnswered(Box, "a click on " + Target->text().remove('&').toStdString());
    });
}
