/*
 * Connects to a catalogue on a database server through ODBC and serves it as a Backend.
 * openOdbcBackend allocates the environment and connection handles, builds the driver's connection
 * string with odbcConnectionString and hands both handles to an OdbcBackend, which owns them from
 * then on. Each statement runs on its own Handle, freed when the call returns; query describes the
 * columns, then reads every value as text through readValue and turns it into a Value by the
 * column's SQL type. Any failure becomes a DbError whose number odbcErrorNumber derives from the
 * SQLSTATE that diagnostics collects. This backend gives rows no keys: insertRow returns 0 and
 * updateRow always throws.
 */
#include "platform/db/backend/OdbcBackend.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/db/Text.h"
#include "platform/db/backend/Backend.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <charconv>
#include <sql.h>
#include <sqlext.h>

namespace tpv::db {
namespace {

// A missing key and an empty value both give an empty string, which is what lets
// odbcConnectionString fall back to the key's synonym.
std::string key(const std::map<std::string, std::string>& keys, const char* name)
{
    const auto it = keys.find(name);
    return it == keys.end() ? std::string() : it->second;
}

// state is the SQLSTATE of the first record; message joins the text of every record, a space
// between them.
struct Diagnostics {
    std::string state;
    std::string message;
};

// Records are numbered from 1 and read until SQLGetDiagRec stops succeeding, past the last one;
// with no records both fields stay empty.
Diagnostics diagnostics(SQLSMALLINT type, SQLHANDLE handle)
{
    Diagnostics d;
    for (SQLSMALLINT i = 1;; ++i) {
        // Five characters of SQLSTATE plus the terminator; both buffers start zeroed so the casts
        // below read terminated text.
        SQLCHAR state[6] = {};
        SQLINTEGER native = 0;
        SQLCHAR text[1024] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN rc = SQLGetDiagRec(type, handle, i, state, &native, text, sizeof text, &length);
        if (!SQL_SUCCEEDED(rc))
            break;
        if (d.state.empty())
            d.state = reinterpret_cast<const char*>(state);
        if (!d.message.empty())
            d.message += " ";
        d.message += reinterpret_cast<const char*>(text);
    }
    return d;
}

// The message reads "[42S02] text", or "ODBC error 42S02" when the driver gave no text.
[[noreturn]] void raise(SQLSMALLINT type, SQLHANDLE handle)
{
    const Diagnostics d = diagnostics(type, handle);
    throw DbError(odbcErrorNumber(d.state, d.message),
        d.message.empty() ? "ODBC error " + d.state : "[" + d.state + "] " + d.message);
}

// SQL_SUCCEEDED accepts SQL_SUCCESS_WITH_INFO too, so driver warnings pass without an error.
void check(SQLRETURN rc, SQLSMALLINT type, SQLHANDLE handle)
{
    if (!SQL_SUCCEEDED(rc))
        raise(type, handle);
}

class OdbcBackend final : public Backend {
public:
    OdbcBackend(SQLHENV env, SQLHDBC dbc, std::string name)
        : m_env(env)
        , m_dbc(dbc)
        , m_name(std::move(name))
    {
    }
    // The connection is disconnected and freed before the environment it was allocated from.
    ~OdbcBackend() override
    {
        SQLDisconnect(m_dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, m_dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, m_env);
    }

    const std::string& name() const override { return m_name; }

    void execute(const std::string& statement) override
    {
        trace::sql(m_name, statement);
        Handle stmt(m_dbc);
        // SQL_NO_DATA is let through: in ODBC 3 a searched UPDATE or DELETE that touches no row
        // returns it.
        const SQLRETURN rc = SQLExecDirect(stmt.h, sqlText(statement), SQL_NTS);
        if (rc != SQL_NO_DATA)
            check(rc, SQL_HANDLE_STMT, stmt.h);
    }

    void probe(const std::string& statement) override
    {
        trace::sql(m_name, statement);
        Handle stmt(m_dbc);
        // Unlike execute, any return that is not a success, SQL_NO_DATA included, throws.
        check(SQLExecDirect(stmt.h, sqlText(statement), SQL_NTS), SQL_HANDLE_STMT, stmt.h);
    }

