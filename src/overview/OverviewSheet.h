#pragma once

#include "data/Overview.h"
#include "data/OverviewReport.h"

#include <QString>

namespace tpv::overview {

/// Writes the overview as a PDF sheet laid out for A4 portrait: where and
/// when it was made, the connection, the terminals, the scales and the
/// problems. Qt's own PDF writer; false, with why, when the file cannot be
/// written.
bool writeSheet(const data::Overview& overview, const data::ReportInfo& info, const QString& path, QString* why);

} // namespace tpv::overview
