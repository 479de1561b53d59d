/*
 * Shows the installation overview: a terminal table, a scale table, a summary line and a problem
 * list, all built from data::readOverview. open reads the overview into m_overview, and fill
 * redraws every widget from it. The choose methods map the current row back to m_overview and emit
 * terminalChosen or scaleChosen. The buttons save a PDF sheet, export, show backups or import, and
 * after a replacement the panel reads and fills again. m_context must be set before open or any
 * button is used, because these dereference it.
 */
#include "overview/OverviewPanel.h"

#include "backups/BackupActions.h"
#include "devices/PortFacts.h"
#include "overview/OverviewSheet.h"
#include "platform/db/Providers.h"
#include "platform/ui/Events.h"
#include "platform/ui/FileChooser.h"
#include "platform/ui/Host.h"
#include "ui_OverviewPanel.h"

#include <QDate>
#include <QDateTime>
#include <QHeaderView>
#include <QListWidget>
#include <QStyle>
#include <QTableWidget>

namespace tpv::overview {
namespace {

QStringList headings(const std::vector<std::string>& texts)
{
    QStringList list;
    for (const auto& text : texts)
        list << QString::fromStdString(text);
    return list;
}

// The columns come from the heading list, and the last one stretches to the table's width.
void setUpTable(QTableWidget* table, const std::vector<std::string>& texts)
{
    table->setColumnCount(static_cast<int>(texts.size()));
    table->setHorizontalHeaderLabels(headings(texts));
    table->verticalHeader()->hide();
    table->horizontalHeader()->setStretchLastSection(true);
}

/// A row of the table, marked when something is wrong with it: the colour
/// and the icon for the eye, the problems cell for a screen reader.
void fillRow(QTableWidget* table, int row, const std::vector<std::string>& cells, bool hasError, bool hasWarning)
{
    // Pink is used for errors and yellow for warnings; the tint applies only when one of them is
    // set, and an error wins when both are.
    const QColor tint = hasError ? QColor(0xF8, 0xD7, 0xDA) : QColor(0xFF, 0xF3, 0xCD);
    for (int column = 0; column < static_cast<int>(cells.size()); ++column) {
        auto* item = new QTableWidgetItem(QString::fromStdString(cells[static_cast<std::size_t>(column)]));
        item->setToolTip(item->text());
        if (hasError || hasWarning) {
            item->setBackground(tint);
            // Black text keeps a tinted cell readable whatever the palette's text colour.
            item->setForeground(QColor(Qt::black));
        }
        table->setItem(row, column, item);
    }
    if (hasError || hasWarning) {
        // The icon goes on the last column, the problems cell, so the cells must reach that column
        // for the item to exist.
        QTableWidgetItem* problems = table->item(row, table->columnCount() - 1);
        problems->setIcon(
            table->style()->standardIcon(hasError ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning));
    }
}

// Looks at every problem whose subject matches exactly and reports whether any is an error and
// whether any is a warning; one error and two warnings give {true, true}.
std::pair<bool, bool> severities(const std::vector<data::Problem>& problems, const std::string& subject)
{
    bool error = false, warning = false;
    for (const data::Problem& p : problems) {
        if (p.subject != subject)
            continue;
        (p.severity == data::Problem::Severity::Error ? error : warning) = true;
    }
    return { error, warning };
}

} // namespace

QString sheetFileName()
{
    // The proposed name carries today's local date in ISO form, year-month-day.
    return QStringLiteral("instalacion-%1.pdf").arg(QDate::currentDate().toString(Qt::ISODate));
}

OverviewPanel::OverviewPanel(QWidget* parent)
    : ui::Screen(parent)
    , m_ui(std::make_unique<Ui::OverviewPanel>())
{
    m_ui->setupUi(this);
    setUpTable(m_ui->terminalTable, data::kTerminalHeadings);
    setUpTable(m_ui->scaleTable, data::kScaleHeadings);
    m_ui->summaryLine->setReservedCharacters(24);
    // A few problems on view at once; more scroll, and the window keeps
    // the height of the other screens.
    m_ui->problemList->setMaximumHeight(6 * fontMetrics().lineSpacing());

    // Enter or a double click opens the record of the row.
    ui::onEnter(
        m_ui->terminalTable, [this] { chooseTerminal(); }, false);
    ui::onEnter(
        m_ui->scaleTable, [this] { chooseScale(); }, false);
    ui::onEnter(
        m_ui->problemList, [this] { chooseProblem(); }, false);
    connect(
        m_ui->problemList, &QListWidget::itemDoubleClicked, this, [this] { ui::guarded([this] { chooseProblem(); }); });
    connect(m_ui->terminalTable, &QTableWidget::cellDoubleClicked, this,
        [this] { ui::guarded([this] { chooseTerminal(); }); });
    connect(
        m_ui->scaleTable, &QTableWidget::cellDoubleClicked, this, [this] { ui::guarded([this] { chooseScale(); }); });
    ui::onClicked(m_ui->saveSheetButton, [this] { saveSheet(); });
    ui::onClicked(m_ui->backupsButton, [this] { showBackups(); });
    // Export replaces nothing, so unlike backups and import it is not followed by a refresh.
    ui::onClicked(m_ui->exportButton, [this] { backups::exportConfiguration(*m_context, window()); });
    ui::onClicked(m_ui->importButton, [this] { importConfiguration(); });
}

OverviewPanel::~OverviewPanel() = default;

void OverviewPanel::setConnection(const QString& engine, const QString& server, const QString& catalog)
{
    // These values are kept only for the sheet's report details; nothing here connects.
    m_engine = engine;
    m_server = server;
    m_catalog = catalog;
}

void OverviewPanel::open()
{
    // Port facts are looked up on this machine, through the devices layer, while the overview is
    // read.
    m_overview = data::readOverview(*m_context, devices::portLookup());
    fill();
}

void OverviewPanel::shown()
{
    m_ui->terminalTable->setFocus();
}

void OverviewPanel::fill()
{
    const auto& problems = m_overview.problems;
    QTableWidget* terminals = m_ui->terminalTable;
    // clearContents keeps the headings set in the constructor, and the row count then follows the
    // overview exactly.
    terminals->clearContents();
    terminals->setRowCount(static_cast<int>(m_overview.terminals.size()));
    for (int row = 0; row < terminals->rowCount(); ++row) {
        const data::TerminalSummary& t = m_overview.terminals[static_cast<std::size_t>(row)];
        // The row tint comes from problems matched by subject, while cellsOf turns the same
        // problems into the row's cells.
        const auto [error, warning] = severities(problems, data::subjectOf(t));
        fillRow(terminals, row, data::columns(data::cellsOf(t, problems)), error, warning);
    }
    QTableWidget* scales = m_ui->scaleTable;
    scales->clearContents();
    scales->setRowCount(static_cast<int>(m_overview.scales.size()));
    for (int row = 0; row < scales->rowCount(); ++row) {
        const data::ScaleSummary& s = m_overview.scales[static_cast<std::size_t>(row)];
        const auto [error, warning] = severities(problems, data::subjectOf(s));
        fillRow(scales, row, data::columns(data::cellsOf(s, problems)), error, warning);
    }
    for (QTableWidget* table : { terminals, scales }) {
        table->resizeColumnsToContents();
        // A long description is cut in its cell (the tooltip has it whole).
        for (int column = 0; column < table->columnCount(); ++column)
            table->setColumnWidth(column, std::min(table->columnWidth(column), 40 * fontMetrics().averageCharWidth()));
        // An empty table gets no current cell, so Enter then chooses nothing.
        if (table->rowCount() > 0)
            table->setCurrentCell(0, 0);
    }
    m_ui->summaryLine->setText(QString::fromStdString(data::summaryLine(m_overview)));
    // Every problem on a line of its own: what the problems column says,
    // whole, without scrolling to it.
    QListWidget* list = m_ui->problemList;
    list->clear();
    // The list rows follow m_overview.problems one to one, and chooseProblem relies on this to map
    // the current row back.
    for (const data::Problem& p : problems) {
        const bool error = p.severity == data::Problem::Severity::Error;
        auto* item = new QListWidgetItem(
            style()->standardIcon(error ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxWarning),
            QStringLiteral("%1 · %2: %3")
                .arg(QString::fromLatin1(data::severityName(p.severity)), QString::fromStdString(p.subject),
                    QString::fromStdString(p.text)),
            list);
        item->setToolTip(item->text());
    }
    // The lone "Ninguno." line sits at row 0, but chooseProblem refuses it because the problems
    // vector is empty.
    if (problems.empty())
        new QListWidgetItem(QStringLiteral("Ninguno."), list);
    list->setCurrentRow(0);
}

void OverviewPanel::chooseTerminal()
{
    const int row = m_ui->terminalTable->currentRow();
    // The bounds are checked because currentRow is -1 when there is no current row.
    if (row >= 0 && row < static_cast<int>(m_overview.terminals.size()))
        emit terminalChosen(QString::fromStdString(m_overview.terminals[static_cast<std::size_t>(row)].code));
}

void OverviewPanel::chooseProblem()
{
    const int row = m_ui->problemList->currentRow();
    if (row < 0 || row >= static_cast<int>(m_overview.problems.size()))
        return;
    // The subject is matched against terminals first, then scales, and only the first match is
    // emitted; a subject that matches neither emits nothing.
    const std::string& subject = m_overview.problems[static_cast<std::size_t>(row)].subject;
    for (const data::TerminalSummary& t : m_overview.terminals) {
        if (data::subjectOf(t) == subject) {
            emit terminalChosen(QString::fromStdString(t.code));
            return;
        }
    }
    for (const data::ScaleSummary& s : m_overview.scales) {
        if (data::subjectOf(s) == subject) {
            emit scaleChosen(QString::number(s.code));
            return;
        }
    }
}

void OverviewPanel::chooseScale()
{
    const int row = m_ui->scaleTable->currentRow();
    if (row >= 0 && row < static_cast<int>(m_overview.scales.size()))
        emit scaleChosen(QString::number(m_overview.scales[static_cast<std::size_t>(row)].code));
}

data::ReportInfo OverviewPanel::reportInfo() const
{
    data::ReportInfo info;
    // The generation time is UTC in ISO form.
    info.generated = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    info.driveRoot = db::drivePaths().root().string();
    info.engine = m_engine.toStdString();
    info.server = m_server.toStdString();
    info.catalog = m_catalog.toStdString();
    return info;
}

void OverviewPanel::saveSheet()
{
    const auto chosen = ui::chooseFile(window(), ui::FileUse::Save, QStringLiteral("Guardar hoja"), sheetFileName(),
        { QStringLiteral("Documentos PDF (*.pdf)") }, QStringLiteral("pdf"));
    // A cancelled chooser writes nothing.
    if (!chosen)
        return;
    const QString& path = chosen->path;
    QString why;
    // writeSheet fills why on failure, and the operator is shown it with the path.
    if (writeSheet(m_overview, reportInfo(), path, &why))
        ui::host().message(QStringLiteral("Se ha guardado la hoja en %1").arg(path), QStringLiteral("Resumen"));
    else
        ui::host().message(
            QStringLiteral("No se ha podido guardar la hoja en %1: %2").arg(path, why), QStringLiteral("Resumen"));
}

void OverviewPanel::showBackups()
{
    afterReplacement(backups::showBackups(*m_context, window()));
}

void OverviewPanel::importConfiguration()
{
    afterReplacement(backups::importConfiguration(*m_context, window()));
}

void OverviewPanel::afterReplacement(const backups::Replaced& replaced)
{
    // A backup window or import that replaced no rows needs no refresh.
    if (!replaced.rows)
        return;
    // endIfEngineChanged runs first; then the overview is read again and focus returns to the
    // terminal table.
    backups::endIfEngineChanged(replaced);
    open();
    shown();
}

} // namespace tpv::overview
