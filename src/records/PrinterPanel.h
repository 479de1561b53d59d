#pragma once

#include "records/RecordPanel.h"

#include <memory>

namespace Ui {
class PrinterPanel;
}

namespace tpv::records {

/// The printer panel: one row of the printer catalogue per code.
class PrinterPanel final : public RecordPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrinterPanel)

public:
    explicit PrinterPanel(QWidget* parent = nullptr);
    ~PrinterPanel() override;

    /// The panel reset: code and description empty, type list refilled,
    /// the type list and both commands disabled.
    void limpiar_impresora();
    /// Fills the printer-type list and selects "0 - Paralelo".
    void Cargar_cmbTipo();

private:
    std::unique_ptr<Ui::PrinterPanel> m_ui;
};

} // namespace tpv::records
