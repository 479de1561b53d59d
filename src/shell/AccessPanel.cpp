#include "shell/AccessPanel.h"

#include <QStyle>

#include "ui_AccessPanel.h"

namespace tpv::shell {

AccessPanel::AccessPanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::AccessPanel>())
{
    m_ui->setupUi(this);
    m_ui->Image4->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxWarning).pixmap(48, 48));
    // The panel lies over the whole working area: it paints its own
    // background so that nothing beneath shows through.
    setAutoFillBackground(true);
}

AccessPanel::~AccessPanel() = default;

}  // namespace tpv::shell
