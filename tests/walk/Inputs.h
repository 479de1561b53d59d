#pragma once

#include <QString>
#include <QStringList>

class QWidget;

namespace tpv::test {

/// Texts an operator might type, the awkward ones first among them.
extern const QStringList kTexts;

/// The keys the walk presses where the focus is.
extern const Qt::Key kKeys[20];

/// Alt and a letter: the mnemonics of the window. O and J would press the
/// buttons that print and open the drawer, which the walk presses only
/// where it sends nothing outside this machine.
extern const char kAltLetters[19];

/// Types a text as a keyboard would: printable ASCII as its keys, a tab
/// and an escape as those keys, anything else as a key that carries the
/// character (what an input method sends).
void typeText(QWidget* w, const QString& text);

} // namespace tpv::test
