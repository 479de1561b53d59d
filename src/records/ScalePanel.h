#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class ScalePanel;
}

namespace tpv::records {

/// The scale panel: the serial-port parameters of one weighing scale.
class ScalePanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScalePanel)

public:
    explicit ScalePanel(QWidget* parent = nullptr);
    ~ScalePanel() override;

private:
    std::unique_ptr<Ui::ScalePanel> m_ui;
};

}  // namespace tpv::records
