#include "records/PrinterPanel.h"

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
    m_ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
}

PrinterPanel::~PrinterPanel() = default;

void PrinterPanel::limpiar_impresora()
{
    m_ui->txtCod->clear();
    m_ui->txtDes->clear();
    Cargar_cmbTipo();
    m_ui->cmbTipo->setEnabled(false);
    disableCommands();
}

void PrinterPanel::Cargar_cmbTipo()
{
    ui::fillList(m_ui->cmbTipo,
        { QStringLiteral("0 - Paralelo"), QStringLiteral("1 - Serie"), QStringLiteral("2 - Ethernet") }, 0);
}

} // namespace tpv::records
