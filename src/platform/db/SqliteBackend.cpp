#include "platform/db/SqliteBackend.h"

#include "platform/db/Backend.h"
#include "platform/db/Collation.h"
#include "platform/db/DbError.h"
#include "platform/db/Files.h"
#include "platform/db/JetDialect.h"
#include "platform/db/Providers.h"
#include "platform/db/Text.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tpv::db {
namespace {

const char* const kRowKey = "tpv_rowkey_";

[[noreturn]] void cannotOpen(const std::string& dataSource, const std::string& why)
{
    throw DbError(err::CannotOpen, "No se puede abrir la base de datos '" + dataSource + "': " + why);
}

// The failures an operator can do something about, in plain words first;
// SQLite's own words follow for whoever looks into it.
std::string inPlainWords(int primary, const std::string& message)
{
    const char* plain = nullptr;
    switch (primary) {
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
        plain = "Otro programa está usando la base de datos; inténtelo de nuevo dentro de un momento";
        break;
    case SQLITE_READONLY:
        plain = "La base de datos es de solo lectura: no se pueden guardar cambios";
        break;
    case SQLITE_FULL:
        plain = "No queda espacio en el disco";
        break;
    case SQLITE_IOERR:
        plain = "El disco no ha permitido leer o escribir la base de datos";
        break;
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
        plain = "La base de datos está dañada";
        break;
    default:
        return message;
    }
    return std::string(plain) + " (" + message + ")";
}

// The error number a failed statement reports, from SQLite's own message.
[[noreturn]] void raise(sqlite3* db, int code)
{
    const int primary = code & 0xff;
    const std::string message = inPlainWords(primary, sqlite3_errmsg(db));
    auto startsWith = [&](const char* prefix) { return message.rfind(prefix, 0) == 0; };
    if (startsWith("no such table"))
        throw DbError(err::NoSuchTable, message);
    if (startsWith("no such column"))
        throw DbError(err::NoSuchColumn, message);
    if (message.find("already exists") != std::string::npos && startsWith("table"))
        throw DbError(err::TableExists, message);
    if (primary == SQLITE_CONSTRAINT) {
        const std::string prefix = "CHECK constraint failed: ";
        if (startsWith(prefix.c_str())) {
            if (auto column = jet::columnOfSizeConstraint(message.substr(prefix.size())))
                throw DbError(err::ValueTooLong,
                    "El campo es demasiado pequeño para aceptar la cantidad de datos que "
                    "intentó agregar: "
                        + *column);
        }
        throw DbError(err::StatementFailed, message);
    }
    if (primary == SQLITE_BUSY || primary == SQLITE_LOCKED || primary == SQLITE_NOTADB || primary == SQLITE_CANTOPEN
        || primary == SQLITE_CORRUPT || primary == SQLITE_IOERR)
        throw DbError(err::CannotOpen, message);
    throw DbError(err::StatementFailed, message);
}

class Statement {
public:
    Statement(sqlite3* db, const std::string& sql)
        : m_db(db)
    {
        const int rc = sqlite3_prepare_v2(db, sql.c_str(), static_cast<int>(sql.size()), &m_stmt, nullptr);
        if (rc != SQLITE_OK)
            raise(db, rc);
    }
    ~Statement() { sqlite3_finalize(m_stmt); }
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    sqlite3_stmt* get() const { return m_stmt; }

    bool step()
    {
        const int rc = sqlite3_step(m_stmt);
        if (rc == SQLITE_ROW)
            return true;
        if (rc == SQLITE_DONE)
            return false;
        raise(m_db, rc);
    }

    void bind(int index, const Value& value)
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

