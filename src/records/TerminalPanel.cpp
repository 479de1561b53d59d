/*
 * Edits the configuration row of one registered terminal: printer code, port name, cash drawer,
 * ticket options, language and send profile, with trial buttons for the printer and the drawer.
 * Enter in the terminal code runs lookUp, which checks registration through the business context
 * and then fills the fields from the row read through the system connection. save and remove
 * validate the typed code, write or delete the row, reset with limpiar_terminal and return the
 * focus to the code field. Focus entering the printer code or the port name is sent back while the
 * field before it is empty. applyPort ties the drawer lists and the save button to the port name,
 * and trial sends report through a Sender to a TrialLine.
 */
#include "records/TerminalPanel.h"

#include "data/Printers.h"
#include "data/Records.h"
#include "data/Terminals.h"
#include "devices/PortLists.h"
#include "help/AyudaPrinter.h"
#include "platform/hardware/EscPos.h"
#include "platform/hardware/Sender.h"
#include "platform/ui/Events.h"
#include "platform/ui/Host.h"
#include "platform/ui/Lists.h"
#include "ui_TerminalPanel.h"

#include <QDateTime>
#include <QPushButton>
#include <QStyle>

namespace tpv::records {

namespace {

/// The drawer entries: through the printer, on a serial port of its own.
constexpr int kDrawerThroughPrinter = 1;
// The drawer list's index is the stored drawer value. Index 2 is the drawer on its own serial
// port, whose port list is then enabled and saved.
constexpr int kDrawerOnSerialPort = 2;

} // namespace

TerminalPanel::TerminalPanel(QWidget* parent)
    : RecordPanel(parent)
    , m_ui(std::make_unique<Ui::TerminalPanel>())
{
    m_ui->setupUi(this);
    ui::fitToDigits(m_ui->txtCodTPV, 2);
    ui::fitToDigits(m_ui->txtCodImp, 2);
    // The panel's picture is the style's standard computer icon at 48 by 48 pixels.
    m_ui->Image3->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
    ui::fitListToEntries(m_ui->ComboPerfil);

    // A click in the terminal code resets the whole panel, the code included.
    ui::onMouseClick(m_ui->txtCodTPV, [this] { limpiar_terminal(); });
    ui::onEnter(m_ui->txtCodTPV, [this] { lookUp(); });
    ui::onKey(m_ui->txtCodTPV, Qt::Key_Escape, [this] { closeWindow(); });

    // Each field needs the one before it: without it the focus goes back.
    ui::onFocusIn(m_ui->txtCodImp, [this] {
        if (m_ui->txtCodTPV->text().isEmpty())
            m_ui->txtCodTPV->setFocus();
    });
    // Emptying the printer code also removes the printer description shown for it.
    connect(m_ui->txtCodImp, &QLineEdit::textChanged, this, [this](const QString& text) {
        if (text.isEmpty())
            m_ui->lbDesImp->clear();
    });
    ui::onEnter(m_ui->txtCodImp, [this] { lookUpPrinter(); });
    // F1 in the printer code opens the printer chooser.
    ui::onKey(m_ui->txtCodImp, Qt::Key_F1, [this] { helpByCode(); });
    ui::onKey(m_ui->txtCodImp, Qt::Key_Escape, [this] { closeWindow(); });

    ui::onFocusIn(m_ui->txtNomPuerto, [this] {
        if (m_ui->txtCodImp->text().isEmpty())
            m_ui->txtCodImp->setFocus();
    });
    // Every edit of the port name re-applies its effect on the drawer lists and the save button.
    connect(m_ui->txtNomPuerto, &QLineEdit::textChanged, this, &TerminalPanel::applyPort);
    ui::onEnter(m_ui->txtNomPuerto, [this] { checkPort(); });

    // The drawer's own port is asked only for a drawer on a serial port.
    connect(m_ui->cmbCajon, &QComboBox::activated, this,
        [this](int index) { m_ui->cmbCajPuerto->setEnabled(index >= kDrawerOnSerialPort); });
    ui::onEnter(m_ui->cmbCajon, [this] {
        // Enter in the drawer list moves on only when the drawer port applies; otherwise the focus
        // stays where it is.
        if (m_ui->cmbCajPuerto->isEnabled())
            m_ui->cmbCajPuerto->setFocus();
    });
    // Enter in the drawer's port saves, as "Guardar" does, enabled or not.
    ui::onEnter(m_ui->cmbCajPuerto, [this] { save(); });

    // Trying the devices with what the screen holds, before saving.
    m_sender = new hardware::Sender(this);
    // As on the scale panel, the TrialLine exists before the connection, and tying the connection
    // to the result label stops delivery when that label goes.
    m_trial = std::make_unique<TrialLine>(m_ui->terminalTrialResult);
    connect(m_sender, &hardware::Sender::finished, m_ui->terminalTrialResult,
        [this](bool, const QString& report) { m_trial->finished(report); });
    ui::onClicked(m_ui->tryPrinterButton, [this] { tryPrinter(); });
    ui::onClicked(m_ui->openDrawerButton, [this] { openDrawer(); });
    ui::onClicked(m_ui->terminalPortsButton, [this] { devices::editPorts(m_ui->cmbCajPuerto); });
    // The test buttons follow the port name, the drawer choice and the drawer port.
    connect(m_ui->txtNomPuerto, &QLineEdit::textChanged, this, &TerminalPanel::updateTestButtons);
    connect(m_ui->cmbCajon, &QComboBox::currentIndexChanged, this, &TerminalPanel::updateTestButtons);
    connect(m_ui->cmbCajPuerto, &QComboBox::currentIndexChanged, this, &TerminalPanel::updateTestButtons);
}

TerminalPanel::~TerminalPanel() = default;

void TerminalPanel::open()
{
    // The list is rebuilt on each open. The no-profile entry comes first with id 0, then each
    // profile with its id as the item data; save stores that id and lookUp searches for it.
    m_ui->ComboPerfil->clear();
    m_ui->ComboPerfil->addItem(QString::fromLatin1(data::kNoProfile), 0);
    for (const data::Profile& profile : data::readProfiles(context()))
        m_ui->ComboPerfil->addItem(
            QString::fromStdString(data::profileEntry(profile.id, profile.description)), profile.id);
    // The profiles come from the business database, any length.
    ui::fitListToEntries(m_ui->ComboPerfil);
    limpiar_terminal();
}

void TerminalPanel::limpiar_terminal()
{
    // Clearing the trial line first keeps a pending report for the previous terminal off the
    // emptied panel.
    m_trial->recordChanged();
    m_ui->txtCodTPV->clear();
    m_ui->lbNomTPV->clear();
    m_ui->txtCodImp->clear();
    m_ui->lbDesImp->clear();
    m_ui->txtNomPuerto->clear();
    applyPort(); // as a change of the port name would, whatever it held
    Cargar_cmbCajon();
    m_ui->cmbCajon->setEnabled(false);
    Cargar_cmbCajPuerto();
    m_ui->cmbCajPuerto->setEnabled(false);
    // The test buttons are updated after the lists are refilled, so they reflect the new
    // selections.
    updateTestButtons();
    disableCommands();
    for (QCheckBox* option : { m_ui->logo, m_ui->siempre, m_ui->siempre2, m_ui->suprimir, m_ui->agrupar })
        option->setChecked(false);
    m_ui->ComboPerfil->setEnabled(true);
    // Index 0 is the no-profile entry that open adds.
    m_ui->ComboPerfil->setCurrentIndex(0);
    m_ui->Option1->setEnabled(true);
    // A lone option button can only be cleared outside its group rule.
    m_ui->Option1->setAutoExclusive(false);
    m_ui->Option1->setChecked(false);
    m_ui->Option1->setAutoExclusive(true);
}

void TerminalPanel::Cargar_cmbCajon()
{
    ui::fillList(m_ui->cmbCajon, ui::entries(data::kDrawerEntries), 0);
}

void TerminalPanel::Cargar_cmbCajPuerto()
{
    QStringList ports;
    // Drawer ports are com1 to com9, and entry i is port i + 1. save stores the port this way and
    // lookUp reads it back the same way.
    for (int i = 1; i <= 9; ++i)
        ports << QStringLiteral("com%1").arg(i);
    ui::fillList(m_ui->cmbCajPuerto, ports, 0);
    devices::markAbsentPorts(m_ui->cmbCajPuerto);
}

void TerminalPanel::Cargar_cmbIdioma()
{
    // The language list's index is what is stored as the terminal's language, so the entry order
    // carries the stored meaning.
    ui::fillList(m_ui->cmbIdioma, ui::entries(data::kLanguageEntries));
}

void TerminalPanel::enterCode(const QString& code)
{
    // lookUp then runs as if the code had been typed and Enter pressed, with the field holding the
    // focus for any message.
    m_ui->txtCodTPV->setText(code);
    m_ui->txtCodTPV->setFocus();
    lookUp();
}

void TerminalPanel::focusCode()
{
    m_ui->txtCodTPV->setFocus();
}

std::optional<std::string> TerminalPanel::typedCode()
{
    const std::string code = m_ui->txtCodTPV->text().toStdString();
    // On failure the field is already emptied and refocused, so callers only need to return.
    if (data::isTerminalCode(code))
        return code;
    tell(QStringLiteral("Rango válido para el código de TPV: 1..9"));
    m_ui->txtCodTPV->clear();
    m_ui->txtCodTPV->setFocus();
    return std::nullopt;
}

void TerminalPanel::lookUp()
{
    const auto code = typedCode();
    if (!code)
        return;
    // The trial line is reset only after the code passes, so a rejected code keeps the last trial
    // result on show.
    m_trial->recordChanged();
    // An unregistered terminal empties the whole panel, and nothing is read from the system
    // connection.
    const auto terminal = data::findRegisteredTerminal(context(), *code);
    if (!terminal) {
        tell(QStringLiteral("El TPV no está registrado"));
        limpiar_terminal();
        return;
    }
    m_ui->lbNomTPV->setText(QString::fromStdString(terminal->name));
    // A lone option button can only be cleared outside its group rule.
    m_ui->Option1->setAutoExclusive(false);
    m_ui->Option1->setChecked(terminal->remoteOrdering);
    m_ui->Option1->setAutoExclusive(true);
    // Only a remote-ordering terminal sends by a profile.
    m_ui->ComboPerfil->setEnabled(terminal->remoteOrdering);
    // A terminal without remote ordering also has its option button disabled; limpiar_terminal
    // enables it again.
    if (!terminal->remoteOrdering)
        m_ui->Option1->setEnabled(false);
    // The profile starts at the no-profile entry and changes only when the stored row names a
    // profile that is in the list.
    m_ui->ComboPerfil->setCurrentIndex(0);

    if (const auto config = data::findTerminalConfig(context().cnSistema, *code)) {
        // A row without a printer leaves the printer code empty, so the description and the delete
        // command are skipped below.
        m_ui->txtCodImp->setText(config->printer ? QString::number(*config->printer) : QString());
        m_ui->txtNomPuerto->setText(QString::fromStdString(config->port));
        // The stored drawer is the list index itself, and no stored drawer selects nothing. The
        // drawer list is enabled whenever a row exists.
        m_ui->cmbCajon->setCurrentIndex(config->drawer.value_or(-1));
        m_ui->cmbCajon->setEnabled(true);
        if (config->drawer && *config->drawer >= kDrawerOnSerialPort) {
            // The drawer port is loaded only for a serial drawer: stored port 3 selects index 2,
            // "com3", and a missing port selects nothing.
            m_ui->cmbCajPuerto->setCurrentIndex(config->drawerPort ? *config->drawerPort - 1 : -1);
            m_ui->cmbCajPuerto->setEnabled(true);
        }
        m_ui->logo->setChecked(config->logo);
        m_ui->siempre->setChecked(config->ticketAlways);
        // The stored language is the list index, just as save writes it.
        m_ui->cmbIdioma->setCurrentIndex(config->language.value_or(-1));
        m_ui->siempre2->setChecked(config->orderAlways);
        m_ui->suprimir->setChecked(config->suppressCharges);
        m_ui->agrupar->setChecked(config->groupCharges);
        // The first entry whose id is the stored one; a profile since
        // removed from the business database shows none ("0   Ninguno").
        if (const int stored = m_ui->ComboPerfil->findData(config->profile); stored >= 0)
            m_ui->ComboPerfil->setCurrentIndex(stored);
    }
    // The focus goes to the printer code after every registered lookup, whether a row was found or
    // not.
    m_ui->txtCodImp->setFocus();
    // Delete is enabled only when the lookup left a printer code in the field.
    if (!m_ui->txtCodImp->text().isEmpty()) {
        describePrinter();
        cmdEliminar()->setEnabled(true);
    }
}

bool TerminalPanel::describePrinter()
{
    const std::string code = m_ui->txtCodImp->text().toStdString();
    // The code must pass isPrinterCode before the printer table is read. Either failure gives the
    // same message, empties the field and returns false.
    const auto printer = data::isPrinterCode(code) ? data::findPrinter(context().cnSistema, code) : std::nullopt;
    if (!printer) {
        tell(QStringLiteral("Código de impresora no válido"));
        m_ui->txtCodImp->clear();
        m_ui->txtCodImp->setFocus();
        return false;
    }
    m_ui->lbDesImp->setText(QString::fromStdString(printer->description));
    return true;
}

void TerminalPanel::lookUpPrinter()
{
    // The old description is removed before the new lookup, so a failed code leaves none; on
    // success the focus moves on to the port name.
    m_ui->lbDesImp->clear();
    if (describePrinter())
        m_ui->txtNomPuerto->setFocus();
}

void TerminalPanel::helpByCode()
{
    if (const auto impresoraElegida = help::choosePrinter(this, QStringLiteral("0"), m_ui->txtCodImp->text())) {
        m_ui->txtCodImp->setText(*impresoraElegida);
        // A code longer than the field would name another printer.
        if (m_ui->txtCodImp->text() == *impresoraElegida) {
            lookUpPrinter();
            return;
        }
        tell(QStringLiteral("Código de impresora no válido"));
    }
    // When the chooser returns nothing, or a code that was cut short, the printer code is emptied
    // and refocused.
    m_ui->txtCodImp->clear();
    m_ui->txtCodImp->setFocus();
}

void TerminalPanel::applyPort()
{
    // An empty name disables the drawer list, the drawer port and Guardar. A name enables the
    // drawer list and Guardar, and also the drawer port when a serial drawer is chosen. Any other
    // drawer leaves the drawer port's state unchanged.
    const bool named = !m_ui->txtNomPuerto->text().isEmpty();
    m_ui->cmbCajon->setEnabled(named);
    cmdGuardar()->setEnabled(named);
    if (!named)
        m_ui->cmbCajPuerto->setEnabled(false);
    else if (m_ui->cmbCajon->currentIndex() >= kDrawerOnSerialPort)
        m_ui->cmbCajPuerto->setEnabled(true);
}

void TerminalPanel::checkPort()
{
    // Enter on an empty port name only shows the message, and the focus stays in the field.
    if (m_ui->txtNomPuerto->text().isEmpty()) {
        tell(QStringLiteral("Introducir un nombre de puerto"));
        return;
    }
    cmdGuardar()->setEnabled(true);
    m_ui->cmbCajon->setFocus();
}

void TerminalPanel::save()
{
    // The three text fields are checked in screen order, and the first empty one gets the
    // missing-data message and the focus.
    for (QLineEdit* field : { m_ui->txtCodTPV, m_ui->txtCodImp, m_ui->txtNomPuerto }) {
        if (field->text().isEmpty())
            return missing(field);
    }
    const auto code = typedCode();
    if (!code)
        return;
    const std::string printer = m_ui->txtCodImp->text().toStdString();
    // The printer code can be typed and saved without pressing Enter in it, so its format is
    // checked here as well.
    if (!data::isPrinterCode(printer)) {
        tell(QStringLiteral("Código de impresora no válido"));
        m_ui->txtCodImp->setFocus();
        return;
    }
    // A list that shows nothing has no value to store: it is asked for.
    const bool serialDrawer = m_ui->cmbCajon->currentIndex() >= kDrawerOnSerialPort;
    // The drawer port is required only for a serial drawer; the nullptr entry skips it otherwise.
    for (QComboBox* list : { m_ui->cmbCajon, serialDrawer ? m_ui->cmbCajPuerto : nullptr, m_ui->cmbIdioma }) {
        if (list && list->currentIndex() < 0)
            return missing(list);
    }
    data::TerminalConfig config;
    config.printer = data::integerOf(printer);
    config.port = m_ui->txtNomPuerto->text().toStdString();
    // List positions are stored as they are: the drawer as its index, the drawer port as index + 1
    // ("com3" at index 2 stores 3), and the language as its index.
    config.drawer = m_ui->cmbCajon->currentIndex();
    if (serialDrawer)
        config.drawerPort = m_ui->cmbCajPuerto->currentIndex() + 1;
    config.logo = m_ui->logo->isChecked();
    config.ticketAlways = m_ui->siempre->isChecked();
    config.orderAlways = m_ui->siempre2->isChecked();
    config.suppressCharges = m_ui->suprimir->isChecked();
    config.groupCharges = m_ui->agrupar->isChecked();
    config.language = m_ui->cmbIdioma->currentIndex();
    // The profile of the entry on view, whether the list is enabled or not.
    config.profile = m_ui->ComboPerfil->currentData().toInt();
    data::saveTerminalConfig(context().cnSistema, *code, config);
    // The reset also disables both commands until the next lookup.
    limpiar_terminal();
    readyForNext();
}

void TerminalPanel::updateTestButtons()
{
    // A name made only of spaces leaves both test buttons disabled.
    const bool port = !m_ui->txtNomPuerto->text().trimmed().isEmpty();
    const int drawer = m_ui->cmbCajon->currentIndex();
    m_ui->tryPrinterButton->setEnabled(port);
    // The drawer can be opened through the printer (index 1) or on a serial port that has a port
    // chosen (index 2). Any other drawer entry leaves the button disabled.
    m_ui->openDrawerButton->setEnabled(port
        && (drawer == kDrawerThroughPrinter
            || (drawer == kDrawerOnSerialPort && m_ui->cmbCajPuerto->currentIndex() >= 0)));
}

void TerminalPanel::tryPrinter()
{
    // One send at a time; the button stays enabled so that the keyboard
    // focus stays on it.
    if (m_sender->busy())
        return;
    // destinationOf gives either a Destination or a reason as text. A reason is shown as refused,
    // and nothing is sent.
    const auto destination = hardware::destinationOf(m_ui->txtNomPuerto->text());
    if (const auto* why = std::get_if<QString>(&destination)) {
        m_trial->refused(*why);
        return;
    }
    const auto& to = std::get<hardware::Destination>(destination);
    // Joins a code and the name shown for it with a space; with no name shown, "2" stays "2".
    const auto joined = [](const QString& code, const QString& name) {
        return name.isEmpty() ? code : code + QLatin1Char(' ') + name;
    };
    hardware::escpos::TestTicket ticket;
    ticket.terminal = joined(m_ui->txtCodTPV->text(), m_ui->lbNomTPV->text());
    ticket.printer = joined(m_ui->txtCodImp->text(), m_ui->lbDesImp->text());
    ticket.port = to.label;
    ticket.when = QDateTime::currentDateTime();
    // started ties the coming report to the current record.
    m_trial->started(QStringLiteral("Enviando a %1...").arg(to.label));
    m_sender->send(to, hardware::escpos::testTicket(ticket));
}

void TerminalPanel::openDrawer()
{
    if (m_sender->busy())
        return;
    hardware::Destination to;
    // Only the serial-drawer entry sends to the drawer's own port, keyed from its list text such
    // as "com3". Any other choice sends the pulse to the printer's port name.
    if (m_ui->cmbCajon->currentIndex() == kDrawerOnSerialPort) {
        to = hardware::portDestination(hardware::portKey(m_ui->cmbCajPuerto->currentText()));
    } else {
        const auto destination = hardware::destinationOf(m_ui->txtNomPuerto->text());
        if (const auto* why = std::get_if<QString>(&destination)) {
            m_trial->refused(*why);
            return;
        }
        to = std::get<hardware::Destination>(destination);
    }
    m_trial->started(QStringLiteral("Enviando a %1...").arg(to.label));
    m_sender->send(to, hardware::escpos::drawerPulse());
}

void TerminalPanel::remove()
{
    // Only the terminal code is validated; removeTerminalConfig then acts on that code through the
    // system connection.
    const auto code = typedCode();
    if (!code)
        return;
    data::removeTerminalConfig(context().cnSistema, *code);
    limpiar_terminal();
    readyForNext();
}

} // namespace tpv::records