    // The SingleTableSelect is not looked at, since this backend has no row keys to add to a
    // query.
    ResultSet query(const std::string& statement, const jet::SingleTableSelect*) override
    {
        trace::sql(m_name, statement);
        Handle stmt(m_dbc);
        check(SQLExecDirect(stmt.h, sqlText(statement), SQL_NTS), SQL_HANDLE_STMT, stmt.h);
        ResultSet result;
        SQLSMALLINT count = 0;
        check(SQLNumResultCols(stmt.h, &count), SQL_HANDLE_STMT, stmt.h);
        std::vector<SQLSMALLINT> types;
        std::vector<std::size_t> maxCharacters;
        for (SQLSMALLINT i = 1; i <= count; ++i) {
            // A column name longer than the buffer comes back cut by the driver.
            SQLCHAR name[256] = {};
            SQLSMALLINT nameLength = 0, type = 0, digits = 0, nullable = 0;
            SQLULEN size = 0;
            check(SQLDescribeCol(stmt.h, static_cast<SQLUSMALLINT>(i), name, sizeof name, &nameLength, &type, &size,
                      &digits, &nullable),
                SQL_HANDLE_STMT, stmt.h);
            result.columns.emplace_back(reinterpret_cast<const char*>(name));
            types.push_back(type);
            // A character column's size is in characters; 0 when the driver
            // does not know it (varchar(max), text).
            maxCharacters.push_back(
                size > 0 && size < kMaxTextCharacters && isCharacterType(type) ? size : kMaxTextCharacters);
        }
        for (;;) {
            const SQLRETURN rc = SQLFetch(stmt.h);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, stmt.h);
            std::vector<Value> row;
            // Columns are read left to right, one SQLGetData per column, the ascending order that
            // many drivers require of SQLGetData.
            for (SQLSMALLINT i = 1; i <= count; ++i) {
                const auto column = static_cast<std::size_t>(i - 1);
                row.push_back(readValue(stmt.h, static_cast<SQLUSMALLINT>(i), types[column], maxCharacters[column]));
            }
            result.rows.push_back(std::move(row));
        }
        return result;
    }

    // Without row keys, insertRow has no key to return and updateRow refuses.
    bool supportsRowKeys() const override { return false; }

    // Keeps the first column (ORDINAL_POSITION 1) of each index on the table, skipping the
    // SQL_TABLE_STAT row: an index on (a, b) gives "a" only. SQL_INDEX_ALL includes indexes that
    // are not unique; SQL_QUICK lets the driver skip recomputing statistics.
    std::vector<std::string> indexedColumns(const std::string& table) override
    {
        Handle stmt(m_dbc);
        check(SQLStatistics(stmt.h, nullptr, 0, nullptr, 0, sqlText(table), SQL_NTS, SQL_INDEX_ALL, SQL_QUICK),
            SQL_HANDLE_STMT, stmt.h);
        // One row per column of each index (TYPE 7, ORDINAL_POSITION 8,
        // COLUMN_NAME 9), and one for the table itself.
        std::vector<std::string> columns;
        for (;;) {
            const SQLRETURN rc = SQLFetch(stmt.h);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, stmt.h);
            // Small integers are read as text and parsed like any other value, through readValue.
            const Value type = readValue(stmt.h, 7, SQL_SMALLINT, kMaxTextCharacters);
            const Value position = readValue(stmt.h, 8, SQL_SMALLINT, kMaxTextCharacters);
            const Value name = readValue(stmt.h, 9, SQL_VARCHAR, kMaxTextCharacters);
            if (!type.isNull() && type.toInt() != SQL_TABLE_STAT && !position.isNull() && position.toInt() == 1
                && !name.isNull())
                columns.push_back(name.toText());
        }
        return columns;
    }

