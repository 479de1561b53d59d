#include "records/TerminalPanel.h"

#include <QStyle>

#include "ui_TerminalPanel.h"

namespace tpv::records {

TerminalPanel::TerminalPanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::TerminalPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image3->setPixmap(style()->standardIcon(QStyle::SP_ComputerIcon).pixmap(48, 48));
}

TerminalPanel::~TerminalPanel() = default;

void TerminalPanel::Cargar_cmbIdioma()
{
    m_ui->cmbIdioma->clear();
    m_ui->cmbIdioma->addItems({QStringLiteral("0 - Castellano"), QStringLiteral("1 - Català"),
                               QStringLiteral("2 - Euskera"), QStringLiteral("3 - Galego")});
    m_ui->cmbIdioma->setCurrentIndex(-1);
}

}  // namespace tpv::records
