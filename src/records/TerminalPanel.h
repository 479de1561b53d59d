#pragma once

#include "data/WindowState.h"
#include "records/RecordPanel.h"

#include <memory>

namespace Ui {
class TerminalPanel;
}

namespace tpv::records {

/// The terminal configuration panel: the pconfig row of one terminal.
class TerminalPanel final : public RecordPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminalPanel)

public:
    explicit TerminalPanel(QWidget* parent = nullptr);
    ~TerminalPanel() override;

    void setState(data::WindowState* state) { m_state = state; }

    /// Opening the panel: the send-profile list read again from the
    /// business database, then the reset.
    void abrir();
    /// The panel reset: fields empty, drawer lists refilled and disabled,
    /// options cleared, no profile, both commands disabled.
    void limpiar_terminal();
    void Cargar_cmbCajon();
    void Cargar_cmbCajPuerto();
    /// Fills the ticket-language list, with no entry selected.
    void Cargar_cmbIdioma();
    /// What the terminal button does after the panel is shown.
    void empezar();

private:
    std::unique_ptr<Ui::TerminalPanel> m_ui;
    data::WindowState* m_state = nullptr;
};

} // namespace tpv::records
