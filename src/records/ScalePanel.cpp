#include "records/ScalePanel.h"

#include "ui_ScalePanel.h"

namespace tpv::records {

ScalePanel::ScalePanel(QWidget* parent)
    : QGroupBox(parent)
    , m_ui(std::make_unique<Ui::ScalePanel>())
{
    m_ui->setupUi(this);
}

ScalePanel::~ScalePanel() = default;

}  // namespace tpv::records
