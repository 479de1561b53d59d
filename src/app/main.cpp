#include "app/Options.h"
#include "app/Startup.h"
#include "data/Installation.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Host.h"
#include "shell/MainWindow.h"

#include <QApplication>

#include <cstdio>

using namespace tpv;

namespace {

int finish(int status)
{
    trace::end(status);
    trace::close();
    return status;
}

int runInit(bool demo)
{
    try {
        const data::InstallationReport report = data::initInstallation(demo);
        for (const auto& file : report.created)
            std::printf("creado: %s\n", file.c_str());
        for (const auto& file : report.kept)
            std::printf("ya existía, no se ha tocado: %s\n", file.c_str());
        return 0;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "Error %ld: %s\n", e.number(), e.what());
        return 1;
    }
}

int runCheck()
{
    ui::ConsoleHost console;
    ui::setHost(&console);
    data::WindowState state;
    app::Startup startup(state, nullptr);
    int status = 0;
    try {
        startup.run();
    } catch (const ui::ProgramEnded& ended) {
        status = ended.status;
    }
    if (!startup.openingError().empty())
        std::printf("La apertura de las bases de datos se detuvo: %s\n", startup.openingError().c_str());
    if (startup.report().changes.empty()) {
        std::printf("Sin cambios en las bases de datos.\n");
    } else {
        for (const auto& change : startup.report().changes)
            std::printf("%s\n", change.c_str());
    }
    std::printf(status == 0 ? "La aplicación puede continuar.\n" : "La aplicación terminaría.\n");
    return status;
}

int runWindow(int argc, char** argv)
{
    QApplication application(argc, argv);
    ui::DialogHost dialogs;
    ui::setHost(&dialogs);
    shell::MainWindow window;
    try {
        app::Startup(window.state(), &window).run();
    } catch (const ui::ProgramEnded& ended) {
        return ended.status;
    }
    window.show();
    const int status = application.exec();
    return status != 0 ? status : ui::requestedExitStatus();
}

}  // namespace

int main(int argc, char** argv)
{
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    QString error;
    const auto options = app::parseOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "tpvconf: %s\n\n%s", qPrintable(error), qPrintable(app::usage()));
        return 2;
    }
    if (options->help) {
        std::printf("%s", qPrintable(app::usage()));
        return 0;
    }
    if (options->version) {
        std::printf("tpvconf %s\n", TPVCONF_VERSION);
        return 0;
    }

    db::ProviderSettings providers;
    providers.driveRoot = options->driveRoot.toStdString();
    providers.sqlDriver = options->sqlDriver.toStdString();
    db::configureProviders(providers);
    if (!options->trace.isEmpty())
        trace::open(options->trace.toStdString());

    if (options->init)
        return finish(runInit(options->demo));
    if (options->check)
        return finish(runCheck());
    return finish(runWindow(argc, argv));
}
