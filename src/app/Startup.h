#pragma once

#include "data/Schema.h"
#include "data/WindowState.h"

#include <QString>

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
    Startup(data::WindowState& state, shell::MainWindow* window);

    void run();

    /// What the steps created, upgraded and imported.
    const data::SchemaReport& report() const { return m_report; }
    /// Why the opening of the databases stopped early, when it did.
    const std::string& openingStopped() const { return m_openingStopped; }

private:
    void conectar_bases();
    void crear_tabla_printer();
    [[noreturn]] void fatal(const QString& text, const QString& title);

    data::WindowState& m_state;
    shell::MainWindow* m_window;
    data::SchemaReport m_report;
    std::string m_openingStopped;
};

}  // namespace tpv::app
