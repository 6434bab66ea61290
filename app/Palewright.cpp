// The program's main block. The main window is still to come; until then the
// program shows the empty application frame.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication Application(argc, argv);
    QMainWindow Window;
    Window.setWindowTitle("Palewright");
    Window.resize(400, 370);
    Window.show();
    return Application.exec();
}
