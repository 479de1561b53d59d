#pragma once

#include "data/AppContext.h"

#include <QString>

class QWidget;

namespace tpv::backups {

/// The overview's commands on the installation as a whole: its backups,
/// and its configuration carried in a file. Every box, question and file
/// chooser goes through ui::host().

/// What a command did to the system database under the run.
struct Replaced {
    bool rows = false; // the configuration's rows changed
    bool engine = false; // the engine row among them
};

/// A question answered by a button that does what it says, or by
/// "Cancelar", which is the default (Enter) and Escape: nothing is done
/// unless the operator chooses to. detail: what would change, a line each.
bool confirmed(
    QWidget* parent, const QString& title, const QString& text, const QString& detail, const QString& action);

/// "Copias de seguridad...": the backups window, until it is closed.
Replaced showBackups(data::AppContext& context, QWidget* parent);

/// "Exportar configuración...": the file and how much of the printer
/// catalogue (the kind of file chosen) asked, then the document written.
void exportConfiguration(data::AppContext& context, QWidget* parent);

/// "Importar configuración...": the file asked, checked; what it would
/// change shown and confirmed; then written after a copy of the database.
Replaced importConfiguration(data::AppContext& context, QWidget* parent);

/// Said when the engine row changed: the run's connections were opened for
/// the one before.
QString engineChangedText();

/// After a command that changed the engine row the program ends (status
/// 0), as after an upgrade of the engine table: the next start opens the
/// business database the new row names. Nothing otherwise.
void endIfEngineChanged(const Replaced& replaced);

} // namespace tpv::backups
