#include "platform/ui/Application.h"

#include <QApplication>
#include <QTemporaryDir>
#include <gtest/gtest.h>

// Window tests drive real widgets: one application object for the run, on
// the offscreen platform unless a display was asked for.
int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window's settings go to a folder of the run's own, never to the
    // user's configuration.
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());
    // What a file chooser offers by default is there too, never the
    // user's own folders.
    QTemporaryDir home;
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_DOCUMENTS_DIR", home.path().toLocal8Bit());
    QApplication application(argc, argv);
    // The program's names, language and keyboard conventions, as it sets them.
    tpv::ui::configureApplication(application);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
