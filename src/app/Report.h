#pragma once

#include "app/Options.h"

namespace tpv::app {

/// tpvconf --report: start-up as a check run does it (its messages on
/// standard error), then the overview of the installation as text, JSON
/// or a PDF sheet, to standard output or a file. Returns 0 when nothing is
/// wrong, 1 when something is (or start-up would end).
int runReport(const Options& options);

} // namespace tpv::app
