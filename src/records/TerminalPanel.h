#pragma once

#include "records/RecordPanel.h"
#include "records/TrialLine.h"

#include <memory>
#include <optional>
#include <string>

namespace Ui {
class TerminalPanel;
}

namespace tpv::hardware {
class Sender;
}

namespace tpv::records {

/// The terminal configuration panel: the pconfig row of one terminal.
class TerminalPanel final : public RecordPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(TerminalPanel)

public:
    explicit TerminalPanel(QWidget* parent = nullptr);
    ~TerminalPanel() override;

    /// "Configuración Terminales": the send-profile list read again from
    /// the business database, then the reset.
    void open() override;
    /// Once on view, the focus to the terminal code.
    void shown() override { focusCode(); }
    /// The panel reset: fields empty, drawer lists refilled and disabled,
    /// options cleared, no profile, both commands disabled.
    void limpiar_terminal();
    void Cargar_cmbCajon();
    void Cargar_cmbCajPuerto();
    /// Fills the ticket-language list, with no entry selected.
    void Cargar_cmbIdioma();
    /// What the terminal button does after the panel is shown.
    void focusCode() override;
    void enterCode(const QString& code) override;

    void save() override;
    void remove() override;

private:
    /// Enter in the terminal code: the registered terminal and its row.
    void lookUp();
    /// Enter in the printer code: the printer's description.
    void lookUpPrinter();
    /// The printer of the code field, described, or the printer message.
    bool describePrinter();
    /// F1 in the printer code: the compatible printers.
    void helpByCode();
    /// The drawer lists and "Guardar" follow the port name.
    void applyPort();
    void checkPort();
    /// The terminal code as typed, when it is one; otherwise the range
    /// message, the field emptied and the focus back in it.
    std::optional<std::string> typedCode();

    /// "Probar impresora": a test ticket to the port typed.
    void tryPrinter();
    /// "Abrir cajón": the drawer pulse, through the printer or on the
    /// drawer's own serial port.
    void openDrawer();
    /// The test buttons are enabled when their fields hold what they need.
    void updateTestButtons();

    std::unique_ptr<Ui::TerminalPanel> m_ui;
    hardware::Sender* m_sender;
    std::unique_ptr<TrialLine> m_trial;
};

} // namespace tpv::records
