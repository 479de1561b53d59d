/*
 * Runs the installation-wide commands: opening the backups window, exporting the configuration to
 * a JSON file, and importing one back. Export and import ask for a file through a chooser, call
 * the data layer, and report success or a db::DbError through ui::host() message boxes instead of
 * letting those errors escape. Import goes in stages: the file is checked into a plan, a plan with
 * no change stops early, the operator confirms a listing of the changes, and only then is the plan
 * applied. The commands that can replace the system database return a Replaced, which
 * endIfEngineChanged turns into ending the program when the engine row moved.
 */
#include "backups/BackupActions.h"

#include "backups/BackupsDialog.h"
#include "data/Backups.h"
#include "data/Configuration.h"
#include "devices/PortFacts.h"
#include "platform/db/DbError.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Host.h"

#include <QDate>
#include <QMessageBox>
#include <QPushButton>

namespace tpv::backups {
namespace {

const QString kExportTitle = QStringLiteral("Exportar configuración");
const QString kImportTitle = QStringLiteral("Importar configuración");
/// How many of a document's problems a box names; the rest are counted.
constexpr std::size_t kProblemsShown = 12;

// Converts the chooser's text to a path through its UTF-8 std::string.
std::filesystem::path fileOf(const QString& path)
{
    return std::filesystem::path(path.toStdString());
}

// Joins the texts with newlines and adds none at the end; an empty vector gives an empty string.
QString lines(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const auto& text : texts)
        list << QString::fromStdString(text);
    return list.join(QLatin1Char('\n'));
}

// Lists at most kProblemsShown descriptions and adds one counting line for the rest: with 15
// problems, 12 lines and then "… y 3 más."; with 12 or fewer, there is no count line.
QString problemLines(const std::vector<data::DocumentProblem>& problems)
{
    std::vector<std::string> shown;
    for (std::size_t i = 0; i < problems.size() && i < kProblemsShown; ++i)
        shown.push_back(data::describeProblem(problems[i]));
    if (problems.size() > kProblemsShown)
        shown.push_back("… y " + std::to_string(problems.size() - kProblemsShown) + " más.");
    return lines(shown);
}

} // namespace

// Returns true only when the action button was clicked; Escape, the cancel button or any other way
// out of the box leaves clickedButton different from yes, so the answer is no.
bool confirmed(QWidget* parent, const QString& title, const QString& text, const QString& detail, const QString& action)
{
    QMessageBox box(QMessageBox::Question, title, text, QMessageBox::NoButton, parent);
    // Fixed object names let the box and its buttons be found by name with findChild.
    box.setObjectName(QStringLiteral("confirmBox"));
    box.setInformativeText(detail);
    QPushButton* yes = box.addButton(action, QMessageBox::AcceptRole);
    yes->setObjectName(QStringLiteral("confirmButton"));
    QPushButton* no = box.addButton(QStringLiteral("&Cancelar"), QMessageBox::RejectRole);
    no->setObjectName(QStringLiteral("cancelButton"));
    // With cancel as both the default and the escape button, Enter or Escape alone never confirms.
    box.setDefaultButton(no);
    box.setEscapeButton(no);
    ui::host().exec(box);
    return box.clickedButton() == yes;
}

QString engineChangedText()
{
    return QStringLiteral("El motor de datos ha cambiado: la aplicación se cerrará al pulsar Aceptar, y al volver a "
                          "entrar trabajará con el nuevo.");
}

void endIfEngineChanged(const Replaced& replaced)
{
    // Only the engine flag ends the run, with status 0; rows that changed without the engine leave
    // it going.
    if (replaced.engine)
        ui::host().end(0);
}

Replaced showBackups(data::AppContext& context, QWidget* parent)
{
    BackupsDialog dialog(context, parent);
    // Returns once the dialog closes, whether through its close button or through a restore that
    // accepts it; the flags then say what happened.
    ui::host().exec(dialog);
    return { dialog.restored(), dialog.engineChanged() };
}

