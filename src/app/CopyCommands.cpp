/*
 * Runs the command-line copy commands against the system database: listing backups, restoring one,
 * exporting the configuration and importing one. runCopyCommand sets up a console host on standard
 * error, opens the system database, then hands off to exactly one command. Restore and import each
 * build a plan first and print its changes before applying it, so a --dry-run stops after the
 * listing. Plain messages go to standard output through out, and failures go to standard error
 * through err with the program prefix.
 */
#include "app/CopyCommands.h"

#include "app/Startup.h"
#include "backups/BackupText.h"
#include "data/Backups.h"
#include "data/Configuration.h"
#include "data/Places.h"
#include "devices/PortFacts.h"
#include "platform/db/DbError.h"
#include "platform/ui/Host.h"

#include <cstdio>
#include <string>
#include <vector>

namespace tpv::app {
namespace {

namespace fs = std::filesystem;

void out(const std::string& line)
{
    std::printf("%s\n", line.c_str());
}

void err(const std::string& line)
{
    std::fprintf(stderr, "tpvconf: %s\n", line.c_str());
}

fs::path fileOf(const QString& name)
{
    return fs::path(name.toStdString());
}

// Indents each described change by two blanks under the heading line the caller has already
// printed.
void listChanges(const std::vector<data::TableChanges>& changes)
{
    for (const auto& line : data::describeChanges(changes))
        out("  " + line);
}

int listBackups()
{
    const auto copies = data::listBackups();
    // The folder is shown both by its constant name and by its resolved path.
    const std::string folder = std::string(data::kBackupFolder) + " (" + data::backupFolder().string() + ")";
    if (copies.empty()) {
        out("No hay copias de seguridad en " + folder + ".");
        return 0;
    }
    out("Copias de seguridad en " + folder + ", de la más reciente a la más antigua:");
    for (const auto& copy : copies) {
        std::string line = backups::dateText(copy.made, backups::DateStyle::Sortable).toStdString() + "  "
            + backups::sizeText(copy.size).toStdString() + "  ";
        // A copy whose contents could not be read still gets a line, with its problem text in
        // place of the holdings.
        if (copy.holds)
            line += backups::holdingsText(*copy.holds).toStdString();
        else
            line += "no se puede leer: " + copy.problem;
        out(line + "  " + copy.file.string());
    }
    return 0;
}

int restore(data::AppContext& context, const Options& options)
{
    const data::RestorePlan plan = data::planRestore(context, fileOf(options.restore));
    out("Reponer " + plan.file.string() + " en la base de datos del sistema cambiaría:");
    listChanges(plan.changes);
    if (options.dryRun) {
        out("No se ha cambiado nada (--dry-run).");
        return 0;
    }
    // The returned path is where the database was copied before being replaced, so the user can go
    // back.
    const fs::path made = data::restoreBackup(context, plan);
    out("Copiada la base de datos del sistema, tal como estaba, en " + made.string() + ".");
    out("Repuesta la copia " + plan.file.string() + ".");
    return 0;
}

int exportTo(data::AppContext& context, const Options& options)
{
    const std::string document
        = data::exportConfiguration(context.cnSistema, devices::portMapping(), options.withCatalogue);
    // With "-" only the document reaches standard output, and no confirmation message is added
    // that would corrupt it.
    if (options.exportTo == QLatin1String("-")) {
        std::fwrite(document.data(), 1, document.size(), stdout);
        return 0;
    }
    data::writeDocument(fileOf(options.exportTo), document);
    out("Exportada la configuración en " + options.exportTo.toStdString() + ".");
    return 0;
}

int importFrom(data::AppContext& context, const Options& options)
{
    const fs::path file
        = options.importFrom == QLatin1String("-") ? fs::path("/dev/stdin") : fileOf(options.importFrom);
    const data::ImportCheck check
        = data::checkImportFile(file, context.cnSistema, devices::portLookup(), devices::portMapping());
    // Without a plan nothing is written; every problem found is listed, and the exit status is 1.
    if (!check.plan) {
        err("no se importa " + options.importFrom.toStdString() + ": no se ha cambiado nada.");
        for (const auto& problem : check.problems)
            std::fprintf(stderr, "  %s\n", data::describeProblem(problem).c_str());
        return 1;
    }
    const data::ImportPlan& plan = *check.plan;
    out("Importar " + options.importFrom.toStdString() + " en la base de datos del sistema cambiaría:");
    listChanges(plan.changes);
    for (const auto& note : plan.notes)
        out("  Puerto " + note);
    // The dry run is checked before anyChange, so it always ends with the same message, even when
    // nothing would change.
    if (options.dryRun) {
        out("No se ha cambiado nada (--dry-run).");
        return 0;
    }
    if (!data::anyChange(plan.changes)) {
        out("No hay nada que cambiar.");
        return 0;
    }
    const data::ImportDone done = data::applyImport(context, plan);
    out("Importada la configuración; la base de datos, tal como estaba, está copiada en " + done.backup.string() + ".");
    return 0;
}

} // namespace

// True when any one of the four copy options is given; runCopyCommand relies on this as its
// precondition.
bool asksForCopies(const Options& options)
{
    return options.backups || !options.restore.isEmpty() || !options.exportTo.isEmpty()
        || !options.importFrom.isEmpty();
}

int runCopyCommand(const Options& options)
{
    // Messages to standard error: standard output may be the document.
    ui::ConsoleHost console(stderr);
    // Host messages raised while opening the database also go to standard error, through this
    // console.
    ui::setHost(&console);
    data::AppContext context;
    try {
        Startup(context, nullptr, {}).runOnSystemDatabase();
    } catch (const ui::ProgramEnded& ended) {
        err("no se ha podido abrir la base de datos del sistema; no se ha hecho nada.");
        // A status of 0 becomes 1, so failing to open the database never exits as success.
        return ended.status == 0 ? 1 : ended.status;
    }
    try {
        // Only the first option set in this order runs; import is the fallback and is not checked
        // again.
        if (options.backups)
            return listBackups();
        if (!options.restore.isEmpty())
            return restore(context, options);
        if (!options.exportTo.isEmpty())
            return exportTo(context, options);
        return importFrom(context, options);
    } catch (const db::DbError& e) {
        err(e.description());
        return 1;
    }
}

} // namespace tpv::app
