#pragma once

#include <QGroupBox>

#include <memory>

namespace Ui {
class AccessPanel;
}

namespace tpv::shell {

/// The access panel that covers the window until an access code is accepted.
class AccessPanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessPanel)

public:
    explicit AccessPanel(QWidget* parent = nullptr);
    ~AccessPanel() override;

private:
    std::unique_ptr<Ui::AccessPanel> m_ui;
};

}  // namespace tpv::shell
