#include "records/RecordPanel.h"

#include "platform/ui/Host.h"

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

void RecordPanel::closeWindow()
{
    window()->close();
}

void RecordPanel::tell(const QString& text)
{
    ui::host().message(text);
}

void RecordPanel::missing(QWidget* field)
{
    tell(QStringLiteral("Faltan datos!!!"));
    field->setFocus();
}

} // namespace tpv::records