    void reset()
    {
        sqlite3_reset(m_stmt);
        sqlite3_clear_bindings(m_stmt);
    }

private:
    sqlite3* m_db;
    sqlite3_stmt* m_stmt = nullptr;
};

// A text is read as far as maxCharacters whole characters.
Value columnValue(sqlite3_stmt* stmt, int i, std::size_t maxCharacters)
{
    switch (sqlite3_column_type(stmt, i)) {
    case SQLITE_INTEGER:
        return Value::integer(sqlite3_column_int64(stmt, i));
    case SQLITE_FLOAT:
        return Value::number(sqlite3_column_double(stmt, i));
    case SQLITE_NULL:
        return Value();
    default: {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
        if (!text)
            return Value::text({});
        const std::string_view stored(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i)));
        return Value::text(std::string(stored.substr(0, characterPrefix(stored, maxCharacters))));
    }
    }
}

// The size a column's declared type gives its texts: n of VARCHAR(n),
// TEXT(n), CHAR(n) and their kin (any type with CHAR or TEXT in its name,
// as SQLite reads it), at most kMaxTextCharacters; that bound for a
// column declared otherwise, or not at all (an expression).
std::size_t maxCharactersOf(sqlite3_stmt* stmt, int i)
{
    const char* declared = sqlite3_column_decltype(stmt, i);
    if (!declared)
        return kMaxTextCharacters;
    const std::string type = toLower(declared);
    const std::size_t open = type.find('(');
    const std::string name = type.substr(0, open);
    if (open == std::string::npos || (name.find("char") == std::string::npos && name.find("text") == std::string::npos))
        return kMaxTextCharacters;
    std::size_t at = type.find_first_not_of(' ', open + 1), size = 0;
    const std::size_t digits = at;
    while (at < type.size() && type[at] >= '0' && type[at] <= '9' && size <= kMaxTextCharacters)
        size = size * 10 + static_cast<std::size_t>(type[at++] - '0');
    at = at < type.size() ? type.find_first_not_of(' ', at) : at;
    if (at == digits || at >= type.size() || type[at] != ')')
        return kMaxTextCharacters;
    return std::min(size, kMaxTextCharacters);
}

// Values of a yes/no column read as yes/no, whatever number is stored.
bool isYesNoColumn(sqlite3_stmt* stmt, int i)
{
    const char* declared = sqlite3_column_decltype(stmt, i);
    if (!declared)
        return false;
    std::string type(declared);
    for (auto& c : type)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return type == "BIT" || type == "YESNO" || type == "BOOLEAN" || type == "LOGICAL";
}

std::string quoteName(const std::string& name)
{
    return quoteText(name, '"');
}

class SqliteBackend final : public Backend {
public:
    SqliteBackend(sqlite3* db, std::string name)
        : m_db(db)
        , m_name(std::move(name))
    {
    }
    ~SqliteBackend() override
    {
        m_statements.clear();
        sqlite3_close_v2(m_db);
    }

    const std::string& name() const override { return m_name; }

