#pragma once

#include "data/AppContext.h"
#include "data/Engine.h"
#include "platform/net/Discovery.h"

#include <QMainWindow>
#include <memory>
#include <vector>

namespace Ui {
class MainWindow;
}

class QPushButton;

namespace tpv::records {
class RecordPanel;
}

namespace tpv::ui {
class ElidedLabel;
class Screen;
}

namespace tpv::shell {

class WindowLayout;

/// The tool's one window: the navigation row, the panels (one screen each)
/// and the bottom row of commands. It works on the connections of the run
/// it is given. The steps of start-up that act on the window are its
/// methods; the start-up sequence calls them in order.
class MainWindow final : public QMainWindow {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(MainWindow)

public:
    explicit MainWindow(data::AppContext& context, QWidget* parent = nullptr);
    ~MainWindow() override;

    /// Start-up step 1: the access panel on view, over everything.
    void showGate();
    /// Start-up step 2: the record panels placed and hidden, their buttons off.
    void colocar_paneles();
    /// Start-up step 3: the engine list filled.
    void cargar_motores();
    /// Start-up step 4, on the window: the engine setting that was read.
    void showEngine(const data::EngineReading& reading);
    /// Start-up steps 10 and 11: the printer-type and ticket-language lists.
    void Cargar_cmbTipo();
    void Cargar_cmbIdioma();
    /// Start-up step 12: the SQL Servers that answer on the network.
    void cargar_servidores_sql(net::Discovery& discovery);

    /// A navigation button: its screen afresh, on view.
    void showScreen(ui::Screen* screen);
    /// "Siguiente >>": confirms the connection settings.
    void confirmConnection();
    /// "Guardar" and "Eliminar": the record of the first panel on view, in
    /// the order printer, terminal, scale; nothing with none on view.
    void save();
    void remove();

    /// The size and place the window had when it was last closed, kept in
    /// the user's settings; without them it opens at its natural size.
    /// Either way it fits the screen it opens on.
    void restoreWindowGeometry();

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;

private:
    void fitToScreen();
    /// A record's screen with its code typed in, from the overview.
    void openFromOverview(records::RecordPanel* panel, const QString& code);
    void setCoveredEnabled(bool enabled);
    /// The access code was accepted: the connection panel takes over.
    void codeAccepted();
    void setTabOrder();
    records::RecordPanel* panelOnView() const;

    /// A screen, the record panel it is (none for a screen of no one
    /// record), its navigation button and its place in twips.
    struct Screen {
        ui::Screen* screen;
        records::RecordPanel* record;
        QPushButton* button;
        int leftTwips;
        int topTwips;
    };
    /// Where start-up puts the connection panel and the gate, in twips.
    static constexpr int kConnectionLeft = 105;
    static constexpr int kConnectionTop = 900;
    static constexpr int kGateLeft = 45;
    static constexpr int kGateTop = 90;

    std::unique_ptr<Ui::MainWindow> m_ui;
    std::vector<Screen> m_screens;
    WindowLayout* m_layout = nullptr;
    ui::ElidedLabel* m_engineShown = nullptr;
    ui::ElidedLabel* m_serverShown = nullptr;
    ui::ElidedLabel* m_catalogShown = nullptr;
    data::AppContext& m_context;
};

} // namespace tpv::shell
