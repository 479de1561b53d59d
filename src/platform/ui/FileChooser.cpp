#include "platform/ui/FileChooser.h"

#include "platform/ui/Host.h"

#include <QDir>
#include <QFileDialog>
#include <QStandardPaths>

namespace tpv::ui {

std::optional<ChosenFile> chooseFile(QWidget* parent, FileUse use, const QString& title, const QString& suggestedName,
    const QStringList& filters, const QString& defaultSuffix)
{
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    if (folder.isEmpty() || !QDir(folder).exists())
        folder = QDir::homePath();
    QFileDialog dialog(parent, title, QDir(folder).filePath(suggestedName));
    dialog.setNameFilters(filters);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    if (use == FileUse::Save) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
    } else {
        // Any name: a file that is not there is said to be missing by whoever
        // reads it, in a box of the program's own, not in one of the toolkit's.
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::AnyFile);
    }
    dialog.setDefaultSuffix(defaultSuffix);
    if (host().exec(dialog) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return ChosenFile { dialog.selectedFiles().constFirst(),
        static_cast<int>(std::max<qsizetype>(0, filters.indexOf(dialog.selectedNameFilter()))) };
}

} // namespace tpv::ui
