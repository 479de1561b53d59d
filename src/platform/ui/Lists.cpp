#include "platform/ui/Lists.h"

#include <QComboBox>

namespace tpv::ui {

void fillList(QComboBox* list, const QStringList& entries, int selection)
{
    list->clear();
    list->addItems(entries);
    list->setCurrentIndex(selection);
}

} // namespace tpv::ui
