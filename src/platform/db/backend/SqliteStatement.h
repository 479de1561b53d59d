#pragma once

#include "platform/db/Value.h"

#include <cstddef>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace tpv::db::sqlite {

/// A prepared statement, finalized with the object; every failure is a
/// DbError.
class Statement {
public:
    Statement(sqlite3* db, const std::string& sql);
    ~Statement();
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }

    /// One more row: false at the end.
    bool step();
    /// A value for the placeholder at index (from 1). A text is taken as it
    /// is, not copied: it must outlive the statement's run.
    void bind(int index, const Value& value);
    /// Ready to run again, with no values bound.
    void reset();

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

/// The value of a column of the current row; a text is read as far as
/// maxCharacters whole characters.
Value columnValue(sqlite3_stmt* stmt, int i, std::size_t maxCharacters);

/// The size a column's declared type gives its texts: n of VARCHAR(n),
/// TEXT(n), CHAR(n) and their kin, at most kMaxTextCharacters; that bound
/// for a column declared otherwise, or not at all (an expression).
std::size_t maxCharactersOf(sqlite3_stmt* stmt, int i);

/// Whether a column is declared yes/no: its values read as yes/no,
/// whatever number is stored.
bool isYesNoColumn(sqlite3_stmt* stmt, int i);

/// A name in double quotes, any quote in it doubled.
std::string quoteName(const std::string& name);

} // namespace tpv::db::sqlite
