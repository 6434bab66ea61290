/*
 * Turns an exception that leaves an event handler into a message, so that the event loop can go
 * on. Events enter through notify, NotifyGuarded catches what is thrown, and ShowCurrentException
 * extracts the text for ShowErrorMessage. That hands it to ErrorDisplayHook if one is set, or else
 * to a message box.
 */
#include "windows/uApplication.h"

#include "windows/uDialogs.h"

#include <QFileInfo>

#include <exception>

TErrorDisplay ErrorDisplayHook;

QString DefaultApplicationTitle(const QString& ProgramFile)
{
    QString Title = QFileInfo(ProgramFile).fileName();
    const qsizetype Point = Title.indexOf('.');
    if (Point >= 0)
        Title.truncate(Point);
    // The first character keeps its case: "myTool.v2.exe" is cut to "myTool" and gives "mytool".
    return Title.left(1) + Title.mid(1).toLower();
}

QString ApplicationTitle()
{
    return DefaultApplicationTitle(QCoreApplication::applicationFilePath());
}

void ShowErrorMessage(const QString& Message)
{
    if (ErrorDisplayHook) {
        ErrorDisplayHook(ApplicationTitle(), Message);
        return;
    }
    ShowMessageBox(QApplication::activeWindow(), QMessageBox::Critical, ApplicationTitle(), Message);
}

void ShowCurrentException()
{
    try {
        // Rethrows the exception in flight to find its type; with none in flight this ends the
        // program.
        throw;
    } catch (const std::exception& Error) {
        ShowErrorMessage(QString::fromLocal8Bit(Error.what()));
    } catch (...) {
        ShowErrorMessage(QStringLiteral("Unknown error"));
    }
}

TApplication::TApplication(int& Argc, char** Argv) : QApplication(Argc, Argv)
{
}

bool TApplication::notify(QObject* Receiver, QEvent* Event)
{
    return NotifyGuarded(*this, Receiver, Event);
}

bool TApplication::NotifyGuarded(QApplication& App, QObject* Receiver, QEvent* Event)
{
    try {
        // The qualified name bypasses the virtual call, which for a TApplication would lead back
        // here without end.
        return App.QApplication::notify(Receiver, Event);
    } catch (...) {
        ShowCurrentException();
        return false;
    }
}
