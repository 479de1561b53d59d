/*
 * Implements the Backend interface over one open SQLite connection, which it closes when
 * destroyed. Each statement is traced, translated with jet::toSqlite and then run. Queries turn
 * rows into Values, with yes/no columns made into yes/no values and text limited per column, and
 * can carry a hidden row key for each row. Inserts and updates are built as parameterised SQL and
 * prepared once into a cache keyed by their text. The last insert is remembered, so consecutive
 * rows into the same columns skip the lookup. Copying, replacing and integrity checks are handed
 * to the sqlite helpers.
 */
#include "platform/db/backend/SqliteBackend.h"

#include "platform/db/Text.h"
#include "platform/db/backend/Backend.h"
#include "platform/db/backend/JetDialect.h"
#include "platform/db/backend/SqliteCopies.h"
#include "platform/db/backend/SqliteErrors.h"
#include "platform/db/backend/SqliteStatement.h"
#include "platform/trace/Trace.h"

#include <map>
#include <sqlite3.h>

namespace tpv::db {

using sqlite::columnValue;
using sqlite::isYesNoColumn;
using sqlite::maxCharactersOf;
using sqlite::quoteName;
using sqlite::raise;
using sqlite::Statement;

namespace {

// Name of the extra column that withRowKey adds to a single-table select; query reads it last and
// leaves it out of the result's columns.
const char* const kRowKey = "tpv_rowkey_";

class SqliteBackend final : public Backend {
public:
    SqliteBackend(sqlite3* db, std::string name)
        : m_db(db)
        , m_name(std::move(name))
    {
    }
    ~SqliteBackend() override
    {
        // The cached statements go before the connection they were prepared on.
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
        // SQLite's own error text is freed unread: raise takes the message from the connection
        // instead.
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
        // With row keys the select gains kRowKey as its last column. For example, a select of 3
        // columns returns 4; count below is 3, and the key is read at index 3.
        const std::string sql = jet::toSqlite(withRowKeys ? jet::withRowKey(*withRowKeys, kRowKey) : statement);
        Statement stmt(m_db, sql);
        ResultSet result;
        const int count = sqlite3_column_count(stmt.get()) - (withRowKeys ? 1 : 0);
        std::vector<bool> yesNo;
        std::vector<std::size_t> maxCharacters;
        for (int i = 0; i < count; ++i) {
            result.columns.emplace_back(sqlite3_column_name(stmt.get(), i));
            // Yes/no marks and text limits are taken once from the prepared statement, not for
            // each row.
            yesNo.push_back(isYesNoColumn(stmt.get(), i));
            maxCharacters.push_back(maxCharactersOf(stmt.get(), i));
        }
        while (stmt.step()) {
            std::vector<Value> row;
            row.reserve(static_cast<std::size_t>(count));
            for (int i = 0; i < count; ++i) {
                Value v = columnValue(stmt.get(), i, maxCharacters[static_cast<std::size_t>(i)]);
                // A null stays null; any other value in a yes/no column becomes Value::yesNo.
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
            // With no columns, DEFAULT VALUES inserts a row of defaults, since an empty column
            // list is not valid SQL.
            if (columns.empty()) {
                sql = "INSERT INTO " + quoteName(table) + " DEFAULT VALUES";
            } else {
                std::string names, marks;
                for (std::size_t i = 0; i < columns.size(); ++i) {
                    // Two columns give two quoted names joined by ", " and marks "?, ?".
                    names += (i ? ", " : "") + quoteName(columns[i]);
                    marks += i ? ", ?" : "?";
                }
                sql = "INSERT INTO " + quoteName(table) + " (" + names + ") VALUES (" + marks + ")";
            }
            // Points into a unique_ptr held by m_statements, which erases nothing while the
            // backend lives, so the pointer stays valid.
            m_insert = &cached(sql);
            m_insertSql = sql;
            m_insertTable = table;
            m_insertColumns = columns;
        }
        traceWithValues(m_insertSql, values);
        Statement& stmt = *m_insert;
        // Binds one value per column, in order, to parameters 1 upwards.
        for (std::size_t i = 0; i < values.size(); ++i)
            stmt.bind(static_cast<int>(i + 1), values[i]);
        runToEnd(stmt);
        // The rowid SQLite gave the new row, which updateRow takes as its key.
        return sqlite3_last_insert_rowid(m_db);
    }

    void updateRow(const std::string& table, std::int64_t key, const std::vector<std::string>& columns,
        const std::vector<Value>& values) override
    {
        std::string sets;
        for (std::size_t i = 0; i < columns.size(); ++i)
            sets += (i ? ", " : "") + quoteName(columns[i]) + " = ?";
        // The key is bound after the values. Columns {a, b} give three parameters, with the key as
        // the third.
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
        // Held only once BEGIN has succeeded; a failed BEGIN throws first.
        trace::holdStatements();
    }
    void commit() override
    {
        execute("COMMIT");
        // Released only after COMMIT succeeds; after a failed COMMIT they stay held until
        // rollback.
        trace::releaseStatements();
    }
    void rollback() override
    {
        // Released before ROLLBACK, so they are released even when ROLLBACK itself throws.
        trace::releaseStatements();
        execute("ROLLBACK");
    }

    void copyTo(const std::filesystem::path& file) override
    {
        sqlite::copyDatabase(m_db, file);
        trace::note("Copiada la base de datos " + m_name + " en " + file.string());
    }

    void replaceFrom(const std::filesystem::path& file) override
    {
        // Noted before and after, so a replacement that fails leaves only the first note in the
        // trace.
        trace::note("Se repone la base de datos " + m_name + " con " + file.string());
        sqlite::replaceDatabase(m_db, file);
        trace::note("Repuesta la base de datos " + m_name);
    }

    std::vector<std::string> integrityProblems() override { return sqlite::integrityProblems(m_db); }

private:
    // One prepared statement per distinct SQL text, created on first use and reused afterwards.
    Statement& cached(const std::string& sql)
    {
        auto it = m_statements.find(sql);
        if (it == m_statements.end())
            it = m_statements.emplace(sql, std::make_unique<Statement>(m_db, sql)).first;
        return *it->second;
    }

    void runToEnd(Statement& stmt)
    {
        // A single step completes an INSERT or UPDATE. The reset runs on both paths, so the next
        // use can bind afresh even after a failure.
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
            // Once every value is placed, the rest of the SQL is copied as it is. Each earlier ?
            // becomes appendSqlLiteral's text for the next value.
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
    // The SQL, table and columns that m_insert was prepared for; insertRow compares the last two
    // to decide whether to reuse it.
    std::string m_insertSql;
    std::string m_insertTable;
    std::vector<std::string> m_insertColumns;
    std::string m_traceText;
};

} // namespace

std::shared_ptr<Backend> makeSqliteBackend(sqlite3* db, std::string name)
{
    // The backend owns db from here on and closes it in its destructor.
    return std::make_shared<SqliteBackend>(db, std::move(name));
}

} // namespace tpv::db
