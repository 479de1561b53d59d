#pragma once

#include "records/RecordPanel.h"

#include <memory>

namespace Ui {
class ScalePanel;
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

    /// What the scale button does after the reset: the code emptied and
    /// given the focus.
    void empezar();

private:
    std::unique_ptr<Ui::ScalePanel> m_ui;
};

} // namespace tpv::records
