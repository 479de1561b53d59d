/*
 * Carries out the --report run. Start-up runs as it does for --check, with its messages on
 * standard error so that standard output stays free for the report. The overview of the
 * installation is then read and written as text, as JSON or as a PDF sheet. A failed write gives
 * status 1 before any problem is counted.
 */
#include "app/Report.h"

#include "app/Startup.h"
#include "data/Configuration.h"
#include "data/Overview.h"
#include "data/OverviewReport.h"
#include "devices/PortFacts.h"
#include "overview/OverviewSheet.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/ui/Host.h"

#include <QDateTime>
#include <cstdio>

namespace tpv::app {
namespace {

/// The engine list's entry of the stored code, or the code itself.
std::string engineEntry(const data::EngineReading& engine)
{
    // No stored code gives an empty entry. Otherwise, the first list entry whose first character
    // equals the code's first character wins. With no match, or with an empty code, the code
    // itself is returned.
    if (!engine.conTipo)
        return {};
    for (const char* entry : data::kEngineEntries) {
        if (!engine.conTipo->empty() && entry[0] == (*engine.conTipo)[0])
            return entry;
    }
    return *engine.conTipo;
}

bool writeText(const std::string& text, const QString& output)
{
    if (output.isEmpty()) {
        std::fwrite(text.data(), 1, text.size(), stdout);
        // A failed flush counts as a failed write, so a closed pipe makes the run exit with 1.
        return std::fflush(stdout) == 0;
    }
    // A report in a file is whole or not there, as an exported configuration.
    try {
        data::writeDocument(output.toStdString(), text);
        return true;
    } catch (const db::DbError& e) {
        std::fprintf(stderr, "tpvconf: %s\n", e.description().c_str());
        return false;
    }
}

} // namespace

int runReport(const Options& options)
{
    ui::ConsoleHost console(stderr);
    ui::setHost(&console);
    data::AppContext context;
    Startup startup(context, nullptr, {});
    try {
        startup.run();
    } catch (const ui::ProgramEnded&) {
        return 1;
    }
    const data::Overview overview = data::readOverview(context, devices::portLookup());
    data::ReportInfo info;
    // The generation time is given in UTC, in ISO form.
    info.generated = QDateTime::currentDateTimeUtc().toString(Qt::ISODate).toStdString();
    info.driveRoot = db::drivePaths().root().string();
    info.engine = engineEntry(startup.engine());
    // Server and catalogue are filled in only when the SQL engine is set in the context; otherwise
    // they stay empty.
    if (context.motorSQL) {
        info.server = context.servidorSQL;
        info.catalog = context.catalogoSQL;
    }
    bool written = false;
    if (options.reportFormat == QLatin1String("pdf")) {
        QString why;
        written = overview::writeSheet(overview, info, options.reportOutput, &why);
        if (!written)
            std::fprintf(
                stderr, "tpvconf: no se puede escribir %s: %s\n", qPrintable(options.reportOutput), qPrintable(why));
    } else {
        written = writeText(options.reportFormat == QLatin1String("json") ? data::reportJson(overview, info)
                                                                          : data::reportText(overview, info),
            options.reportOutput);
    }
    if (!written)
        return 1;
    // The report is written even when it lists problems; only the exit status tells the two cases
    // apart.
    return overview.problems.empty() ? 0 : 1;
}

} // namespace tpv::app
