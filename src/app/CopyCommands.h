#pragma once

#include "app/Options.h"

namespace tpv::app {

/// Whether the command line asks for one of the commands below.
bool asksForCopies(const Options& options);

/// The backups and the configuration as a file, without the window:
/// --backups, --restore FILE [--dry-run], --export FILE [--with-catalogue],
/// --import FILE [--dry-run]. Start-up runs first, as for --check (the
/// databases opened, created and upgraded). Returns the exit status: 0 when
/// done, 1 when refused or failed (with why on standard error).
int runCopyCommand(const Options& options);

} // namespace tpv::app
