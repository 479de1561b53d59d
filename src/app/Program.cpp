/*
 * Drives a whole run from start to end. It picks the Qt platform from the display and the command
 * line, and starts the search for SQL servers early when a window is coming. It then builds the
 * application, parses the options, and hands control to one windowless run or to the window. A bad
 * command line or a trace file that can't be opened exits with 2 before any run, while help and
 * version exit with 0. Every run it dispatches goes through finish, so the trace records the run's
 * end and is closed whatever the run returns.
 */
#include "app/Program.h"

#include "app/CopyCommands.h"
#include "app/Options.h"
#include "app/Report.h"
#include "app/Startup.h"
#include "data/Installation.h"
#include "platform/db/Providers.h"
#include "platform/trace/Trace.h"
#include "platform/ui/Application.h"
#include "platform/ui/Host.h"
#include "shell/MainWindow.h"

#include <QApplication>
#include <QIcon>
#include <QPainter>
#include <QSplashScreen>
#include <QStyle>
#include <cstdio>
#include <optional>

namespace tpv::app {
namespace {

// Writes the run's status to the trace and closes it, then returns the status unchanged.
int finish(int status)
{
    trace::end(status);
    trace::close();
    return status;
}

int runInit(bool demo)
{
    const data::InstallationReport report = data::initInstallation(demo);
    for (const auto& file : report.created)
        std::printf("creado: %s\n", file.c_str());
    for (const auto& file : report.completed)
        std::printf("completado, se han creado las tablas que faltaban: %s\n", file.c_str());
    for (const auto& file : report.kept)
        std::printf("ya existía, no se ha tocado: %s\n", file.c_str());
    for (const auto& file : report.failed)
        std::fprintf(stderr, "no se ha podido crear: %s\n", file.c_str());
    // Files kept as they were don't count against the run; a single failed file makes the status
    // 1.
    return report.failed.empty() ? 0 : 1;
}

int runCheck()
{
    // Messages go to the console. With no window and no discovery, Startup runs only the database
    // steps.
    ui::ConsoleHost console;
    ui::setHost(&console);
    data::AppContext context;
    Startup startup(context, nullptr, {});
    int status = 0;
    try {
        startup.run();
    } catch (const ui::ProgramEnded& ended) {
        // A start-up that ends still gets its opening error and its changes printed below, so the
        // run shows how far it got.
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

QPixmap splashPicture()
{
    // A 420 by 150 picture. The border rectangle is shrunk by one pixel on the right and bottom so
    // that it is drawn inside the pixmap. The 48-pixel icon sits at x 20 and the title starts at x
    // 84, to the right of the icon.
    QPixmap picture(420, 150);
    picture.fill(QColor(0xF2, 0xF2, 0xF2));
    QPainter painter(&picture);
    painter.setPen(QColor(0x80, 0x80, 0x80));
    painter.drawRect(picture.rect().adjusted(0, 0, -1, -1));
    painter.drawPixmap(20, 30, QApplication::style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    QFont font = painter.font();
    font.setPointSize(font.pointSize() + 4);
    font.setBold(true);
    painter.setFont(font);
    painter.setPen(Qt::black);
    painter.drawText(QRect(84, 30, 320, 48), Qt::AlignVCenter, QStringLiteral("Configurador Terminal\nQuorvane TPV"));
    return picture;
}

int runWindow(QApplication& application, const Options& options, std::optional<net::Discovery>& discovery,
    const ProgramHooks& hooks)
{
    // The search for SQL Servers goes on while everything else starts.
    if (!discovery)
        discovery.emplace(options.browse);

    // Both hosts live for the whole window run, and the consoleMessages hook picks which one
    // start-up and the window report through.
    ui::DialogHost dialogs;
    ui::ConsoleHost console;
    ui::setHost(hooks.consoleMessages ? static_cast<ui::Host*>(&console) : &dialogs);

    // Something on screen from the first moment.
    QSplashScreen splash(splashPicture());
    splash.show();
    QApplication::processEvents();
    // A dialog shown during start-up hides the splash first, so the splash is not left covering
    // the dialog.
    dialogs.setBeforeShow([&splash] { splash.hide(); });
    auto progress = [&splash](const QString& status) {
        splash.showMessage(status, Qt::AlignBottom | Qt::AlignHCenter);
        // Processing events lets the splash repaint its message while start-up holds the event
        // loop.
        QApplication::processEvents();
    };

    data::AppContext context;
    shell::MainWindow window(context);
    try {
        // The discovery is always present here, because it was emplaced above if the early parse
        // did not start it. A start-up that ends returns its status before the window is ever
        // shown.
        Startup(context, &window, &*discovery, progress).run();
    } catch (const ui::ProgramEnded& ended) {
        return ended.status;
    }
    window.restoreWindowGeometry();
    window.show();
    splash.finish(&window);
    if (hooks.shown)
        hooks.shown();
    const int status = application.exec();
    // A non-zero status from the event loop wins; otherwise the run returns the status requested
    // through the ui layer.
    return status != 0 ? status : ui::requestedExitStatus();
}

} // namespace

int runProgram(int argc, char** argv, const ProgramHooks& hooks)
{
    // A run without the window needs no display, and neither does reading
    // the command line; the window does.
    const bool display = !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")
        || !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || namesPlatform(argc, argv);
    // With no display the platform is always offscreen. A windowless run is also forced offscreen
    // unless QT_QPA_PLATFORM was set, so tpvconf --check in a session that has DISPLAY set still
    // runs offscreen.
    if (!display || (runsWithoutWindow(argc, argv) && qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // The window waits for the search for SQL Servers: its request goes out
    // before anything else, when the command line can be read without Qt's
    // own options (otherwise once the application object has taken them).
    std::optional<net::Discovery> discovery;
    // The early parse also sees Qt's own options, so a command line with -style fails it, and the
    // discovery then starts later in runWindow. Its error is ignored because the real parse below
    // reports it.
    if (display && !runsWithoutWindow(argc, argv)) {
        QStringList arguments;
        for (int i = 0; i < argc; ++i)
            arguments << QString::fromLocal8Bit(argv[i]);
        QString ignored;
        if (const auto early = parseOptions(arguments, ignored))
            discovery.emplace(early->browse);
    }
    // The application object takes Qt's own options (-style, -platform...)
    // off the command line before it is read.
    QApplication application(argc, argv);
    const bool spanishTexts = ui::configureApplication(application);
    QApplication::setWindowIcon(QIcon(QStringLiteral(":/icons/tpvconf-256.png")));

    QString error;
    // These are the arguments as the application object left them, without Qt's options.
    const auto options = parseOptions(QApplication::arguments(), error);
    if (!options) {
        std::fprintf(stderr, "tpvconf: %s\n\n%s", qPrintable(error), qPrintable(usage()));
        // Status 2 marks a bad command line, kept apart from a run's 0 or 1.
        return 2;
    }
    if (options->help) {
        std::printf("%s", qPrintable(usage()));
        return 0;
    }
    if (options->version) {
        std::printf("tpvconf %s\n", TPVCONF_VERSION);
        return 0;
    }

    db::ProviderSettings providers;
    providers.driveRoot = options->driveRoot.toStdString();
    providers.sqlDriver = options->sqlDriver.toStdString();
    // Configured before dispatching, so each run below finds the drive root and the driver already
    // in place.
    db::configureProviders(providers);
    std::string why;
    if (!options->trace.isEmpty() && !trace::open(options->trace.toStdString(), &why)) {
        std::fprintf(
            stderr, "tpvconf: no se puede abrir el archivo de traza %s: %s\n", qPrintable(options->trace), why.c_str());
        return 2;
    }

    // Noted only once the trace is open, so the note reaches the trace file when one was asked
    // for.
    if (!spanishTexts)
        trace::note("No se encuentran los textos de Qt en español (paquete qt6-translations-l10n): los botones y "
                    "menús de Qt se verán en inglés.");

    // modeError lets at most one of these through, so this order only decides which function
    // handles the run.
    if (options->init)
        return finish(runInit(options->demo));
    if (options->check)
        return finish(runCheck());
    if (options->report)
        return finish(runReport(*options));
    if (asksForCopies(*options))
        return finish(runCopyCommand(*options));
    // Only a window run reaches this point. Without a display it refuses with status 2 instead of
    // trying to open a window.
    if (!display) {
        std::fprintf(stderr,
            "tpvconf: no hay pantalla en la que abrir la ventana (DISPLAY no está definida); "
            "para comprobar las bases de datos sin ventana: tpvconf --check\n");
        return finish(2);
    }
    return finish(runWindow(application, *options, discovery, hooks));
}

} // namespace tpv::app
