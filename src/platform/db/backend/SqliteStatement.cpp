/*
 * Wraps SQLite's C interface for the database backend. Statement owns one prepared statement from
 * preparation to finalization, and raise turns any result code other than success into an error.
 * Callers bind values by placeholder, step through the rows and reset the statement to run it
 * again. The free functions read the current row of a stepped statement: each column becomes a
 * Value, texts are cut to the size the declared type allows, and yes/no columns are recognised by
 * that declared type.
 */
#include "platform/db/backend/SqliteStatement.h"

#include "platform/db/Text.h"
#include "platform/db/backend/Backend.h"
#include "platform/db/backend/SqliteErrors.h"

#include <algorithm>
#include <sqlite3.h>

namespace tpv::db::sqlite {

Statement::Statement(sqlite3* db, const std::string& sql)
    : m_db(db)
{
    // The explicit byte length spares SQLite a scan for the terminating zero. On failure the
    // constructor throws, so no destructor runs for a statement that was never made.
    const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
    if (rc != SQLITE_OK)
        raise(db, rc);
}

Statement::~Statement()
{
    // Finalizing a null statement does nothing in SQLite, so this is harmless even when
    // preparation produced no statement.
    sqlite3_finalize(m_stmt);
}

bool Statement::step()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Every code other than a row or the end is raised rather than returned, busy and locked
    // included.
    raise(m_db, rc);
}

void Statement::bind(int index, const Value& value)
{
    int rc = SQLITE_OK;
    switch (value.kind()) {
    case Value::Kind::Null:
        rc = sqlite3_bind_null(m_stmt, index);
        break;
    case Value::Kind::Integer:
        rc = sqlite3_bind_int64(m_stmt, index, value.integerValue());
        break;
    case Value::Kind::Number:
        rc = sqlite3_bind_double(m_stmt, index, value.toNumber());
        break;
    case Value::Kind::Text: {
        // The value outlives the statement's run: SQLite need not copy it.
        const std::string& text = value.textRef();
        // Told that it ends at its terminating zero, SQLite takes the
        // text as it is where a length would make it copy it first.
        const int length = text.find('\0') == std::string::npos ? -1 : static_cast<int>(text.size());
        rc = sqlite3_bind_text(m_stmt, index, text.c_str(), length, SQLITE_STATIC);
        break;
    }
    case Value::Kind::YesNo:
        // A yes/no column holds -1 for true.
        rc = sqlite3_bind_int(m_stmt, index, value.toBool() ? -1 : 0);
        break;
    }
    if (rc != SQLITE_OK)
        raise(m_db, rc);
}

void Statement::reset()
{
    // Reset alone keeps the last bound values. Clearing them as well means any placeholder left
    // unbound on the next run is NULL.
    sqlite3_reset(m_stmt);
    sqlite3_clear_bindings(m_stmt);
}

Value columnValue(sqlite3_stmt* stmt, int i, std::size_t maxCharacters)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return Value::number(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return Value();
    // Both text and blob columns land here, so a blob is read through sqlite3_column_text as text.
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        if (!text)
            return Value::text({});
        // sqlite3_column_bytes is asked after sqlite3_column_text, so it counts the bytes of the
        // text just converted. characterPrefix then gives the byte length of at most maxCharacters
        // characters.
        const std::string_view stored(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        return Value::text(std::string(stored.substr(0, characterPrefix(stored, maxCharacters))));
    }
    }
}

std::size_t maxCharactersOf(sqlite3_stmt* stmt, int i)
{
    const char* declared = sqlite3_column_decltype(stmt, i);
    if (!declared)
        return kMaxTextCharacters;
    const std::string type = toLower(declared);
    const std::size_t open = type.find('(');
    const std::string name = type.substr(0, open);
    // For "VARCHAR(40)" the lower-cased type is "varchar(40)", open is 7, and the name "varchar"
    // contains "char", so parsing goes on. A plain "text" with no parenthesis, or "integer(4)",
    // returns the bound instead.
    if (open == std::string::npos || (name.find("char") == std::string::npos && name.find("text") == std::string::npos))
        return kMaxTextCharacters;
    std::size_t at = type.find_first_not_of(' ', open + 1), size = 0;
    const std::size_t digits = at;
    // The loop stops adding digits once size passes the bound, so a long run of digits cannot
    // overflow. The digit left unread then fails the ')' test and the bound is returned. For
    // "varchar(40)" the loop reads "40" and stops at index 10, the ')'.
    while (at < type.size() && type[at] >= '0' && type[at] <= '9' && size <= kMaxTextCharacters)
        size = size * 10 + static_cast<std::size_t>(type[at++] - '0');
    at = at < type.size() ? type.find_first_not_of(' ', at) : at;
    // Rejects an empty number, as in "char()", and anything after the digits other than spaces and
    // ')'.
    if (at == digits || at >= type.size() || type[at] != ')')
        return kMaxTextCharacters;
    return std::min(size, kMaxTextCharacters);
}

bool isYesNoColumn(sqlite3_stmt* stmt, int i)
{
    const char* declared = sqlite3_column_decltype(stmt, i);
    if (!declared)
        return false;
    std::string type(declared);
    // The name is compared whole, so "BIT(1)" is not taken as yes/no.
    for (auto& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type == "BIT" || type == "YESNO" || type == "BOOLEAN" || type == "LOGICAL";
}

std::string quoteName(const std::string& name)
{
    return quoteText(name, '"');
}

} // namespace tpv::db::sqlite
