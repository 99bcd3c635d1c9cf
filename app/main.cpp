// MapDesk: start-up. Until the application shell exists this opens the main window and
// returns when it is closed.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName("MapDesk");
    QApplication::setApplicationName("MapDesk");
    QMainWindow window;
    window.setWindowTitle("MapDesk");
    window.resize(500, 500);
    window.show();
    return app.exec();
}
