// The program's main block: the application object, the main window (made
// first, so it is the application's main window), the about box (hidden, alive
// for the whole run), then the event loop until the main window closes.
#include "windows/uApplication.h"
#include "windows/ufrmAbout.h"
#include "windows/ufrmMain.h"

#include <QIcon>

#include <memory>

int main(int argc, char* argv[])
{
    TApplication Application(argc, argv);
    Application.setWindowIcon(QIcon(":/palewright.png"));
    auto Main = std::make_unique<TfrmMain>();
    auto AboutBox = std::make_unique<TfrmAboutBox>(Main.get());
    frmAboutBox = AboutBox.get();
    // The loop ends when the main window closes, not when the platform counts
    // the last window gone: a dialog shown once may hold that count open.
    Application.setQuitOnLastWindowClosed(false);
    QObject::connect(Main.get(), &TfrmMain::Closed, &Application, &QCoreApplication::quit,
                     Qt::QueuedConnection);
    Main->show();
    const int Result = Application.exec();
    frmAboutBox = nullptr;
    return Result;
}