    // Columns and values are paired by position; both go into the statement as given, the values
    // as literals.
    std::int64_t insertRow(
        const std::string& table, const std::vector<std::string>& columns, const std::vector<Value>& values) override
    {
        std::string names, literals;
        for (std::size_t i = 0; i < columns.size(); ++i) {
            names += (i ? ", " : "") + columns[i];
            literals += (i ? ", " : "") + sqlLiteral(values[i], "1");
        }
        execute("INSERT INTO " + table + " (" + names + ") VALUES (" + literals + ")");
        return 0;
    }

    void updateRow(
        const std::string&, std::int64_t, const std::vector<std::string>&, const std::vector<Value>&) override
    {
        throw DbError(err::NotUpdatable, "El Recordset actual no admite cambiar filas con este proveedor.");
    }

    // With autocommit off, the next statement opens a transaction that lasts until commit or
    // rollback, which turn autocommit back on.
    void begin() override
    {
        check(SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_OFF), 0),
            SQL_HANDLE_DBC, m_dbc);
    }
    void commit() override { endTransaction(SQL_COMMIT); }
    void rollback() override { endTransaction(SQL_ROLLBACK); }

    // A catalogue on a server is copied and checked by the server's own
    // tools, not from here.
    void copyTo(const std::filesystem::path&) override { wholeDatabaseRefused(); }
    void replaceFrom(const std::filesystem::path&) override { wholeDatabaseRefused(); }
    std::vector<std::string> integrityProblems() override { wholeDatabaseRefused(); }

