/*
 * Shared behaviour of the record panels. setCommands hands in the save and delete buttons, which
 * are only ever disabled here. Escape and closeWindow run the return callback set by setReturn
 * when there is one, and otherwise close the panel's window.
 */
#include "records/RecordPanel.h"

#include "platform/ui/Host.h"

#include <QKeyEvent>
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
    if (m_return) {
        const auto back = m_return; // going back clears it
        back();
        return;
    }
    window()->close();
}

void RecordPanel::keyPressEvent(QKeyEvent* event)
{
    if (event->key() == Qt::Key_Escape && m_return) {
        closeWindow();
        return;
    }
    // Every other key, and Escape when no return callback is set, goes to the base screen's
    // handling.
    ui::Screen::keyPressEvent(event);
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
