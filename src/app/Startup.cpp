/*
 * Runs the start-up sequence on an AppContext that the caller owns and reads afterwards. run wraps
 * steps in runGuarded. With a window, its panels and engine list come first; then the databases
 * are opened and the system tables checked, created and upgraded; and last come the window's lists
 * and the search for SQL servers. Without a window only the database steps run.
 * runOnSystemDatabase runs the table steps on the system database alone. The changes, the opening
 * error and the engine reading are kept in members, so callers can print them even after start-up
 * has ended the program.
 */
#include "app/Startup.h"

#include "data/Backups.h"
#include "data/Engine.h"
#include "data/Places.h"
#include "data/PrinterFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/ui/Host.h"
#include "shell/MainWindow.h"

namespace tpv::app {

using data::OpenOutcome;
using ui::Icon;

Startup::Startup(data::AppContext& context, shell::MainWindow* window, net::Discovery* discovery, Progress progress)
    : m_context(context)
    , m_window(window)
    , m_discovery(discovery)
    , m_progress(std::move(progress))
{
}

// Progress is optional. Check and report runs pass none, and the status text is dropped.
void Startup::step(const QString& status)
{
    if (m_progress)
        m_progress(status);
}

void Startup::run()
{
    runGuarded([this] { steps(); });
}

void Startup::runOnSystemDatabase()
{
    runGuarded([this] {
        step(QStringLiteral("Abriendo la base de datos del sistema…"));
        data::openSystemDatabase(m_context);
        systemTables();
    });
}

void Startup::runGuarded(const std::function<void()>& steps)
{
    // An error that escapes a step ends start-up with its report.
    try {
        // guardWrites runs only when every step has returned, so a start-up that failed never arms
        // the copy that the first write waits for.
        steps();
        // From here on a write is the operator's: the first of the run
        // waits for a copy of the system database.
        data::guardWrites(m_context);
    } catch (const db::DbError& e) {
        // Database errors keep their own number, while any other exception is reported under the
        // internal-error number. Both end the program with status 1.
        ui::reportError(e.number(), e.description());
        ui::host().end(1);
    } catch (const std::exception& e) {
        ui::reportError(ui::kInternalError, e.what());
        ui::host().end(1);
    }
}

void Startup::steps()
{
    // The window's own preparation comes before the databases open, so conectar_bases can show the
    // engine it read.
    if (m_window) {
        m_window->showGate();
        m_window->colocar_paneles();
        m_window->cargar_motores();
    }
    step(QStringLiteral("Abriendo bases de datos…"));
    conectar_bases();
    systemTables();
    if (m_window) {
        m_window->Cargar_cmbTipo();
        m_window->Cargar_cmbIdioma();
        step(QStringLiteral("Buscando servidores SQL…"));
        // The discovery is dereferenced only when there is a window, so whoever passes a window
        // must also pass a discovery.
        m_window->cargar_servidores_sql(*m_discovery);
    }
}

void Startup::systemTables()
{
    step(QStringLiteral("Comprobando y actualizando las tablas…"));
    // The order is fixed: the catalogue check, then the printer table, then crear_tabla_pconfig
    // before actualizar_pconfig, and the bascula table last.
    data::comprobar_catalogo(m_context, m_report);
    crear_tabla_printer();
    data::crear_tabla_pconfig(m_context, m_report);
    data::actualizar_pconfig(m_context, m_report);
    data::crear_tabla_bascula(m_context, m_report);
}

// Being [[noreturn]] is what lets the switch cases in conectar_bases end in fatal without a
// return.
void Startup::fatal(const QString& text, const QString& title, const QString& detail)
{
    ui::host().message(text, title, Icon::Information, detail);
    ui::host().end(1);
}

void Startup::conectar_bases()
{
    const data::OpenResult opened = data::abrirAdo(m_context);
    // The detail and the engine are stored before the outcome is acted on. That way openingError
    // and engine still hold them when a fatal case ends start-up.
    m_openingError = opened.detail;
    m_engine = opened.engine;
    if (m_window)
        m_window->showEngine(opened.engine);
    switch (opened.outcome) {
    case OpenOutcome::Opened:
        return;
    case OpenOutcome::NoEngine:
        fatal(QStringLiteral("No tiene definido el motor de datos"), QStringLiteral("Quorvane"));
    case OpenOutcome::CatalogoAdded:
        // The change is recorded before the program ends, so a check run prints it among the
        // changes.
        m_report.changes.push_back(data::kCatalogoAdded);
        fatal(QStringLiteral("La aplicación se ha actualizado. Al pulsar el boton Aceptar saldrá de la aplicación y "
                             "cuando vuelva a entrar los cambios ya estaran realizados y podrá seguir trabajando."),
            QStringLiteral("Actualización quorvane Tpv"));
    case OpenOutcome::CannotOpen:
        // Where it looked, for whoever looks after the installation: a new
        // one is laid out with --init.
        fatal(QStringLiteral("No existe conexión con las Bases de Datos. Existe un problema en la red. La Aplicación "
                             "no podrá continuar."),
            QStringLiteral("Error de conexión"),
            QStringLiteral("Carpeta de unidades: %1\n%2\nPara preparar una instalación nueva: tpvconf --init")
                .arg(QString::fromStdString(db::drivePaths().root().string()), QString::fromStdString(opened.detail)));
    case OpenOutcome::LoginRefused:
        fatal(QStringLiteral("Error en el inicio de sesión. La Aplicación no puede continuar"),
            QStringLiteral("SQL Server"));
    case OpenOutcome::Stopped:
        // Start-up goes on with whatever was opened; the later steps fail
        // on their own where they need what was not.
        return;
    }
}

void Startup::crear_tabla_printer()
{
    const data::PrinterImport import = data::crear_tabla_printer(m_context, m_report);
    if (import.result == data::PrinterImport::Result::TableFound
        || import.result == data::PrinterImport::Result::Imported)
        return;
    // The file as the program names it, and where it was looked for here.
    const auto mapped = db::drivePaths().resolve(data::kPrinterFile);
    const QString where = QString::fromLatin1(data::kPrinterFile)
        + (mapped ? QStringLiteral(" (%1)").arg(QString::fromStdString(mapped->string())) : QString());
    const QString title = QStringLiteral("Importación de impresoras");
    switch (import.result) {
    case data::PrinterImport::Result::TableFound:
    case data::PrinterImport::Result::Imported:
        return;
    // A missing file is not fatal: start-up goes on with an empty printer table. A bad file or a
    // bad line imports nothing and ends the program with status 1.
    case data::PrinterImport::Result::FileMissing:
        ui::host().message(QStringLiteral("No se encuentra el archivo de impresoras %1. La tabla de impresoras se ha "
                                          "creado vacía; las impresoras se pueden dar de alta en la pantalla "
                                          "Impresoras.")
                               .arg(where),
            title, Icon::Information);
        return;
    case data::PrinterImport::Result::BadFile:
        ui::host().message(QStringLiteral("El archivo de impresoras %1 no se puede importar: %2. No se ha importado "
                                          "ninguna impresora. Corrija el archivo y vuelva a abrir la aplicación.")
                               .arg(where, QString::fromStdString(import.reason)),
            title, Icon::Critical);
        ui::host().end(1);
    case data::PrinterImport::Result::BadLine:
        ui::host().message(QStringLiteral("El archivo de impresoras %1 tiene un error en la línea %2: %3. No se ha "
                                          "importado ninguna impresora. Corrija el archivo y vuelva a abrir la "
                                          "aplicación.")
                               .arg(where)
                               .arg(import.line)
                               .arg(QString::fromStdString(import.reason)),
            title, Icon::Critical);
        ui::host().end(1);
    }
}

} // namespace tpv::app
