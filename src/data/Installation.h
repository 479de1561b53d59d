#pragma once

#include <string>
#include <vector>

namespace tpv::data {

/// What laying out an installation did, one sentence a file.
struct InstallationReport {
    std::vector<std::string> created;
    std::vector<std::string> kept; // files that existed and were left as they were
};

/// Lays out a new installation in the drive root: the drive-letter
/// database (code "4" -> drive C), the system database with its engine
/// table set to the embedded engine, and the help window's work database.
/// With demo, adds a business database with registered terminals and send
/// profiles, and a compatible-printer file. Never overwrites a file.
InstallationReport initInstallation(bool demo);

} // namespace tpv::data
