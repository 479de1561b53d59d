#pragma once

#include <QGroupBox>
#include <memory>

namespace Ui {
class AccessPanel;
}

namespace tpv::shell {

/// The access panel that covers the window until an accepted code is
/// typed: the gate's own code or the SQL Server login's password, in any
/// case, exactly as typed otherwise.
class AccessPanel final : public QGroupBox {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(AccessPanel)

public:
    explicit AccessPanel(QWidget* parent = nullptr);
    ~AccessPanel() override;

    /// "Aceptar": checks the code typed.
    void checkCode();

    /// Where the code is typed, and "Aceptar": the first places of the
    /// window's tab order.
    QWidget* codeField() const;
    QWidget* acceptButton() const;

signals:
    void accepted();

private:
    std::unique_ptr<Ui::AccessPanel> m_ui;
};

} // namespace tpv::shell
