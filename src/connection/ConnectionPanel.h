#pragma once

#include <QGroupBox>

#include <memory>

#include "data/Engine.h"

namespace Ui {
class ConnectionPanel;
}

namespace tpv::connection {

/// The connection settings panel: the engine, SQL Server and catalogue of the business data.
class ConnectionPanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ConnectionPanel)

public:
    explicit ConnectionPanel(QWidget* parent = nullptr);
    ~ConnectionPanel() override;

    /// Appends the four engine entries; selects none.
    void cargar_motores();

    /// Shows the engine setting read at start: selects the entry of the
    /// stored code and sets the server and catalogue fields.
    void showEngine(const data::EngineReading& reading, const data::WindowState& state);

private:
    std::unique_ptr<Ui::ConnectionPanel> m_ui;
};

}  // namespace tpv::connection
