/*
 * Edits one printer row: a code, a description and a type list. Enter in the code calls lookUp,
 * which loads a stored printer or keeps what was typed for a new one. Text in the description
 * enables the type list and Guardar, and Enter in the list saves. F1 opens the printer chooser and
 * loads the chosen code as if typed. typedCode validates the code before every database call.
 * After a save or a removal the panel resets and readyForNext is called.
 */
#include "records/PrinterPanel.h"

#include "data/Printers.h"
#include "help/AyudaPrinter.h"
#include "platform/ui/Events.h"
#include "platform/ui/Lists.h"
#include "ui_PrinterPanel.h"

#include <QPushButton>
#include <QStyle>

namespace tpv::records {

PrinterPanel::PrinterPanel(QWidget* parent)
    : RecordPanel(parent)
    , m_ui(std::make_unique<Ui::PrinterPanel>())
{
    m_ui->setupUi(this);
    // The code field is sized for two digits.
    ui::fitToDigits(m_ui->txtCod, 2);
    m_ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));

    // Clicking the code field resets the whole panel, discarding any description typed.
    ui::onMouseClick(m_ui->txtCod, [this] { limpiar_impresora(); });
    ui::onEnter(m_ui->txtCod, [this] { lookUp(); });
    // The description belongs to a code: without one the focus goes back.
    ui::onFocusIn(m_ui->txtDes, [this] {
        if (m_ui->txtCod->text().isEmpty())
            m_ui->txtCod->setFocus();
    });
    // textChanged also fires on setText, so loading a stored printer in lookUp enables the type
    // list and Guardar.
    connect(m_ui->txtDes, &QLineEdit::textChanged, this, &PrinterPanel::applyDescription);
    ui::onEnter(m_ui->txtDes, [this] { checkDescription(); });
    ui::onKey(m_ui->txtCod, Qt::Key_F1, [this] { helpByCode(); });
    ui::onKey(m_ui->txtDes, Qt::Key_F1, [this] { helpByDescription(); });
    // Escape closes the window only from the description field.
    ui::onKey(m_ui->txtDes, Qt::Key_Escape, [this] { closeWindow(); });
    // Enter in the type list saves, as "Guardar" does, enabled or not.
    ui::onEnter(m_ui->cmbTipo, [this] { save(); });
}

PrinterPanel::~PrinterPanel() = default;

void PrinterPanel::limpiar_impresora()
{
    m_ui->txtCod->clear();
    m_ui->txtDes->clear();
    Cargar_cmbTipo();
    // The list is disabled here explicitly, because clearing a description that is already empty
    // emits no textChanged.
    m_ui->cmbTipo->setEnabled(false);
    disableCommands();
}

void PrinterPanel::Cargar_cmbTipo()
{
    ui::fillList(m_ui->cmbTipo,
        { QStringLiteral("0 - Paralelo"), QStringLiteral("1 - Serie"), QStringLiteral("2 - Ethernet") }, 0);
}

std::optional<std::string> PrinterPanel::typedCode()
{
    const std::string code = m_ui->txtCod->text().toStdString();
    // Only codes that isPrinterCode accepts go on to the database.
    if (data::isPrinterCode(code))
        return code;
    tell(QStringLiteral("Codigo de impresora incorrecto"));
    m_ui->txtCod->clear();
    m_ui->txtCod->setFocus();
    return std::nullopt;
}

void PrinterPanel::lookUp()
{
    const auto code = typedCode();
    if (!code)
        return;
    if (const auto printer = data::findPrinter(context().cnSistema, *code)) {
        m_ui->txtDes->setText(QString::fromStdString(printer->description));
        // A stored type that is no entry of the list shows none.
        m_ui->cmbTipo->setCurrentIndex(printer->type.value_or(-1));
        // Eliminar is enabled only once a stored row is found.
        cmdEliminar()->setEnabled(true);
    }
    // A code without a row is a new printer: what was typed stays.
    m_ui->txtDes->setFocus();
}

void PrinterPanel::takeChosen(const QString& impresoraElegida)
{
    m_ui->txtCod->setText(impresoraElegida);
    // A code longer than the field would name another printer.
    if (m_ui->txtCod->text() != impresoraElegida) {
        tell(QStringLiteral("Codigo de impresora incorrecto"));
        m_ui->txtCod->clear();
        m_ui->txtCod->setFocus();
        return;
    }
    lookUp();
}

void PrinterPanel::helpByCode()
{
    // When the chooser returns nothing, the code field is emptied and takes the focus.
    if (const auto impresoraElegida = help::choosePrinter(this, QStringLiteral("0"), m_ui->txtCod->text())) {
        takeChosen(*impresoraElegida);
        return;
    }
    m_ui->txtCod->clear();
    m_ui->txtCod->setFocus();
}

void PrinterPanel::helpByDescription()
{
    // The description is upper-cased before it is passed to the chooser.
    if (const auto impresoraElegida = help::choosePrinter(this, QStringLiteral("1"), m_ui->txtDes->text().toUpper())) {
        // The chosen printer's own description and type replace what was typed.
        takeChosen(*impresoraElegida);
        return;
    }
    m_ui->txtDes->clear();
    m_ui->txtDes->setFocus();
}

void PrinterPanel::applyDescription()
{
    const bool described = !m_ui->txtDes->text().isEmpty();
    m_ui->cmbTipo->setEnabled(described);
    cmdGuardar()->setEnabled(described);
}

void PrinterPanel::checkDescription()
{
    if (m_ui->txtDes->text().isEmpty()) {
        tell(QStringLiteral("Introducir una descripción"));
        m_ui->txtDes->clear();
        m_ui->txtDes->setFocus();
        return;
    }
    // Eliminar is enabled here even for a code that has no stored row.
    cmdGuardar()->setEnabled(true);
    cmdEliminar()->setEnabled(true);
    m_ui->cmbTipo->setFocus();
}

void PrinterPanel::save()
{
    // Fields are checked in screen order, and the first empty one is reported through missing();
    // the code's validity is checked only after all three are filled.
    if (m_ui->txtCod->text().isEmpty())
        return missing(m_ui->txtCod);
    if (m_ui->txtDes->text().isEmpty())
        return missing(m_ui->txtDes);
    if (m_ui->cmbTipo->currentIndex() < 0)
        return missing(m_ui->cmbTipo);
    const auto code = typedCode();
    if (!code)
        return;
    // The list's current index is stored as the printer's type.
    data::savePrinter(context().cnSistema, *code, m_ui->txtDes->text().toStdString(), m_ui->cmbTipo->currentIndex());
    limpiar_impresora();
    readyForNext();
}

void PrinterPanel::remove()
{
    const auto code = typedCode();
    if (!code)
        return;
    data::removePrinter(context().cnSistema, *code);
    limpiar_impresora();
    readyForNext();
}

void PrinterPanel::enterCode(const QString& code)
{
    // The code is set and focused before lookUp, which may move the focus to the description.
    m_ui->txtCod->setText(code);
    m_ui->txtCod->setFocus();
    lookUp();
}

void PrinterPanel::focusCode()
{
    m_ui->txtCod->setFocus();
}

} // namespace tpv::records
