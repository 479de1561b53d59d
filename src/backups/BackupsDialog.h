#pragma once

#include "data/AppContext.h"
#include "data/Backups.h"

#include <QDialog>
#include <memory>
#include <optional>
#include <vector>

namespace Ui {
class BackupsDialog;
}

namespace tpv::backups {

/// "Copias de seguridad": the copies of the system database, newest first,
/// with what each holds; the one chosen shows what restoring it would
/// change, and "Restaurar" restores it once the operator confirms, which
/// closes the window. Every box and question goes through ui::host().
class BackupsDialog final : public QDialog {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(BackupsDialog)

public:
    explicit BackupsDialog(data::AppContext& context, QWidget* parent = nullptr);
    ~BackupsDialog() override;

    /// Whether a copy replaced the system database, and whether that
    /// changed the engine setting.
    bool restored() const { return m_restored; }
    bool engineChanged() const { return m_engineChanged; }

private:
    void listBackups();
    void choose();
    void restore();

    std::unique_ptr<Ui::BackupsDialog> m_ui;
    data::AppContext& m_context;
    std::vector<data::BackupFile> m_copies;
    std::optional<data::RestorePlan> m_plan;
    bool m_restored = false;
    bool m_engineChanged = false;
};

} // namespace tpv::backups
