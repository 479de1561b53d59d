#pragma once

#include "data/Scales.h"
#include "records/RecordPanel.h"
#include "records/TrialLine.h"

#include <cstdint>
#include <memory>

class QComboBox;

namespace Ui {
class ScalePanel;
}

namespace tpv::hardware {
class ScaleReader;
}

namespace tpv::records {

/// The scale panel: the serial-port parameters of one weighing scale.
class ScalePanel final : public RecordPanel {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScalePanel)

public:
    explicit ScalePanel(QWidget* parent = nullptr);
    ~ScalePanel() override;

    /// The panel reset: both commands disabled, the five lists refilled with
    /// nothing selected. The code is left as it is.
    void limpiar_bascula();
    void Cargar_cmbCOM();
    void Cargar_cmbVel();
    void Cargar_cmbNBits();
    void Cargar_cmbParidad();
    void Cargar_cmbBitsPar();
    /// Shows the stored settings of a scale in the five lists.
    void Recuperar_Datos_Bascula(std::int16_t cod);

    /// "Báscula": the panel reset; once on view, the code emptied and
    /// given the focus.
    void open() override { limpiar_bascula(); }
    void shown() override { focusCode(); }
    void focusCode() override;
    void enterCode(const QString& code) override;

    void save() override;
    void remove() override;

private:
    /// Enter in the code: the scale of that code, or a new one.
    void lookUp();
    /// The panel as a new start: code emptied, lists reset.
    void startAfresh();

    /// "Leer peso": the scale asked for its weight with the values on the
    /// screen.
    void readWeight();
    /// The five lists as the settings that would be saved.
    data::Scale settingsOnScreen() const;
    /// "Leer peso" is enabled when the five lists show a value.
    void updateTestButtons();

    std::unique_ptr<Ui::ScalePanel> m_ui;
    hardware::ScaleReader* m_reader;
    std::unique_ptr<TrialLine> m_trial;
};

} // namespace tpv::records