    void execute(const std::string& statement) override
    {
        trace::sql(m_name, statement);
        const std::string sql = jet::toSqlite(statement);
        char* error = nullptr;
        const int rc = sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &error);
        sqlite3_free(error);
        if (rc != SQLITE_OK)
            raise(m_db, rc);
    }

    void probe(const std::string& statement) override
    {
        trace::sql(m_name, statement);
        // Preparing resolves the table and every column; running would read
        // the table up to its first matching row, all of it when none does.
        Statement stmt(m_db, jet::toSqlite(statement));
    }

    ResultSet query(const std::string& statement, const jet::SingleTableSelect* withRowKeys) override
    {
        trace::sql(m_name, statement);
        const std::string sql = jet::toSqlite(withRowKeys ? jet::withRowKey(*withRowKeys, kRowKey) : statement);
        Statement stmt(m_db, sql);
        ResultSet result;
        const int count = sqlite3_column_count(stmt.get()) - (withRowKeys ? 1 : 0);
        std::vector<bool> yesNo;
        std::vector<std::size_t> maxCharacters;
        for (int i = 0; i < count; ++i) {
            result.columns.emplace_back(sqlite3_column_name(stmt.get(), i));
            yesNo.push_back(isYesNoColumn(stmt.get(), i));
            maxCharacters.push_back(maxCharactersOf(stmt.get(), i));
        }
        while (stmt.step()) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                Value v = columnValue(stmt.get(), i, maxCharacters[static_cast<std::size_t>(i)]);
                if (yesNo[static_cast<std::size_t>(i)] && !v.isNull())
                    v = Value::yesNo(v.toBool());
                row.push_back(std::move(v));
            }
            result.rows.push_back(std::move(row));
            if (withRowKeys)
                result.keys.push_back(sqlite3_column_int64(stmt.get(), count));
        }
        return result;
    }

    bool supportsRowKeys() const override { return true; }

    std::vector<std::string> indexedColumns(const std::string& table) override
    {
        // An index on an expression has no column of its own.
        Statement list(m_db,
            "SELECT i.name FROM pragma_index_list(?1) AS l, pragma_index_info(l.name) AS i "
            "WHERE i.seqno = 0 AND i.name IS NOT NULL");
        const Value name = Value::text(table); // bound as it is: it outlives the statement's run
        list.bind(1, name);
        std::vector<std::string> columns;
        while (list.step())
            columns.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
        return columns;
    }

    std::int64_t insertRow(
        const std::string& table, const std::vector<std::string>& columns, const std::vector<Value>& values) override
    {
        // Rows added one after another into the same columns (an import)
        // run the statement prepared for the first.
        if (!m_insert || table != m_insertTable || columns != m_insertColumns) {
            std::string sql;
            if (columns.empty()) {
                sql = "INSERT INTO " + quoteName(table) + " DEFAULT VALUES";
            } else {
                std::string names, marks;
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    names += (i ? ", " : "") + quoteName(columns[i]);
                    marks += i ? ", ?" : "?";
                }
                sql = "INSERT INTO " + quoteName(table) + " (" + names + ") VALUES (" + marks + ")";
            }
            m_insert = &cached(sql);
            m_insertSql = sql;
            m_insertTable = table;
            m_insertColumns = columns;
        }
        traceWithValues(m_insertSql, values);
        Statement& stmt = *m_insert;
        for (std::size_t i = 0; i < values.size(); ++i)
            stmt.bind(static_cast<int>(i + 1), values[i]);
        runToEnd(stmt);
        return sqlite3_last_insert_rowid(m_db);
    }

    void updateRow(const std::string& table, std::int64_t key, const std::vector<std::string>& columns,
        const std::vector<Value>& values) override
    {
        std::string sets;
        for (std::size_t i = 0; i < columns.size(); ++i)
            sets += (i ? ", " : "") + quoteName(columns[i]) + " = ?";
        const std::string sql = "UPDATE " + quoteName(table) + " SET " + sets + " WHERE _rowid_ = ?";
        std::vector<Value> all = values;
        all.push_back(Value::integer(key));
        traceWithValues(sql, all);
        Statement& stmt = cached(sql);
        for (std::size_t i = 0; i < all.size(); ++i)
            stmt.bind(static_cast<int>(i + 1), all[i]);
        runToEnd(stmt);
    }

    // Every transaction of the program writes: it takes the write lock at
    // once, waiting for another writer as long as the busy wait allows. A
    // deferred one that read first could not wait for it and would fail
    // at its first write.
    void begin() override
    {
        execute("BEGIN IMMEDIATE");
        trace::holdStatements();
    }
    void commit() override
    {
        execute("COMMIT");
        trace::releaseStatements();
    }
    void rollback() override
    {
        trace::releaseStatements();
        execute("ROLLBACK");
    }

