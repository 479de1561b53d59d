#pragma once

#include "connection/SqlBrowser.h"
#include "data/Engine.h"
#include "data/WindowState.h"

#include <QMainWindow>
#include <memory>

namespace Ui {
class MainWindow;
}

namespace tpv::shell {

/// The tool's one window: the navigation row, the panels (one screen each)
/// and the bottom row of commands. It owns the connections and recordsets
/// of the run. The steps of start-up that act on the window are its
/// methods; the start-up sequence calls them in order.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(QWidget* parent = nullptr);
    ~MainWindow() override;

    data::WindowState& state() { return m_state; }

    /// Start-up step 1: the access panel on view, over everything.
    void mostrar_acceso();
    /// Start-up step 2: the record panels placed and hidden, their buttons off.
    void colocar_paneles();
    /// Start-up step 3: the engine list filled.
    void cargar_motores();
    /// Start-up step 4, on the window: the engine setting that was read.
    void mostrar_motor(const data::EngineReading& reading);
    /// Start-up steps 10 and 11: the printer-type and ticket-language lists.
    void Cargar_cmbTipo();
    void Cargar_cmbIdioma();
    /// Start-up step 12: the SQL Servers that answer on the network.
    void cargar_servidores_sql(const std::vector<connection::BrowseTarget>& targets);

    /// The navigation buttons.
    void mostrar_impresoras();
    void mostrar_terminales();
    void mostrar_basculas();
    /// "Siguiente >>": confirms the connection settings.
    void siguiente();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void showRecordPanel(QWidget* panel);
    void setCoveredEnabled(bool enabled);
    /// The access code was accepted: the connection panel takes over.
    void aceptado();
    void setTabOrder();

    std::unique_ptr<Ui::MainWindow> m_ui;
    data::WindowState m_state;
};

} // namespace tpv::shell
