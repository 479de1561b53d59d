#pragma once

#include <filesystem>
#include <string>
#include <vector>

struct sqlite3;

namespace tpv::db::sqlite {

/// Copies an open database whole into a new file with SQLite's online
/// backup: built under a name of its own beside the place, checked, then
/// renamed into place; nothing is ever replaced.
void copyDatabase(sqlite3* from, const std::filesystem::path& to);

/// Replaces the whole contents of an open database by those of a database
/// file, through that database's own connection, in one write transaction.
void replaceDatabase(sqlite3* db, const std::filesystem::path& from);

/// What PRAGMA integrity_check finds, a line each; none when whole.
std::vector<std::string> integrityProblems(sqlite3* db);

} // namespace tpv::db::sqlite