private:
    Statement& cached(const std::string& sql)
    {
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, std::make_unique<Statement>(m_db, sql)).first;
        return *it->second;
    }

    void runToEnd(Statement& stmt)
    {
        try {
            stmt.step();
        } catch (...) {
            stmt.reset();
            throw;
        }
        stmt.reset();
    }

    void traceWithValues(const std::string& sql, const std::vector<Value>& values)
    {
        if (!trace::enabled())
            return;
        std::string& text = m_traceText; // kept: an import writes a line per row
        text.clear();
        std::size_t next = 0;
        for (std::size_t from = 0;;) {
            const std::size_t mark = next < values.size() ? sql.find('?', from) : std::string::npos;
            if (mark == std::string::npos) {
                text.append(sql, from);
                break;
            }
            text.append(sql, from, mark - from);
            appendSqlLiteral(text, values[next++], "-1");
            from = mark + 1;
        }
        trace::sql(m_name, text);
    }

    sqlite3* m_db;
    std::string m_name;
    std::map<std::string, std::unique_ptr<Statement>> m_statements;
    Statement* m_insert = nullptr; // the last insert, with what it was for
    std::string m_insertSql;
    std::string m_insertTable;
    std::vector<std::string> m_insertColumns;
    std::string m_traceText;
};

std::filesystem::path mappedPath(const std::string& dataSource)
{
    DrivePath located = drivePaths().locate(dataSource);
    if (!located.problem.empty())
        cannotOpen(dataSource, located.problem);
    return std::move(located.path);
}

// Only a file that begins as a database does is opened: anything else (an
// empty file included) would be taken for an empty database and written to.
// Why the file is not opened, or nothing.
std::optional<std::string> notADatabase(const std::filesystem::path& path)
{
    static const char header[16] = "SQLite format 3"; // with its closing zero
    char start[sizeof header] = {};
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    if (fd < 0)
        return fileError(errno);
    const ssize_t n = ::read(fd, start, sizeof start);
    ::close(fd);
    if (n != static_cast<ssize_t>(sizeof start) || !std::equal(start, start + sizeof start, header))
        return "el archivo no es una base de datos";
    return std::nullopt;
}

// A file that is not a database, or one cut short or overwritten past its
// first page, still opens; the damage would only show at some later
// statement, or not at all. Its list of tables and each table's first page
// are read here, and a file that ends part-way through a page is refused,
// so that such a file fails where it is opened. All in one read
// transaction: no other program writes the file meanwhile, and what a
// killed one left half-written is undone first.
std::optional<std::string> damaged(sqlite3* db, const std::filesystem::path& path)
{
    try {
        Statement(db, "BEGIN").step();
        struct ReadTransaction {
            sqlite3* db;
            ~ReadTransaction() { sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr); }
        } const transaction { db };
        std::vector<std::string> tables;
        Statement list(db, "SELECT name FROM sqlite_master WHERE type = 'table' AND rootpage > 0");
        while (list.step())
            tables.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(list.get(), 0)));
        for (const std::string& table : tables)
            Statement(db, "SELECT 1 FROM " + quoteName(table) + " LIMIT 1").step();
        Statement page(db, "PRAGMA page_size");
        const std::int64_t pageSize = page.step() ? sqlite3_column_int64(page.get(), 0) : 0;
        std::error_code ec;
        const auto size = std::filesystem::file_size(path, ec);
        if (!ec && pageSize > 0 && size % static_cast<std::uintmax_t>(pageSize) != 0)
            return "el archivo está cortado: acaba a mitad de una página (" + std::to_string(size)
                + " bytes, páginas de " + std::to_string(pageSize) + ")";
    } catch (const DbError& e) {
        return e.description();
    }
    return std::nullopt;
}

// The collation of ORDER BY: compareText.
int collate(void*, int lengthA, const void* a, int lengthB, const void* b)
{
    return compareText(std::string_view(static_cast<const char*>(a), static_cast<std::size_t>(lengthA)),
        std::string_view(static_cast<const char*>(b), static_cast<std::size_t>(lengthB)));
}

std::string_view textOf(sqlite3_value* value)
{
    const auto* text = reinterpret_cast<const char*>(sqlite3_value_text(value));
    return text ? std::string_view(text, static_cast<std::size_t>(sqlite3_value_bytes(value))) : std::string_view();
}

