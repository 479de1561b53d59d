#pragma once

#include "data/AppContext.h"
#include "data/Engine.h"
#include "data/Schema.h"
#include "platform/net/Discovery.h"

#include <QString>
#include <functional>
#include <string>
#include <vector>

namespace tpv::shell {
class MainWindow;
}

namespace tpv::app {

/// The start-up sequence: the window's panels and lists, the opening of the
/// databases and the creation and upgrade of the configuration tables, in
/// their fixed order. Without a window (a check run) only the database
/// steps run. A fatal condition shows its message and ends the program
/// (ui::ProgramEnded); an error that escapes a step is reported and ends it.
class Startup {
public:
    using Progress = std::function<void(const QString&)>;

    /// discovery: the search for SQL Servers, begun before (with a window only).
    Startup(data::AppContext& context, shell::MainWindow* window, net::Discovery* discovery, Progress progress = {});

    void run();
    /// The steps on the system database alone (data::openSystemDatabase,
    /// then its tables created and upgraded), for the runs on the database
    /// as a whole; without a window.
    void runOnSystemDatabase();

    /// What the steps created, upgraded and imported.
    const data::SchemaReport& report() const { return m_report; }
    /// The error that stopped the opening of the databases, when one did.
    const std::string& openingError() const { return m_openingError; }
    /// What was read of the engine setting.
    const data::EngineReading& engine() const { return m_engine; }

private:
    void steps();
    void systemTables();
    /// Runs the steps; an error that escapes them is reported and ends the
    /// program. Then the run's writes wait for a copy of the database.
    void runGuarded(const std::function<void()>& steps);
    void conectar_bases();
    void crear_tabla_printer();
    [[noreturn]] void fatal(const QString& text, const QString& title, const QString& detail = {});

    void step(const QString& status);

    data::AppContext& m_context;
    shell::MainWindow* m_window;
    net::Discovery* m_discovery;
    Progress m_progress;
    data::SchemaReport m_report;
    std::string m_openingError;
    data::EngineReading m_engine;
};

} // namespace tpv::app
