#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class TerminalPanel;
}

namespace tpv::records {

/// The terminal configuration panel: the pconfig row of one terminal.
class TerminalPanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminalPanel)

public:
    explicit TerminalPanel(QWidget* parent = nullptr);
    ~TerminalPanel() override;

    /// Fills the ticket-language list, with no entry selected.
    void Cargar_cmbIdioma();

private:
    std::unique_ptr<Ui::TerminalPanel> m_ui;
};

}  // namespace tpv::records
