/*
 * Edits one scale's serial-port settings through a code field and five lists, and lets those
 * settings be tried before saving. Enter in the code runs lookUp, which either fills the lists
 * from the stored scale or resets them for a new one, and then enables both commands. save and
 * remove write through the system connection, start afresh and return the focus to the code field.
 * Trial readings go to a ScaleReader, whose finished signal reaches the TrialLine. Each reset and
 * each lookup tell the TrialLine that the record changed.
 */
#include "records/ScalePanel.h"

#include "data/Scales.h"
#include "devices/PortLists.h"
#include "platform/hardware/Ports.h"
#include "platform/hardware/ScaleReader.h"
#include "platform/ui/Events.h"
#include "platform/ui/Host.h"
#include "platform/ui/Lists.h"
#include "records/ScaleLine.h"
#include "ui_ScalePanel.h"

#include <QPushButton>

namespace tpv::records {

namespace {

/// The letter a parity is stored as: the first of its entry, in lower case.
QString parityLetter(const QString& entry)
{
    // The same rule picks the letter that settingsOnScreen stores and finds the entry that
    // Recuperar_Datos_Bascula selects, so a saved letter is matched by the rule that produced it.
    return entry.left(1).toLower();
}

} // namespace

ScalePanel::ScalePanel(QWidget* parent)
    : RecordPanel(parent)
    , m_ui(std::make_unique<Ui::ScalePanel>())
{
    m_ui->setupUi(this);
    ui::fitToDigits(m_ui->txtCodBas, 5);

    // A click in the code starts a new record: the code is emptied and the lists are reset.
    ui::onMouseClick(m_ui->txtCodBas, [this] { startAfresh(); });
    ui::onKey(m_ui->txtCodBas, Qt::Key_Escape, [this] { closeWindow(); });
    ui::onEnter(m_ui->txtCodBas, [this] { lookUp(); });
    // Enter walks through the lists and ends on "Guardar"; a list that
    // shows nothing lets the key go on as usual.
    const std::pair<QComboBox*, QWidget*> walk[] = { { m_ui->cmbCOM, m_ui->cmbVel }, { m_ui->cmbVel, m_ui->cmbNBits },
        { m_ui->cmbNBits, m_ui->cmbParidad }, { m_ui->cmbParidad, m_ui->cmbBitsPar } };
    for (const auto& [list, next] : walk)
        ui::onEnter(
            list, [next = next] { next->setFocus(); }, true, [list = list] { return !list->currentText().isEmpty(); });
    // The last list ends the walk on the save button, under the same rule as the others.
    ui::onEnter(
        m_ui->cmbBitsPar, [this] { cmdGuardar()->setFocus(); }, true,
        [this] { return !m_ui->cmbBitsPar->currentText().isEmpty(); });

    // Trying the scale with what the screen holds, before saving.
    m_reader = new hardware::ScaleReader(this);
    // m_trial exists before the connection is made, so the handler has a TrialLine to report to.
    // Because the connection's context is the result label, delivery stops once that label is
    // destroyed.
    m_trial = std::make_unique<TrialLine>(m_ui->scaleTrialResult);
    connect(m_reader, &hardware::ScaleReader::finished, m_ui->scaleTrialResult,
        [this](bool, const QString& report) { m_trial->finished(report); });
    ui::onClicked(m_ui->readWeightButton, [this] { readWeight(); });
    ui::onClicked(m_ui->scalePortsButton, [this] { devices::editPorts(m_ui->cmbCOM); });
    // Any change of selection in the five lists re-evaluates whether the weight can be read.
    for (QComboBox* list : { m_ui->cmbCOM, m_ui->cmbVel, m_ui->cmbNBits, m_ui->cmbParidad, m_ui->cmbBitsPar })
        connect(list, &QComboBox::currentIndexChanged, this, &ScalePanel::updateTestButtons);
    // The starting state of the read button is computed once here, before any selection change.
    updateTestButtons();
}

ScalePanel::~ScalePanel() = default;

void ScalePanel::limpiar_bascula()
{
    // The trial line is cleared first, so a reading started for the previous record cannot show
    // its report on this one.
    m_trial->recordChanged();
    disableCommands();
    Cargar_cmbCOM();
    Cargar_cmbVel();
    Cargar_cmbNBits();
    Cargar_cmbParidad();
    Cargar_cmbBitsPar();
    // The read button is updated after the refills, so it reflects the lists as they now stand.
    updateTestButtons();
}

void ScalePanel::Cargar_cmbCOM()
{
    QStringList ports;
    // Entries are "COM 1" up to data::kScalePorts. settingsOnScreen reads the port number from the
    // character that follows "COM ".
    for (int n = 1; n <= data::kScalePorts; ++n)
        ports << QStringLiteral("COM %1").arg(n);
    ui::fillList(m_ui->cmbCOM, ports);
    devices::markAbsentPorts(m_ui->cmbCOM);
}

void ScalePanel::Cargar_cmbVel()
{
    QStringList speeds;
    for (const int speed : data::kScaleSpeeds)
        speeds << QString::number(speed);
    ui::fillList(m_ui->cmbVel, speeds);
}

void ScalePanel::Cargar_cmbNBits()
{
    QStringList bits;
    // One entry per data-bits count, from kFirstDataBits up to kLastDataBits.
    for (int n = data::kFirstDataBits; n <= data::kLastDataBits; ++n)
        bits << QString::number(n);
    ui::fillList(m_ui->cmbNBits, bits);
}

void ScalePanel::Cargar_cmbParidad()
{
    ui::fillList(m_ui->cmbParidad, ui::entries(data::kParityEntries));
}

void ScalePanel::Cargar_cmbBitsPar()
{
    QStringList stopBits;
    // Stop-bit entries run from 1 to kScaleStopBits and are matched by their text when a stored
    // scale is shown.
    for (int n = 1; n <= data::kScaleStopBits; ++n)
        stopBits << QString::number(n);
    ui::fillList(m_ui->cmbBitsPar, stopBits);
}

void ScalePanel::enterCode(const QString& code)
{
    // Setting the text, focusing the field and running lookUp has the same effect as typing the
    // code and pressing Enter, so the same messages and resets follow.
    m_ui->txtCodBas->setText(code);
    m_ui->txtCodBas->setFocus();
    lookUp();
}

void ScalePanel::focusCode()
{
    m_ui->txtCodBas->clear();
    m_ui->txtCodBas->setFocus();
}

void ScalePanel::startAfresh()
{
    m_ui->txtCodBas->clear();
    limpiar_bascula();
}

void ScalePanel::lookUp()
{
    // The trial line is cleared before validating, so even a rejected code drops any pending
    // report.
    m_trial->recordChanged();
    // A code that scaleCode rejects resets the lists, empties the code and leaves both commands as
    // the reset set them.
    const auto code = data::scaleCode(m_ui->txtCodBas->text().toStdString());
    if (!code) {
        tell(QStringLiteral("Código de báscula no válido"));
        limpiar_bascula();
        m_ui->txtCodBas->clear();
        m_ui->txtCodBas->setFocus();
        return;
    }
    if (const auto stored = data::findScale(context().cnSistema, *code)) {
        Recuperar_Datos_Bascula(*stored);
    } else {
        tell(QStringLiteral("Nuevo código de báscula"));
        limpiar_bascula();
    }
    m_ui->cmbCOM->setFocus();
    // Both commands are enabled for a new code as well, so delete can be pressed for a scale that
    // has no stored row.
    cmdGuardar()->setEnabled(true);
    cmdEliminar()->setEnabled(true);
}

void ScalePanel::Recuperar_Datos_Bascula(std::int16_t cod)
{
    const auto scale = data::readScale(context().cnSistema, cod);
    // When readScale gives nothing, the lists are reset rather than left showing the previous
    // scale's values.
    if (!scale) {
        limpiar_bascula();
        return;
    }
    // A list at a position: a stored value outside the list selects nothing.
    const auto position = [](QComboBox* list, std::optional<int> stored, int first) {
        // A stored value maps to its offset from the list's first value. Port 3 with first 1 gives
        // index 2, and 7 data bits with first 5 gives index 2. An absent or out-of-range value
        // gives -1, which selects nothing.
        const int index = stored ? *stored - first : -1;
        list->setCurrentIndex(index >= 0 && index < list->count() ? index : -1);
    };
    // A list by its text: a stored value that is no entry leaves it as it was.
    const auto entry = [](QComboBox* list, const QString& text) {
        // findText gives -1 when no entry has that text, for example a stored speed that is not in
        // kScaleSpeeds; the selection is then left as it was.
        if (const int index = list->findText(text); index >= 0)
            list->setCurrentIndex(index);
    };
    position(m_ui->cmbCOM, scale->port, 1);
    if (scale->speed)
        entry(m_ui->cmbVel, QString::number(*scale->speed));
    position(m_ui->cmbNBits, scale->dataBits, 5);
    // The stored parity is lower-cased and compared with each entry's first letter. If several
    // entries match, the last one wins; an empty stored parity selects nothing.
    const QString parity = QString::fromStdString(scale->parity).toLower();
    for (int i = 0; i < m_ui->cmbParidad->count(); ++i) {
        if (!parity.isEmpty() && parityLetter(m_ui->cmbParidad->itemText(i)) == parity)
            m_ui->cmbParidad->setCurrentIndex(i);
    }
    if (scale->stopBits)
        entry(m_ui->cmbBitsPar, QString::number(*scale->stopBits));
}

void ScalePanel::save()
{
    // The six fields are checked in screen order. The code field is read as text and each list by
    // the entry it shows; the first empty one gets the missing-data message and the focus.
    for (QWidget* field : std::initializer_list<QWidget*> {
             m_ui->txtCodBas, m_ui->cmbCOM, m_ui->cmbVel, m_ui->cmbNBits, m_ui->cmbParidad, m_ui->cmbBitsPar }) {
        const QString text
            = field == m_ui->txtCodBas ? m_ui->txtCodBas->text() : static_cast<QComboBox*>(field)->currentText();
        if (text.isEmpty())
            return missing(field);
    }
    // A code that is not empty can still be invalid, so it is checked again before anything is
    // written.
    const auto code = data::scaleCode(m_ui->txtCodBas->text().toStdString());
    if (!code) {
        tell(QStringLiteral("Código de báscula no válido"));
        m_ui->txtCodBas->setFocus();
        return;
    }
    // The row written is what settingsOnScreen reads. startAfresh then empties the code and resets
    // the lists and commands, and readyForNext moves the focus to the code field.
    data::saveScale(context().cnSistema, *code, settingsOnScreen());
    startAfresh();
    readyForNext();
}

data::Scale ScalePanel::settingsOnScreen() const
{
    data::Scale settings;
    // The port number is the character after "COM ": "COM 3" gives mid(4, 1) = "3", which is 3.
    settings.port = m_ui->cmbCOM->currentText().mid(4, 1).toInt();
    settings.speed = m_ui->cmbVel->currentText().toInt();
    settings.dataBits = m_ui->cmbNBits->currentText().toInt();
    // Parity is stored as a single lower-case letter.
    settings.parity = parityLetter(m_ui->cmbParidad->currentText()).toStdString();
    settings.stopBits = m_ui->cmbBitsPar->currentText().toInt();
    return settings;
}

void ScalePanel::updateTestButtons()
{
    bool complete = true;
    for (QComboBox* list : { m_ui->cmbCOM, m_ui->cmbVel, m_ui->cmbNBits, m_ui->cmbParidad, m_ui->cmbBitsPar })
        complete = complete && list->currentIndex() >= 0;
    m_ui->readWeightButton->setEnabled(complete);
}

void ScalePanel::readWeight()
{
    // One reading at a time; the button stays enabled so that the keyboard
    // focus stays on it.
    if (m_reader->busy())
        return;
    // What would be saved is what is tried.
    const data::Scale settings = settingsOnScreen();
    // updateTestButtons enables the button only when all five lists have a selection, so port
    // holds a value here. It is turned into a "COM3"-style key, without the space the entries
    // have, before portDestination resolves it to a device and label.
    const auto port = hardware::portDestination(hardware::portKey(QStringLiteral("COM%1").arg(*settings.port)));
    // started records which record this reading belongs to. Its report is shown only if no reset
    // or lookup has come in between.
    m_trial->started(QStringLiteral("Leyendo %1...").arg(port.label));
    m_reader->read(port.device, port.label, lineOf(settings));
}

void ScalePanel::remove()
{
    // Only the code is validated; removeScale receives it whether or not a stored scale exists.
    const auto code = data::scaleCode(m_ui->txtCodBas->text().toStdString());
    if (!code) {
        tell(QStringLiteral("Código de báscula no válido"));
        m_ui->txtCodBas->setFocus();
        return;
    }
    data::removeScale(context().cnSistema, *code);
    startAfresh();
    readyForNext();
}

} // namespace tpv::records
