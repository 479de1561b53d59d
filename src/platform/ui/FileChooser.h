#pragma once

#include <QString>
#include <QStringList>
#include <optional>

class QWidget;

namespace tpv::ui {

/// What the operator chose in a file chooser: the file, and which of the
/// offered kinds of file it was chosen as.
struct ChosenFile {
    QString path;
    int kind = 0; // the position of the chosen filter
};

enum class FileUse { Open, Save };

/// Asks for a file with Qt's own chooser (the same on every desktop, and one
/// that tests and walks can answer), run through ui::host(). A file to save
/// is offered in the user's documents folder (the home folder without one)
/// under suggestedName; the filters are the kinds offered ("Documentos PDF
/// (*.pdf)"), the first chosen at first. Nothing when the operator cancels.
std::optional<ChosenFile> chooseFile(QWidget* parent, FileUse use, const QString& title, const QString& suggestedName,
    const QStringList& filters, const QString& defaultSuffix);

} // namespace tpv::ui
