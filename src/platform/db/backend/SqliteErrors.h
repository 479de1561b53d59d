#pragma once

#include <string>

struct sqlite3;

namespace tpv::db::sqlite {

/// A database file that cannot be opened (DbError CannotOpen), and why.
[[noreturn]] void cannotOpen(const std::string& dataSource, const std::string& why);

/// The DbError of a failed SQLite call: the number the callers test, from
/// SQLite's own message, with the failures an operator can do something
/// about in plain words first.
[[noreturn]] void raise(sqlite3* db, int code);

} // namespace tpv::db::sqlite
