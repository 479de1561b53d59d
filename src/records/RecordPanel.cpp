#include "records/RecordPanel.h"

#include <QPushButton>

namespace tpv::records {

void RecordPanel::setCommands(QPushButton* save, QPushButton* remove)
{
    m_save = save;
    m_remove = remove;
}

void RecordPanel::disableCommands()
{
    if (m_save)
        m_save->setEnabled(false);
    if (m_remove)
        m_remove->setEnabled(false);
}

} // namespace tpv::records
