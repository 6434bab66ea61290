// What the program's dialogs share. A dialog that comes and goes (the
// progress dialog, a message box) takes the activation with it, and under a
// window manager the activation comes back later and on its own terms: the
// workspace may then pick another child window for the keys. TKeysKeeper
// gives the keys back where they were; every message box of the program is
// shown through ShowMessageBox, which does so and keeps its caption whole.
#pragma once

#include <QMessageBox>
#include <QPointer>

class QMdiSubWindow;

// Remembers where the keys go: the active window, the active child window of
// its workspace and the widget with the focus; when it ends the keys go back
// there. When no window is active at the start, the window that holds Home
// counts as the active one, or else the main window.
class TKeysKeeper {
public:
    explicit TKeysKeeper(QWidget* Home = nullptr);
    ~TKeysKeeper();
    TKeysKeeper(const TKeysKeeper&) = delete;
    TKeysKeeper& operator=(const TKeysKeeper&) = delete;

private:
    QPointer<QWidget> FWindow;
    QPointer<QMdiSubWindow> FSubWindow;
    QPointer<QWidget> FFocus;
};

// Makes Form's child window the active one of its workspace and gives Form
// the focus (its focus proxy, or the first widget inside that takes it).
void GiveKeysTo(QWidget* Form);

// A modal message box over Parent; the answer. The keys go back where they
// were when it closes, and it is at least as wide as its whole caption.
QMessageBox::StandardButton ShowMessageBox(QWidget* Parent, QMessageBox::Icon Icon, const QString& Caption,
                                           const QString& Text,
                                           QMessageBox::StandardButtons Buttons = QMessageBox::Ok,
                                           QMessageBox::StandardButton Default = QMessageBox::NoButton);

// The least width of a window whose title bar shows Caption whole:
// the caption in a bold title font, and room for the window icon, the three
// frame buttons and the margins.
int CaptionWidth(const QWidget* Window, const QString& Caption);
