/*
 * Shows the serial ports the system reports and lets the operator set, for each port name the
 * hardware layer knows, the device path it maps to. The constructor fills the found-ports table,
 * then builds a label, an editable combo and a presence label for each port name, and keeps each
 * such row in m_rows. showPresence, restoreDefaults and accept all work through m_rows. Accept
 * checks every entry before writing any, then passes each one to hardware::mapPort.
 */
#include "devices/PortsDialog.h"

#include "platform/hardware/Ports.h"
#include "platform/ui/Host.h"
#include "ui_PortsDialog.h"

#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSerialPortInfo>

namespace tpv::devices {

PortsDialog::PortsDialog(QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::PortsDialog>())
{
    m_ui->setupUi(this);
    m_ui->buttons->button(QDialogButtonBox::Ok)->setText(QStringLiteral("Aceptar"));
    m_ui->buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Cancelar"));
    // RestoreDefaults has a reset role, so its click reaches only restoreDefaults and never closes
    // the dialog.
    m_ui->buttons->button(QDialogButtonBox::RestoreDefaults)->setText(QStringLiteral("Valores de siempre"));
    connect(m_ui->buttons, &QDialogButtonBox::accepted, this, &PortsDialog::accept);
    connect(m_ui->buttons, &QDialogButtonBox::rejected, this, &PortsDialog::reject);
    connect(m_ui->buttons->button(QDialogButtonBox::RestoreDefaults), &QPushButton::clicked, this,
        &PortsDialog::restoreDefaults);
    listFoundPorts();
    buildMapping();
}

PortsDialog::~PortsDialog() = default;

void PortsDialog::listFoundPorts()
{
    QTableWidget* table = m_ui->foundPorts;
    table->setColumnCount(4);
    table->setHorizontalHeaderLabels({ QStringLiteral("Dispositivo"), QStringLiteral("Descripción"),
        QStringLiteral("Fabricante"), QStringLiteral("Número de serie") });
    table->verticalHeader()->hide();
    // Each reported port becomes one row of path, description, manufacturer and serial number; an
    // empty list leaves only the headings.
    const auto ports = QSerialPortInfo::availablePorts();
    table->setRowCount(static_cast<int>(ports.size()));
    for (int row = 0; row < ports.size(); ++row) {
        const QSerialPortInfo& port = ports[row];
        const QString cells[] = { port.systemLocation(), port.description(), port.manufacturer(), port.serialNumber() };
        for (int column = 0; column < 4; ++column)
            table->setItem(row, column, new QTableWidgetItem(cells[column]));
    }
    table->resizeColumnsToContents();
    table->horizontalHeader()->setStretchLastSection(true);
}

void PortsDialog::buildMapping()
{
    QStringList found;
    // The paths found now become the choices of every combo.
    for (const QSerialPortInfo& port : QSerialPortInfo::availablePorts())
        found << port.systemLocation();
    const QStringList keys = hardware::portNames();
    for (int i = 0; i < keys.size(); ++i) {
        const QString& key = keys[i];
        auto* name = new QLabel(key, this);
        auto* device = new QComboBox(this);
        device->setObjectName(QStringLiteral("device") + key);
        device->setEditable(true);
        device->setInsertPolicy(QComboBox::NoInsert);
        // Wide enough for a device by its id (/dev/serial/by-id/...).
        device->setMinimumContentsLength(28);
        device->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        // Each combo offers the found paths, plus the port's default device placed first when it
        // was not found, so the default can always be picked from the list again.
        QStringList choices = found;
        if (!choices.contains(hardware::defaultDeviceOf(key)))
            choices.prepend(hardware::defaultDeviceOf(key));
        device->addItems(choices);
        // The combo is editable, so the current mapping shows in the edit field even when it is in
        // neither list.
        device->setCurrentText(hardware::deviceOf(key));
        device->lineEdit()->setAccessibleName(QStringLiteral("Dispositivo de ") + key);
        name->setBuddy(device);
        auto* presence = new QLabel(this);
        presence->setObjectName(QStringLiteral("presence") + key);
        // Two columns of ports: COM on the left, LPT on the right.
        const int column = key.startsWith(QLatin1String("LPT")) ? 3 : 0;
        // LPT rows restart at row 0 of their column: with nine COM names before them in portNames,
        // LPT1 at index 9 lands on row 0.
        const int row = key.startsWith(QLatin1String("LPT")) ? i - 9 : i;
        m_ui->mapping->addWidget(name, row, column);
        m_ui->mapping->addWidget(device, row, column + 1);
        // Grid columns 0 to 2 hold name, device and presence for COM ports, and columns 3 to 5
        // hold them for LPT ports.
        m_ui->mapping->addWidget(presence, row, column + 2);
        m_rows.push_back({ key, device, presence });
        // Each edit refreshes the presence label of its own key only; the key is captured by
        // value.
        connect(device, &QComboBox::currentTextChanged, this, [this, key] { showPresence(key); });
        showPresence(key);
    }
    // The keyboard goes down the COM ports, then the LPT ones.
    QWidget* previous = m_ui->foundPorts;
    for (const Row& row : m_rows) {
        // m_rows follows portNames order, so Tab goes from the found-ports table through every
        // combo and then to the buttons.
        setTabOrder(previous, row.device);
        previous = row.device;
    }
    setTabOrder(previous, m_ui->buttons);
}

void PortsDialog::showPresence(const QString& key)
{
    for (const Row& row : m_rows) {
        if (row.key != key)
            continue;
        const QString device = row.device->currentText().trimmed();
        // An empty entry is checked as the port's default device.
        const bool there = hardware::deviceExists(device.isEmpty() ? hardware::defaultDeviceOf(key) : device);
        row.presence->setText(there ? QStringLiteral("conectado") : QStringLiteral("no existe"));
        // A disabled label greys the "no existe" text.
        row.presence->setEnabled(there);
    }
}

// Each row whose text changes fires currentTextChanged and refreshes its presence; nothing is
// stored until accept.
void PortsDialog::restoreDefaults()
{
    for (const Row& row : m_rows)
        row.device->setCurrentText(hardware::defaultDeviceOf(row.key));
}

void PortsDialog::accept()
{
    // A device is a path; anything else would be a name no one can open.
    for (const Row& row : m_rows) {
        const QString device = row.device->currentText().trimmed();
        if (!device.isEmpty() && !device.startsWith(QLatin1Char('/'))) {
            ui::host().message(
                QStringLiteral("El dispositivo de %1 debe ser una ruta como /dev/ttyS0, o quedar vacío.").arg(row.key),
                QStringLiteral("Puertos"), ui::Icon::None);
            row.device->setFocus();
            return;
        }
    }
    // Entries are written only after every row has passed the check, so a refused entry changes no
    // mapping and leaves the dialog open. QDialog::accept then returns Accepted, which editPorts
    // uses to mark its list again.
    for (const Row& row : m_rows)
        hardware::mapPort(row.key, row.device->currentText());
    QDialog::accept();
}

} // namespace tpv::devices
