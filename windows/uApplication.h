// The application object and the default display of errors: an error that
// leaves any event handler is shown in a message box captioned with the
// application's title, and the program goes on with the next event.
#pragma once

#include <QApplication>
#include <QString>

#include <functional>

// The platform's default title for a program file: its name without the
// folder, cut at its first point, every character after the first in lower
// case ("/opt/bin/PALEWRIGHT.exe" gives "Palewright").
QString DefaultApplicationTitle(const QString& ProgramFile);
// The title of the running program, from its program file.
QString ApplicationTitle();

// Shows Message as an error of the running program (a message box with the
// error icon and OK, captioned with ApplicationTitle()).
void ShowErrorMessage(const QString& Message);
// Stands in for the message box when set (tests read the message this way).
using TErrorDisplay = std::function<void(const QString& Caption, const QString& Message)>;
extern TErrorDisplay ErrorDisplayHook;

// Shows the error being handled; call it only inside a catch block.
void ShowCurrentException();

class TApplication : public QApplication {
public:
    TApplication(int& Argc, char** Argv);
    bool notify(QObject* Receiver, QEvent* Event) override;

    // Delivers Event through App's own notify and shows an error that leaves
    // the handler; the answer is then false.
    static bool NotifyGuarded(QApplication& App, QObject* Receiver, QEvent* Event);
};
