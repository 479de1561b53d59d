#pragma once

#include <QStringList>
#include <cstddef>

class QComboBox;
class QLineEdit;

namespace tpv::ui {

/// A list's entries from UTF-8 texts.
template <std::size_t N> QStringList entries(const char* const (&texts)[N])
{
    QStringList list;
    for (const char* text : texts)
        list << QString::fromUtf8(text);
    return list;
}

/// Empties a list, adds the entries in order and selects one (-1: none).
void fillList(QComboBox* list, const QStringList& entries, int selection = -1);

/// A list of values that come from the data (send profiles, servers
/// found): it is as wide as a number of characters whatever its entries,
/// so that no entry widens its window; the open list is as wide as its
/// longest entry needs, within the screen. Call again after filling it.
void fitListToEntries(QComboBox* list, int characters = 28);

/// A field as wide as a number of digits in its own font, no wider: a
/// code field that looks like what it takes.
void fitToDigits(QLineEdit* field, int digits);

} // namespace tpv::ui
