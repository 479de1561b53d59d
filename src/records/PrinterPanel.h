#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class PrinterPanel;
}

namespace tpv::records {

/// The printer panel: one row of the printer catalogue per code.
class PrinterPanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PrinterPanel)

public:
    explicit PrinterPanel(QWidget* parent = nullptr);
    ~PrinterPanel() override;

    /// Fills the printer-type list and selects "0 - Paralelo".
    void Cargar_cmbTipo();

private:
    std::unique_ptr<Ui::PrinterPanel> m_ui;
};

}  // namespace tpv::records
