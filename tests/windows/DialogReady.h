// When a test may act on a modal dialog, and what it checks once it has: a
// dialog is answered when a user could answer it, on screen and laid out, and
// an answer that leaves it up fails the test there and then instead of
// leaving the program waiting in it.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QMessageBox>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The dialog as a failure names it: its kind, caption and, for a message
// box, its text.
inline std::string DescribeDialog(const QWidget* Dialog)
{
    std::string Result = std::string(Dialog->metaObject()->className()) + " \"" +
                         Dialog->windowTitle().toStdString() + "\"";
    if (const auto* Box = qobject_cast<const QMessageBox*>(Dialog))
        Result += " saying \"" + Box->text().toStdString() + "\"";
    return Result;
}

// Whether a user could act on Dialog now: its window is on screen, at no
// less than the size its layout needs, and each of its buttons has a size.
// A window manager may first hand a new window a size of its own and only
// then the one the window asked for; a click in between misses its buttons.
inline bool ReadyForUser(const QWidget* Dialog)
{
    const QWindow* Handle = Dialog->windowHandle();
    if (!Dialog->isVisible() || Handle == nullptr || !Handle->isExposed())
        return false;
    const QSize Least = Dialog->minimumSizeHint();
    if (Least.isValid() && (Dialog->width() < Least.width() || Dialog->height() < Least.height()))
        return false;
    for (const QAbstractButton* Button : Dialog->findChildren<QAbstractButton*>())
        if (Button->isVisibleTo(Dialog) && Button->size().isEmpty())
            return false;
    return true;
}

// How long a dialog may take to be ready, on a busy machine too.
constexpr int DialogReadyDeadline = 30000;

// Whether to answer Dialog now, waited for since Since: once it is ready, or
// at the deadline, failing the test then.
inline bool TimeToAnswer(const QWidget* Dialog, const QElapsedTimer& Since)
{
    if (ReadyForUser(Dialog))
        return true;
    if (Since.elapsed() < DialogReadyDeadline)
        return false;
    ADD_FAILURE() << DescribeDialog(Dialog) << " was never ready for an answer";
    return true;
}

// Whether Dialog is still up and waiting for an answer.
inline bool StillUp(const QWidget* Dialog)
{
    return Dialog != nullptr && Dialog->isVisible() && QApplication::activeModalWidget() == Dialog;
}

// Grace for dialogs other than message boxes: longer than a file dialog is
// answered again for while it catches up with its folder.
constexpr int AnswerGrace = 15000;

// Fails the test when Dialog is still up after Answer, naming both, and
// closes it so that the program goes on. A message box closes as the click
// or key lands; other dialogs are given AnswerGrace.
inline void ExpectAnswered(QWidget* Dialog, const std::string& Answer)
{
    const auto Fail = [Answer](QWidget* Left) {
        ADD_FAILURE() << Answer << " left " << DescribeDialog(Left) << " up";
        if (auto* Dialog = qobject_cast<QDialog*>(Left))
            Dialog->reject();
        else
            Left->close();
    };
    if (qobject_cast<QMessageBox*>(Dialog) != nullptr) {
        if (StillUp(Dialog))
            Fail(Dialog);
        return;
    }
    QPointer<QWidget> Watched(Dialog);
    auto* Watch = new QTimer;
    auto Since = std::make_shared<QElapsedTimer>();
    Since->start();
    QObject::connect(Watch, &QTimer::timeout, [=] {
        const bool Up = StillUp(Watched);
        if (Up && Since->elapsed() < AnswerGrace)
            return;
        if (Up)
            Fail(Watched);
        Watch->stop();
        Watch->deleteLater();
    });
    Watch->start(50);
}
