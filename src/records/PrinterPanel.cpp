#include "records/PrinterPanel.h"

#include <QStyle>

#include "ui_PrinterPanel.h"

namespace tpv::records {

PrinterPanel::PrinterPanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::PrinterPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image2->setPixmap(style()->standardIcon(QStyle::SP_FileDialogDetailedView).pixmap(48, 48));
}

PrinterPanel::~PrinterPanel() = default;

void PrinterPanel::Cargar_cmbTipo()
{
    m_ui->cmbTipo->clear();
    m_ui->cmbTipo->addItems({QStringLiteral("0 - Paralelo"), QStringLiteral("1 - Serie"), QStringLiteral("2 - Ethernet")});
    m_ui->cmbTipo->setCurrentIndex(0);
}

}  // namespace tpv::records
