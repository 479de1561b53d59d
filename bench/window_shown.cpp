// tpvconf as it starts, ended as soon as its window is shown, with its
// messages on standard output: what the start-up benchmark times.
#include "app/Program.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char** argv)
{
    tpv::app::ProgramHooks hooks;
    hooks.consoleMessages = true;
    hooks.shown = [] { QTimer::singleShot(0, qApp, &QApplication::quit); };
    return tpv::app::runProgram(argc, argv, hooks);
}
