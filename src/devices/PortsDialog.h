#pragma once

#include <QDialog>
#include <memory>

class QComboBox;
class QLabel;

namespace Ui {
class PortsDialog;
}

namespace tpv::devices {

/// "Puertos": the serial ports this machine has, and the device each port
/// name of the records (COM1 to COM9, LPT1 to LPT3) stands for. Accepted,
/// the mapping is kept in the user's configuration.
class PortsDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(PortsDialog)

public:
    explicit PortsDialog(QWidget* parent = nullptr);
    ~PortsDialog() override;

    void accept() override;

private:
    void listFoundPorts();
    void buildMapping();
    void restoreDefaults();
    /// Says beside a port whether its device is there.
    void showPresence(const QString& key);

    std::unique_ptr<Ui::PortsDialog> m_ui;
    struct Row {
        QString key;
        QComboBox* device;
        QLabel* presence;
    };
    std::vector<Row> m_rows;
};

} // namespace tpv::devices
