// The floor for start-up figures: a Qt window of the same build that is
// shown and closed at once.
#include <QApplication>
#include <QTimer>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(620, 470);
    window.show();
    QTimer::singleShot(0, &application, &QApplication::quit);
    return application.exec();
}