private:
    [[noreturn]] static void wholeDatabaseRefused()
    {
        throw DbError(err::NotUpdatable,
            "Solo se puede copiar, reponer o comprobar entera una base de datos en archivo, no un catálogo de "
            "SQL Server.");
    }

    struct Handle {
        // Owns one statement handle for the length of a call; copies are deleted so it is freed
        // exactly once.
        explicit Handle(SQLHDBC dbc)
        {
            const SQLRETURN rc = SQLAllocHandle(SQL_HANDLE_STMT, dbc, &h);
            // The diagnostics come from the connection handle because the statement handle was
            // never made.
            check(rc, SQL_HANDLE_DBC, dbc);
            // A statement held up behind another program's lock gives up
            // with an error instead of freezing the window.
            const auto timeout = static_cast<SQLULEN>(providerSettings().queryTimeoutSeconds);
            SQLSetStmtAttr(h, SQL_ATTR_QUERY_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
        }
        ~Handle() { SQLFreeHandle(SQL_HANDLE_STMT, h); }
        Handle(const Handle&) = delete;
        Handle& operator=(const Handle&) = delete;
        SQLHSTMT h = nullptr;
    };

    // ODBC's signatures take a non-const pointer even for the statement text they only read.
    static SQLCHAR* sqlText(const std::string& s) { return reinterpret_cast<SQLCHAR*>(const_cast<char*>(s.c_str())); }

    static bool isCharacterType(SQLSMALLINT type)
    {
        return type == SQL_CHAR || type == SQL_VARCHAR || type == SQL_LONGVARCHAR || type == SQL_WCHAR
            || type == SQL_WVARCHAR || type == SQL_WLONGVARCHAR;
    }

    // The value as text, read in pieces and no further than maxCharacters
    // whole characters: the rest of a longer one is never fetched.
    static Value readValue(SQLHSTMT stmt, SQLUSMALLINT column, SQLSMALLINT type, std::size_t maxCharacters)
    {
        // When the value does not fit, the driver fills the buffer with 4095 bytes and a
        // terminator and returns SQL_SUCCESS_WITH_INFO; the next SQLGetData goes on from there,
        // and after the last piece it returns SQL_NO_DATA.
        std::string text;
        char buffer[4096];
        SQLLEN indicator = 0;
        for (;;) {
            const SQLRETURN rc = SQLGetData(stmt, column, SQL_C_CHAR, buffer, sizeof buffer, &indicator);
            if (rc == SQL_NO_DATA)
                break;
            check(rc, SQL_HANDLE_STMT, stmt);
            if (indicator == SQL_NULL_DATA)
                return Value();
            const bool more = rc == SQL_SUCCESS_WITH_INFO; // cut to the buffer: more to come
            // On the last piece indicator gives the bytes left, so the terminator is not copied.
            text += std::string(buffer, more ? sizeof buffer - 1 : static_cast<std::size_t>(indicator));
            // The cut is measured on all the text gathered so far, so a character split between
            // two pieces is counted once whole. Example: a VARCHAR(10) holding 12 characters keeps
            // 10 and stops before fetching more.
            const std::size_t kept = characterPrefix(text, maxCharacters);
            if (kept < text.size()) {
                text.resize(kept);
                break;
            }
            if (!more)
                break;
        }
        switch (type) {
        case SQL_BIT:
            // "1", "-1" or "true" in any case is yes; every other text, the empty one included, is
            // no.
            return Value::yesNo(text == "1" || toLower(text) == "true" || text == "-1");
        case SQL_TINYINT:
        case SQL_SMALLINT:
        case SQL_INTEGER:
        case SQL_BIGINT:
            return Value::integer(integerOf(text));
        case SQL_REAL:
        case SQL_FLOAT:
        case SQL_DOUBLE:
        case SQL_NUMERIC:
        case SQL_DECIMAL:
            // A number beyond a double's range is an overflow, as any
            // conversion that does not fit.
            return Value::number(Value::text(text).toNumber());
        default:
            return Value::text(text);
        }
    }

    // The whole text must be a decimal integer: from_chars takes no "+" or blanks, so " 5" or
    // "5.0" is a type mismatch, and "9223372036854775808" is an overflow.
    static std::int64_t integerOf(const std::string& text)
    {
        std::int64_t v = 0;
        const auto [ptr, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
        if (ec == std::errc::result_out_of_range)
            throw DbError(err::Overflow, "Desbordamiento");
        if (ec != std::errc() || ptr != text.data() + text.size())
            throw DbError(err::TypeMismatch, "No coinciden los tipos: '" + excerpt(text) + "' no es un número");
        return v;
    }

    void endTransaction(SQLSMALLINT completion)
    {
        // After the transaction ends, autocommit is turned back on so statements outside begin and
        // commit again commit one by one.
        check(SQLEndTran(SQL_HANDLE_DBC, m_dbc, completion), SQL_HANDLE_DBC, m_dbc);
        SQLSetConnectAttr(m_dbc, SQL_ATTR_AUTOCOMMIT, reinterpret_cast<SQLPOINTER>(SQL_AUTOCOMMIT_ON), 0);
    }

    SQLHENV m_env;
    SQLHDBC m_dbc;
    std::string m_name;
};

} // namespace

// The tests run in order: the PostgreSQL 08001 for a bad password is checked before the general
// "08" class, which would otherwise make it CannotOpen. Example: "08S01" gives CannotOpen, "42P01"
// NoSuchTable; anything not matched gives StatementFailed.
long odbcErrorNumber(const std::string& sqlState, const std::string& message)
{
    if (sqlState == "28000")
        return err::LoginRefused;
    // The PostgreSQL driver reports every failed connect as 08001.
    if (sqlState == "08001" && toLower(message).find("password authentication failed") != std::string::npos)
        return err::LoginRefused;
    // The connection failing or lost; 57P0x is the PostgreSQL driver's
    // word for a server that shut down under it.
    if (sqlState.rfind("08", 0) == 0 || sqlState == "HYT00" || sqlState == "HYT01" || sqlState.rfind("57P0", 0) == 0)
        return err::CannotOpen;
    if (sqlState == "42S02" || sqlState == "42P01")
        return err::NoSuchTable;
    if (sqlState == "42S22" || sqlState == "42703")
        return err::NoSuchColumn;
    if (sqlState == "42S01" || sqlState == "42P07")
        return err::TableExists;
    if (sqlState == "IM002" || sqlState == "IM003")
        return err::ProviderNotFound;
    return err::StatementFailed;
}