void exportConfiguration(data::AppContext& context, QWidget* parent)
{
    // The kind of file chosen says how much of the printer catalogue goes.
    const auto chosen = ui::chooseFile(parent, ui::FileUse::Save, kExportTitle,
        QStringLiteral("configuracion-%1.json").arg(QDate::currentDate().toString(Qt::ISODate)),
        { QStringLiteral("Configuración con las impresoras de los terminales (*.json)"),
            QStringLiteral("Configuración con el catálogo de impresoras entero (*.json)") },
        QStringLiteral("json"));
    // A cancelled chooser does nothing.
    if (!chosen)
        return;
    try {
        // kind is the index of the filter chosen: 1, the second filter, asks for the whole printer
        // catalogue, and 0 only for the terminals' printers.
        const std::string document
            = data::exportConfiguration(context.cnSistema, devices::portMapping(), chosen->kind == 1);
        // Only a document built without error reaches the file.
        data::writeDocument(fileOf(chosen->path), document);
        ui::host().message(QStringLiteral("Se ha exportado la configuración en %1").arg(chosen->path), kExportTitle);
    } catch (const db::DbError& e) {
        ui::host().message(
            QStringLiteral("No se ha exportado la configuración. %1").arg(QString::fromStdString(e.description())),
            kExportTitle, ui::Icon::Critical);
    }
}

Replaced importConfiguration(data::AppContext& context, QWidget* parent)
{
    const auto chosen = ui::chooseFile(parent, ui::FileUse::Open, kImportTitle, QString(),
        { QStringLiteral("Configuración de tpvconf (*.json)"), QStringLiteral("Todos los archivos (*)") },
        QStringLiteral("json"));
    if (!chosen)
        return {};
    // check.plan is empty when the file cannot be imported, and check.problems then says why.
    const data::ImportCheck check
        = data::checkImportFile(fileOf(chosen->path), context.cnSistema, devices::portLookup(), devices::portMapping());
    if (!check.plan) {
        ui::host().message(QStringLiteral("No se importa %1: no se ha cambiado nada.\n\n%2")
                               .arg(chosen->path, problemLines(check.problems)),
            kImportTitle, ui::Icon::Critical);
        return {};
    }
    const data::ImportPlan& plan = *check.plan;
    // An import identical to the installation ends here, before any question is asked or any copy
    // is made.
    if (!data::anyChange(plan.changes)) {
        ui::host().message(
            QStringLiteral("%1 tiene la misma configuración que esta instalación: no hay nada que cambiar.")
                .arg(chosen->path),
            kImportTitle);
        return {};
    }
    // The question's detail is the change lines followed by the plan's port notes, each with
    // "Puerto " in front.
    std::vector<std::string> detail = data::describeChanges(plan.changes);
    for (const auto& note : plan.notes)
        detail.push_back("Puerto " + note);
    if (!confirmed(parent, kImportTitle,
            QStringLiteral("¿Importar la configuración de %1? Antes se copia la base de datos del sistema tal como "
                           "está ahora.")
                .arg(chosen->path),
            lines(detail), QStringLiteral("&Importar")))
        return {};
    try {
        // applyImport is the step that writes the database; its result names the copy it made
        // first.
        const data::ImportDone done = data::applyImport(context, plan);
        // rows is true for any applied import; engine comes from the changes actually applied, not
        // from the plan.
        const Replaced replaced { true, data::changesEngine(done.changes) };
        ui::host().message(QStringLiteral("Se ha importado la configuración de %1. La base de datos, tal como "
                                          "estaba, se ha copiado en %2.")
                               .arg(chosen->path, QString::fromStdString(done.backup.string()))
                + (replaced.engine ? QStringLiteral(" ") + engineChangedText() : QString()),
            kImportTitle, ui::Icon::Information);
        return replaced;
    } catch (const db::DbError& e) {
        ui::host().message(QString::fromStdString(e.description()), kImportTitle, ui::Icon::Critical);
        return {};
    }
}

} // namespace tpv::backups
