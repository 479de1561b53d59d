/*
 * Fills a table with the backup copies the data layer lists and lets the operator restore one of
 * them. Selecting a row plans a restore of that copy against the current system database and shows
 * its change lines. The plan kept in m_plan is what the restore button acts on, so every refresh
 * or new selection first resets it and disables the button. Restoring asks for confirmation,
 * records in m_restored and m_engineChanged what happened, and accepts the dialog; a failure
 * reports the error and lists the copies again. Errors from the data layer arrive as db::DbError
 * and become text in the window or in a message box.
 */
#include "backups/BackupsDialog.h"

#include "backups/BackupActions.h"
#include "backups/BackupText.h"
#include "data/Places.h"
#include "platform/db/DbError.h"
#include "platform/ui/Host.h"
#include "ui_BackupsDialog.h"

#include <QHeaderView>
#include <QPushButton>

namespace tpv::backups {

BackupsDialog::BackupsDialog(data::AppContext& context, QWidget* parent)
    : QDialog(parent)
    , m_ui(std::make_unique<Ui::BackupsDialog>())
    , m_context(context)
{
    m_ui->setupUi(this);
    QTableWidget* table = m_ui->backupList;
    table->setColumnCount(5);
    table->setHorizontalHeaderLabels({ QStringLiteral("Fecha"), QStringLiteral("Tamaño"), QStringLiteral("Impresoras"),
        QStringLiteral("Terminales"), QStringLiteral("Básculas") });
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
    // A selection change plans again; the close button rejects the dialog, so restored() stays
    // false unless a restore has accepted it.
    connect(table, &QTableWidget::itemSelectionChanged, this, [this] { ui::guarded([this] { choose(); }); });
    connect(m_ui->restoreButton, &QPushButton::clicked, this, [this] { ui::guarded([this] { restore(); }); });
    connect(m_ui->closeButton, &QPushButton::clicked, this, &QDialog::reject);
    listBackups();
}

BackupsDialog::~BackupsDialog() = default;

void BackupsDialog::listBackups()
{
    QTableWidget* table = m_ui->backupList;
    // A refresh drops any plan, so the button stays off until choose succeeds again.
    m_plan.reset();
    m_ui->restoreButton->setEnabled(false);
    m_ui->changesView->clear();
    try {
        m_copies = data::listBackups();
        m_ui->folderLabel->setText(
            QStringLiteral("Carpeta: %1 (%2)")
                .arg(QString::fromLatin1(data::kBackupFolder), QString::fromStdString(data::backupFolder().string())));
    } catch (const db::DbError& e) {
        // When the folder cannot be reached, the table is left empty and the error shows where the
        // folder path would.
        m_copies.clear();
        m_ui->folderLabel->setText(QString::fromStdString(e.description()));
    }
    // Blocks selection signals until the function returns, so clearing and filling the table never
    // call choose on half-filled rows.
    const QSignalBlocker quiet(table);
    table->clearContents();
    table->setRowCount(static_cast<int>(m_copies.size()));
    for (int row = 0; row < static_cast<int>(m_copies.size()); ++row) {
        const data::BackupFile& copy = m_copies[static_cast<std::size_t>(row)];
        // Picks one Holdings field through a member pointer; a copy whose rows could not be read
        // shows a dash in all three count columns.
        const auto count = [&copy](std::size_t data::Holdings::*what) {
            return copy.holds ? QString::number((*copy.holds).*what) : QStringLiteral("—");
        };
        const QString cells[] = { dateText(copy.made, DateStyle::Spanish), sizeText(copy.size),
            count(&data::Holdings::printers), count(&data::Holdings::terminals), count(&data::Holdings::scales) };
        for (int column = 0; column < 5; ++column) {
            auto* item = new QTableWidgetItem(cells[column]);
            // Every column after the date holds a size or a count, aligned right.
            if (column > 0)
                item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
            table->setItem(row, column, item);
        }
    }
    table->resizeColumnsToContents();
    if (m_copies.empty()) {
        m_ui->changesView->setPlainText(QStringLiteral("Todavía no hay copias de seguridad: se hace una antes del "
                                                       "primer cambio cada vez que se abre la aplicación."));
        return;
    }
    // Row 0 is the newest copy; the signal for this selection is still blocked, so choose is
    // called directly.
    table->selectRow(0);
    choose();
}

void BackupsDialog::choose()
{
    m_plan.reset();
    m_ui->restoreButton->setEnabled(false);
    // Only the first selected row counts, and the bound check keeps a row beyond m_copies from
    // being read.
    const auto rows = m_ui->backupList->selectionModel()->selectedRows();
    if (rows.isEmpty() || rows.front().row() >= static_cast<int>(m_copies.size()))
        return;
    const data::BackupFile& copy = m_copies[static_cast<std::size_t>(rows.front().row())];
    QString shown = QString::fromStdString(copy.file.filename().string()) + QLatin1Char('\n');
    try {
        // Reads the copy with a full integrity check and compares it with the current database; a
        // DbError here leaves m_plan empty and the button off.
        m_plan = data::planRestore(m_context, copy.file);
        QStringList lines;
        for (const auto& line : data::describeChanges(m_plan->changes))
            lines << QString::fromStdString(line);
        shown += data::anyChange(m_plan->changes)
            ? lines.join(QLatin1Char('\n'))
            : QStringLiteral("Nada: la copia tiene lo mismo que la base de datos.");
        // The button is enabled even when the plan has no change, because planning itself
        // succeeded.
        m_ui->restoreButton->setEnabled(true);
    } catch (const db::DbError& e) {
        shown += QString::fromStdString(e.description());
    }
    m_ui->changesView->setPlainText(shown);
}

void BackupsDialog::restore()
{
    // Without a plan from choose there is nothing to restore.
    if (!m_plan)
        return;
    const auto rows = m_ui->backupList->selectionModel()->selectedRows();
    // The date is used only in the question and the messages; with no selection it is left empty.
    const QString date = rows.isEmpty()
        ? QString()
        : dateText(m_copies[static_cast<std::size_t>(rows.front().row())].made, DateStyle::Spanish);
    QStringList lines;
    for (const auto& line : data::describeChanges(m_plan->changes))
        lines << QString::fromStdString(line);
    if (!confirmed(this, QStringLiteral("Restaurar copia de seguridad"),
            QStringLiteral("¿Restaurar la copia del %1? La base de datos del sistema se sustituye entera por la "
                           "copia; antes se copia tal como está ahora.")
                .arg(date),
            lines.join(QLatin1Char('\n')), QStringLiteral("&Restaurar")))
        return;
    try {
        // restoreBackup reads the copy again and makes a new backup before replacing the database;
        // made is the path of that new backup.
        const auto made = data::restoreBackup(m_context, *m_plan);
        m_restored = true;
        // Taken from the plan computed when the row was selected.
        m_engineChanged = data::changesEngine(m_plan->changes);
        ui::host().message(QStringLiteral("Se ha restaurado la copia del %1. La base de datos, tal como estaba, se ha "
                                          "copiado en %2.")
                               .arg(date, QString::fromStdString(made.string()))
                + (m_engineChanged ? QStringLiteral(" ") + engineChangedText() : QString()),
            QStringLiteral("Copias de seguridad"), ui::Icon::Information);
        // Accepting closes the window, so exec in showBackups returns and the flags are read.
        accept();
        return;
    } catch (const db::DbError& e) {
        ui::host().message(QStringLiteral("No se ha restaurado la copia del %1. %2")
                               .arg(date, QString::fromStdString(e.description())),
            QStringLiteral("Copias de seguridad"), ui::Icon::Critical);
    }
    // Reached only after a failure: the list is read again and may now hold a copy made before the
    // failure.
    listBackups();
}

} // namespace tpv::backups
