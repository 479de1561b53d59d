/*
 * Greys the entries of a port-name combo box whose mapped device is missing, and marks them again
 * after the ports window changes the mapping. Only item data roles change (foreground, tooltip and
 * accessible description), so the entry texts stay as they are.
 */
#include "devices/PortLists.h"

#include "devices/PortsDialog.h"
#include "platform/hardware/Ports.h"
#include "platform/ui/Host.h"

#include <QComboBox>
#include <QPalette>

namespace tpv::devices {

void markAbsentPorts(QComboBox* list)
{
    const QColor absent = list->palette().color(QPalette::Disabled, QPalette::Text);
    for (int i = 0; i < list->count(); ++i) {
        const QString key = hardware::portKey(list->itemText(i));
        // An entry with no port key gets an empty device, which is passed to deviceExists as it
        // is.
        const QString device = key.isEmpty() ? QString() : hardware::deviceOf(key);
        const bool there = hardware::deviceExists(device);
        // A null QVariant clears the role, so an entry whose device is back loses an earlier grey
        // and tooltip note.
        list->setItemData(i, there ? QVariant() : QVariant(absent), Qt::ForegroundRole);
        list->setItemData(i,
            there ? QVariant(device)
                  : QVariant(QStringLiteral("No hay ningún dispositivo en %1; «Puertos...» asigna otro.").arg(device)),
            Qt::ToolTipRole);
        list->setItemData(
            i, there ? QVariant() : QVariant(QStringLiteral("sin dispositivo")), Qt::AccessibleDescriptionRole);
    }
}

void editPorts(QComboBox* list)
{
    PortsDialog dialog(list->window());
    // Only an accepted dialog can have changed the mapping, so Cancel leaves the marks as they
    // were.
    if (ui::host().exec(dialog) == QDialog::Accepted)
        markAbsentPorts(list);
}

} // namespace tpv::devices
