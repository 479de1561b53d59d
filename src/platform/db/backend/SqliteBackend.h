#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

struct sqlite3;

namespace tpv::db {

class Backend;

/// Gives a SQLite connection the text rules the program's statements rely
/// on: the collation kTextCollation (compareText) and like() as likeMatches
/// has it, for LIKE with and without ESCAPE.
void addTextRules(sqlite3* db);

/// Opens the database file that a drive-letter path names, read-write and
/// never creating it: a missing file, or one that is not a database, fails
/// as a database that cannot be opened.
std::shared_ptr<Backend> openSqliteBackend(const std::string& dataSource);

/// Opens a database file of this machine by its own path, for reading
/// only, with the checks of openSqliteBackend.
std::shared_ptr<Backend> openSqliteFileReadOnly(const std::filesystem::path& file);

/// The handle of a database file, opened with every check the program
/// makes of one: a regular file that begins as a database does, whole as
/// far as its tables' first pages, with the text rules. shownAs is how
/// errors name it (the drive-letter path the program asked for).
sqlite3* openDatabaseFile(const std::filesystem::path& path, const std::string& shownAs, bool readOnly);

/// The back end of an open database file, which it closes when it ends;
/// name is what the trace calls it.
std::shared_ptr<Backend> makeSqliteBackend(sqlite3* db, std::string name);

} // namespace tpv::db
