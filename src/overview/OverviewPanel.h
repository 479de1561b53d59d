#pragma once

#include "backups/BackupActions.h"
#include "data/AppContext.h"
#include "data/Overview.h"
#include "data/OverviewReport.h"
#include "platform/ui/Screen.h"

#include <QString>
#include <cstdint>
#include <memory>

class QTableWidget;

namespace Ui {
class OverviewPanel;
}

namespace tpv::overview {

/// "Resumen": every terminal with its printer, ports, drawer, options,
/// language and send profile, every scale with its port, and what is wrong
/// with them, read-only. Enter or a double click on a row asks for that
/// record's screen, as it does on a problem of the list; "Guardar hoja..."
/// keeps the overview as a PDF. Its
/// commands on the installation as a whole: "Copias de seguridad...",
/// "Exportar configuración..." and "Importar configuración..."
/// (backups/BackupActions.h); after a restore or an import it shows the
/// rows as they are then.
class OverviewPanel final : public ui::Screen {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(OverviewPanel)

public:
    explicit OverviewPanel(QWidget* parent = nullptr);
    ~OverviewPanel() override;

    void setContext(data::AppContext* context) { m_context = context; }
    /// The connection confirmed, for the sheet.
    void setConnection(const QString& engine, const QString& server, const QString& catalog);

    /// The installation read again.
    void open() override;
    /// The focus to the first terminal.
    void shown() override;

    /// "Guardar hoja...": where the sheet goes, asked; then written.
    void saveSheet();
    /// "Copias de seguridad...", "Importar configuración...": then the
    /// overview read again, or the program ended when the engine row
    /// changed (backups::endIfEngineChanged).
    void showBackups();
    void importConfiguration();

    const data::Overview& overview() const { return m_overview; }
    /// What the sheet and a report say of where they were made, now.
    data::ReportInfo reportInfo() const;

signals:
    /// A row chosen: its record's screen, with its code, is wanted.
    void terminalChosen(const QString& code);
    void scaleChosen(const QString& code);

private:
    void fill();
    void chooseTerminal();
    void chooseScale();
    /// The record a problem of the list is about.
    void chooseProblem();
    void afterReplacement(const backups::Replaced& replaced);

    std::unique_ptr<Ui::OverviewPanel> m_ui;
    data::AppContext* m_context = nullptr;
    data::Overview m_overview;
    QString m_engine, m_server, m_catalog;
};

/// The name the sheet is offered under: instalacion-<date>.pdf.
QString sheetFileName();

} // namespace tpv::overview
