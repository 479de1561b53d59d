#pragma once

#include <memory>
#include <string>

namespace tpv::db {

class Backend;

/// Opens the database file that a drive-letter path names, read-write and
/// never creating it: a missing file, or one that is not a database, fails
/// as a database that cannot be opened.
std::shared_ptr<Backend> openSqliteBackend(const std::string& dataSource);

/// Creates a new, empty database file (used only to lay out a new
/// installation). Fails when the file exists.
void createDatabaseFile(const std::string& dataSource);

} // namespace tpv::db