// like(pattern, text [, escape]): what "text LIKE pattern [ESCAPE escape]"
// calls. Null when any of them is null, as SQL has it.
void like(sqlite3_context* context, int count, sqlite3_value** values)
{
    for (int i = 0; i < count; ++i) {
        if (sqlite3_value_type(values[i]) == SQLITE_NULL) {
            sqlite3_result_null(context);
            return;
        }
    }
    std::optional<char32_t> escape;
    if (count == 3) {
        escape = singleCharacter(textOf(values[2]));
        if (!escape) {
            sqlite3_result_error(context, "ESCAPE expression must be a single character", -1);
            return;
        }
    }
    sqlite3_result_int(context, likeMatches(textOf(values[0]), textOf(values[1]), escape) ? 1 : 0);
}

} // namespace

void addTextRules(sqlite3* db)
{
    sqlite3_create_collation_v2(db, kTextCollation, SQLITE_UTF8, nullptr, collate, nullptr);
    const int flags = SQLITE_UTF8 | SQLITE_DETERMINISTIC | SQLITE_INNOCUOUS;
    for (const int arguments : { 2, 3 })
        sqlite3_create_function_v2(db, "like", arguments, flags, nullptr, like, nullptr, nullptr, nullptr);
}

std::shared_ptr<Backend> openSqliteBackend(const std::string& dataSource)
{
    // Once, before SQLite starts: it keeps no memory statistics, which
    // would take a lock for every allocation.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    const auto path = mappedPath(dataSource);
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        cannotOpen(dataSource,
            (error == ENOENT ? std::string("el archivo no existe") : fileError(error)) + " (" + path.string() + ")");
    }
    if (const auto what = notARegularFile(info.st_mode))
        cannotOpen(dataSource, *what + " (" + path.string() + ")");
    if (const auto why = notADatabase(path))
        cannotOpen(dataSource, *why + " (" + path.string() + ")");
    sqlite3* db = nullptr;
    // A connection is used by one thread only: SQLite need not lock for it.
    const int rc = sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        cannotOpen(dataSource, why);
    }
    // Another program may be writing the file: wait for it a while.
    sqlite3_busy_timeout(db, providerSettings().busyTimeoutMs);
    addTextRules(db);
    if (const auto damage = damaged(db, path)) {
        sqlite3_close_v2(db);
        cannotOpen(dataSource, *damage);
    }
    return std::make_shared<SqliteBackend>(db, dataSource.substr(dataSource.find_first_not_of(' ')));
}

void createDatabaseFile(const std::string& dataSource, const std::vector<std::string>& statements)
{
    const auto path = mappedPath(dataSource);
    std::error_code ec;
    if (std::filesystem::exists(path, ec) || ec)
        cannotCreate(path, ec ? ec.message() : "el archivo ya existe");
    std::filesystem::create_directories(path.parent_path(), ec);
    if (ec)
        cannotCreate(path, ec.message());

    // Built under a name of its own and renamed into place when whole: a
    // failure half-way (a full disk) never leaves a database without its
    // tables where the program looks for one.
    const std::string temporary = temporaryBeside(path);
    struct Remove {
        std::string file;
        ~Remove()
        {
            if (!file.empty())
                ::unlink(file.c_str());
        }
    } remove { temporary };

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
    std::string script = "BEGIN;";
    for (const auto& statement : statements)
        script += jet::toSqlite(statement) + ";";
    script += "COMMIT;";
    if (rc == SQLITE_OK) // writes the header, so that the file is a database from the start
        rc = sqlite3_exec(db, "PRAGMA user_version = 1", nullptr, nullptr, nullptr);
    if (rc == SQLITE_OK)
        rc = sqlite3_exec(db, script.c_str(), nullptr, nullptr, nullptr);
    const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
    if (sqlite3_close(db) != SQLITE_OK && rc == SQLITE_OK)
        rc = SQLITE_IOERR;
    if (rc != SQLITE_OK)
        cannotCreate(path, why);
    placeWithoutOverwriting(temporary, path);
    remove.file.clear();
}

} // namespace tpv::db