// Each setting takes its ODBC key first and its ADO-style synonym when that is empty: "Data
// Source=db01,1444" with no "Server" gives Server=db01;Port=1444.
std::string odbcConnectionString(const std::map<std::string, std::string>& keys, const std::string& driver)
{
    std::string server = key(keys, "server");
    if (server.empty())
        server = key(keys, "data source");
    std::string database = key(keys, "database");
    if (database.empty())
        database = key(keys, "initial catalog");
    std::string uid = key(keys, "uid");
    if (uid.empty())
        uid = key(keys, "user id");
    std::string pwd = key(keys, "pwd");
    if (pwd.empty())
        pwd = key(keys, "password");

    // HOST,PORT is SQL Server's way of naming a port; drivers want it apart.
    std::string port;
    if (const auto comma = server.find(','); comma != std::string::npos) {
        port = server.substr(comma + 1);
        server = server.substr(0, comma);
    }
    const bool freetds
        = toLower(driver).find("freetds") != std::string::npos || toLower(driver).find("tdsodbc") != std::string::npos;
    // For FreeTDS, a server with no port and no instance name after a backslash gets 1433.
    if (freetds && port.empty() && server.find('\\') == std::string::npos)
        port = "1433";

    // Every value but the driver's name goes through odbcValue; the driver's name stands between
    // braces.
    std::string out = "Driver={" + driver + "};Server=" + odbcValue(server) + ";";
    if (!port.empty())
        out += "Port=" + odbcValue(port) + ";";
    out += "Database=" + odbcValue(database) + ";UID=" + odbcValue(uid) + ";PWD=" + odbcValue(pwd) + ";";
    if (freetds)
        out += "TDS_Version=7.3;ClientCharset=UTF-8;";
    return out;
}

std::shared_ptr<Backend> openOdbcBackend(const std::map<std::string, std::string>& keys)
{
    const ProviderSettings& settings = providerSettings();
    SQLHENV env = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &env)))
        throw DbError(err::ProviderNotFound, "El administrador de controladores ODBC no está disponible.");
    // The ODBC version is set on the environment before any connection handle is allocated from
    // it.
    SQLSetEnvAttr(env, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3), 0);
    SQLHDBC dbc = nullptr;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_DBC, env, &dbc))) {
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        throw DbError(err::ProviderNotFound, "El administrador de controladores ODBC no está disponible.");
    }
    // A connection attempt gives up after the login timeout; it never hangs.
    const auto timeout = static_cast<SQLULEN>(settings.loginTimeoutSeconds);
    SQLSetConnectAttr(dbc, SQL_ATTR_LOGIN_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);
    SQLSetConnectAttr(dbc, SQL_ATTR_CONNECTION_TIMEOUT, reinterpret_cast<SQLPOINTER>(timeout), 0);

    const std::string text = odbcConnectionString(keys, settings.sqlDriver);
    SQLCHAR out[1024];
    SQLSMALLINT outLength = 0;
    const SQLRETURN rc = SQLDriverConnect(dbc, nullptr, reinterpret_cast<SQLCHAR*>(const_cast<char*>(text.c_str())),
        SQL_NTS, out, sizeof out, &outLength, SQL_DRIVER_NOPROMPT);
    if (!SQL_SUCCEEDED(rc)) {
        // Diagnostics are read before the handles they belong to are freed.
        const Diagnostics d = diagnostics(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_DBC, dbc);
        SQLFreeHandle(SQL_HANDLE_ENV, env);
        // A driver that fails without saying why has not reached the server.
        throw DbError(d.state.empty() ? err::CannotOpen : odbcErrorNumber(d.state, d.message),
            d.message.empty() ? "El controlador ODBC '" + settings.sqlDriver + "' no pudo conectar"
                              : "[" + d.state + "] " + d.message);
    }
    // The backend's name, used in traces, joins the "server" and "database" keys as given, with a
    // "/" between them.
    return std::make_shared<OdbcBackend>(env, dbc, key(keys, "server") + "/" + key(keys, "database"));
}

} // namespace tpv::db
