#pragma once

#include <QString>
#include <QStringList>
#include <ostream>

// Qt's strings as text in the tests' failure messages.
void PrintTo(const QString& text, std::ostream* out);
void PrintTo(const QStringList& list, std::ostream* out);
