#pragma once

#include "data/Overview.h"

#include <string>
#include <vector>

namespace tpv::data {

/// What a report says of where it was made.
struct ReportInfo {
    std::string generated; // UTC, "2026-12-13T08:00:00Z"
    std::string driveRoot;
    std::string engine; // the engine list's entry, "0 - Access"
    std::string server;
    std::string catalog;
};

/// The words of the overview, the same on the screen, on the sheet and in
/// the text report: one cell a column.
struct TerminalCells {
    std::string code, name, printer, port, drawer, options, language, profile, problems;
};
struct ScaleCells {
    std::string code, port, device, speed, dataBits, parity, stopBits, problems;
};

/// The headings of the columns, in the order of the cells.
extern const std::vector<std::string> kTerminalHeadings;
extern const std::vector<std::string> kScaleHeadings;

TerminalCells cellsOf(const TerminalSummary& terminal, const std::vector<Problem>& problems);
ScaleCells cellsOf(const ScaleSummary& scale, const std::vector<Problem>& problems);
std::vector<std::string> columns(const TerminalCells& cells);
std::vector<std::string> columns(const ScaleCells& cells);

/// The problems of one subject ("TPV 6"), each after its severity.
std::string problemsAbout(const std::vector<Problem>& problems, const std::string& subject);

/// "Sin problemas.", or how many errors and warnings there are.
std::string summaryLine(const Overview& overview);

/// The overview as plain text, for a terminal or a file.
std::string reportText(const Overview& overview, const ReportInfo& info);

/// The overview as a JSON document, format "tpvconf-resumen", version 1
/// (the README says each key); keys always in the same order.
std::string reportJson(const Overview& overview, const ReportInfo& info);

/// The version of the JSON document that reportJson writes.
inline constexpr int kReportVersion = 1;

} // namespace tpv::data
