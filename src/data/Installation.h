#pragma once

#include <string>
#include <vector>

namespace tpv::data {

/// What laying out an installation did, one line a file: the drive-letter
/// path and where it lives here, and for a failure why.
struct InstallationReport {
    std::vector<std::string> created;
    std::vector<std::string> completed; // existing databases that were missing tables
    std::vector<std::string> kept; // files that existed and were left as they were
    std::vector<std::string> failed;
};

/// Lays out a new installation in the drive root: the drive-letter
/// database (code "4" -> drive C), the system database with its engine
/// table set to the embedded engine, and the help window's work database.
/// With demo, adds a business database with registered terminals and send
/// profiles, and a compatible-printer file. Never overwrites a file and
/// never throws: each file appears whole or not at all, a failure is
/// reported and the others still go ahead, and a database that an earlier
/// run left without some of its tables gets them.
InstallationReport initInstallation(bool demo);

} // namespace tpv::data
