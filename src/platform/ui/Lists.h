#pragma once

#include <QStringList>

class QComboBox;

namespace tpv::ui {

/// Empties a list, adds the entries in order and selects one (-1: none).
void fillList(QComboBox* list, const QStringList& entries, int selection = -1);

} // namespace tpv::ui
