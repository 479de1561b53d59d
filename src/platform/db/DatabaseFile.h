#pragma once

#include <string>
#include <vector>

namespace tpv::db {

/// Creates a new database file with the statements run in it (used only to
/// lay out a new installation). The file appears whole or not at all; it
/// fails when the file exists, and never replaces one.
void createDatabaseFile(const std::string& dataSource, const std::vector<std::string>& statements);

} // namespace tpv::db
