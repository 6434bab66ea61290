// The program's main block. The main window is still to come; until then the
// program shows the empty application frame.
#include "windows/uApplication.h"

#include <QIcon>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    TApplication Application(argc, argv);
    Application.setWindowIcon(QIcon(":/palewright.png"));
    QMainWindow Window;
    Window.setWindowTitle("Palewright");
    Window.resize(400, 370);
    Window.show();
    return Application.exec();
}
