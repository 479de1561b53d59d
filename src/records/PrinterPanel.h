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

    /// "Impresoras": the panel reset.
    void open() override { limpiar_impresora(); }
    void save() override;
    void remove() override;
    void focusCode() override;
    void enterCode(const QString& code) override;

private:
    /// Enter in the code: the printer of that code, or a new one.
    void lookUp();
    /// Enter in the description: a printer needs one.
    void checkDescription();
    /// The type list and "Guardar" follow the description.
    void applyDescription();
    /// F1 in the code and in the description: the compatible printers.
    void helpByCode();
    void helpByDescription();
    /// A code chosen in the compatible printers, loaded as if typed.
    void takeChosen(const QString& impresoraElegida);
    /// The code as typed, when it can name a printer; otherwise the code
    /// message, the field emptied and the focus back in it.
    std::optional<std::string> typedCode();

    std::unique_ptr<Ui::PrinterPanel> m_ui;
};

} // namespace tpv::records
