// Statements written for Jet, as the SQLite back end takes them: the
// translation, the single-table SELECTs a recordset can change, the size
// constraints and the text order of ORDER BY, each run against a database
// in memory.
#include "FuzzCheck.h"
#include "platform/db/backend/Collation.h"
#include "platform/db/backend/JetDialect.h"
#include "platform/db/backend/SqliteBackend.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <optional>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

using namespace tpv::db;

namespace {

// The tables of the system database, as the program creates them, with a
// few rows.
const char* const kSchema[] = {
    "CREATE TABLE printer (prnCod INT,prnDes VARCHAR(255),prnTipo VARCHAR(1))",
    "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconfCod INT,pconfPuerto VARCHAR(30),pconflogo BIT)",
    "CREATE TABLE [my table] ([a b] TEXT(3), c INT)",
    "INSERT INTO printer VALUES (3, 'Star', 'B'), (1, 'Epson', 'A'), (2, NULL, 'A')",
    "INSERT INTO pconfig VALUES ('A', 1, 'COM1', -1), ('B', 3, 'LPT1', 0)",
    "INSERT INTO [my table] VALUES ('x', 2), ('yz', 1)",
};

std::string upperWord(std::string_view text, std::size_t at)
{
    std::string word;
    while (at < text.size() && (std::isalnum(static_cast<unsigned char>(text[at])) || text[at] == '_'))
        word += static_cast<char>(std::toupper(static_cast<unsigned char>(text[at++])));
    return word;
}

std::string firstWord(std::string_view text)
{
    const std::size_t at = text.find_first_not_of(" \t\r\n\f\v");
    return at == std::string_view::npos ? std::string() : upperWord(text, at);
}

bool hasWord(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        const bool starts = i == 0 || !(std::isalnum(static_cast<unsigned char>(text[i - 1])) || text[i - 1] == '_');
        if (starts && upperWord(text, i) == word)
            return true;
    }
    return false;
}

bool sameName(std::string_view a, std::string_view b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string quoted(const std::string& name)
{
    std::string out = "\"";
    for (char c : name)
        out += c == '"' ? std::string("\"\"") : std::string(1, c);
    return out + "\"";
}

// What a query gave: its rows, each cell as text, and the table its last
// column comes from.
using Row = std::vector<std::optional<std::string>>; // a null is nothing

struct Rows {
    std::vector<Row> rows;
    std::string lastTable;
};

// A database in memory that can neither reach a file nor run for long,
// and whose queries give the same rows each time.
class Database {
public:
    Database()
    {
        if (sqlite3_open_v2(":memory:", &m_db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_MEMORY, nullptr) != SQLITE_OK)
            std::abort();
        sqlite3_limit(m_db, SQLITE_LIMIT_ATTACHED, 0);
        sqlite3_limit(m_db, SQLITE_LIMIT_LENGTH, 1 << 20);
        sqlite3_exec(m_db, "PRAGMA temp_store = MEMORY", nullptr, nullptr, nullptr);
        sqlite3_set_authorizer(m_db, &Database::authorize, nullptr);
        addTextRules(m_db);
        sqlite3_progress_handler(m_db, 1000, &Database::progress, this);
        for (const char* statement : kSchema) {
            if (!run(jet::toSqlite(statement)))
                std::abort();
        }
    }
    ~Database() { sqlite3_close_v2(m_db); }
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /// Runs the first statement of sql, of the kinds the program sends;
    /// false when SQLite refuses it or it runs too long.
    bool run(const std::string& sql)
    {
        static const std::string_view kinds[] = { "CREATE", "ALTER", "DELETE", "SELECT", "INSERT", "UPDATE", "DROP" };
        if (std::find(std::begin(kinds), std::end(kinds), firstWord(sql)) == std::end(kinds))
            return false;
        return query(sql).has_value();
    }

    /// The rows of the first statement of sql (at most 100), the value
    /// given bound to its parameter; nothing when SQLite refuses it or it
    /// runs too long.
    std::optional<Rows> query(const std::string& sql, const std::string& value = {})
    {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) != SQLITE_OK || !stmt) {
            sqlite3_finalize(stmt);
            return std::nullopt;
        }
        sqlite3_bind_text(stmt, 1, value.data(), static_cast<int>(value.size()), SQLITE_STATIC);
        Rows result;
        const int count = sqlite3_column_count(stmt);
        if (count > 0 && sqlite3_column_table_name(stmt, count - 1))
            result.lastTable = sqlite3_column_table_name(stmt, count - 1);
        m_steps = 0;
        m_stopped = false;
        int rc = SQLITE_ROW;
        for (int rows = 0; rows < 100 && (rc = sqlite3_step(stmt)) == SQLITE_ROW; ++rows) {
            auto& row = result.rows.emplace_back();
            for (int i = 0; i < count; ++i) {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                if (text)
                    row.emplace_back(std::string(text, static_cast<std::size_t>(sqlite3_column_bytes(stmt, i))));
                else
                    row.emplace_back();
            }
        }
        sqlite3_finalize(stmt);
        if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            return std::nullopt;
        return result;
    }

    /// Whether the last statement was stopped for running too long.
    bool stopped() const { return m_stopped; }

    /// Each table's columns: table, name, declared type and default (that
    /// of a yes/no column aside: Jet's rules give it one).
    std::vector<Row> columns()
    {
        const auto found = query("SELECT m.name, p.name, p.type, iif(upper(p.type) LIKE 'BIT%', '', p.dflt_value) "
                                 "FROM sqlite_master AS m, pragma_table_info(m.name) AS p "
                                 "WHERE m.type = 'table' ORDER BY m.name, p.cid");
        return found ? found->rows : std::vector<Row> { Row { "?" } };
    }

private:
    static int authorize(void*, int action, const char*, const char* second, const char*, const char*)
    {
        // Time and chance would give two runs of one query different rows.
        static const std::string_view unsteady[] = { "random", "randomblob", "date", "time", "datetime", "julianday",
            "unixepoch", "strftime", "timediff", "current_date", "current_time", "current_timestamp" };
        if (action == SQLITE_ATTACH || action == SQLITE_DETACH)
            return SQLITE_DENY;
        if (action == SQLITE_FUNCTION && second
            && std::any_of(
                std::begin(unsteady), std::end(unsteady), [&](std::string_view f) { return sameName(f, second); }))
            return SQLITE_DENY;
        return SQLITE_OK;
    }
    static int progress(void* self)
    {
        auto* db = static_cast<Database*>(self);
        db->m_stopped = ++db->m_steps > 100;
        return db->m_stopped ? 1 : 0;
    }

    sqlite3* m_db = nullptr;
    int m_steps = 0;
    bool m_stopped = false;
};

// The size a text column was declared with: VARCHAR(n), TEXT(n), CHAR(n),
// blanks allowed around the parentheses and the number.
std::optional<std::size_t> declaredSize(const std::string& type)
{
    const std::string word = upperWord(type, 0);
    if (word != "VARCHAR" && word != "TEXT" && word != "CHAR")
        return std::nullopt;
    std::string rest;
    for (std::size_t i = word.size(); i < type.size(); ++i) {
        if (!std::isspace(static_cast<unsigned char>(type[i])))
            rest += type[i];
    }
    if (rest.size() < 3 || rest.size() > 6 || rest.front() != '(' || rest.back() != ')')
        return std::nullopt;
    const std::string digits = rest.substr(1, rest.size() - 2);
    if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
        return std::nullopt;
    return std::stoul(digits);
}

// Whether the statement declares the column with that type as SQLite
// shows it: the name as written (plain, in brackets or in quotes), then
// the type itself, not in quotes. Blanks and case aside.
bool declaredWith(std::string_view statement, const std::string& name, std::string_view type)
{
    const auto blank = [](char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; };
    for (const std::string& written : { name, "[" + name + "]", quoted(name) }) {
        for (auto at = statement.find(written); at != std::string_view::npos; at = statement.find(written, at + 1)) {
            const auto before = static_cast<unsigned char>(at > 0 ? statement[at - 1] : ' ');
            if (written == name && (std::isalnum(before) || before == '_' || before == '$' || before >= 0x80))
                continue; // the end of a longer name
            std::size_t i = at + written.size(), j = 0;
            while (j < type.size()) {
                if (i < statement.size() && blank(statement[i]))
                    ++i;
                else if (blank(type[j]))
                    ++j;
                else if (i < statement.size()
                    && std::toupper(static_cast<unsigned char>(statement[i]))
                        == std::toupper(static_cast<unsigned char>(type[j])))
                    ++i, ++j;
                else
                    break;
            }
            if (j == type.size())
                return true;
        }
    }
    return false;
}

// The text without blanks and without the text collation where it was
// added.
std::string withoutCollation(std::string text)
{
    const std::string added = std::string(" COLLATE ") + kTextCollation;
    for (auto at = text.find(added); at != std::string::npos; at = text.find(added, at))
        text.erase(at, added.size());
    text.erase(
        std::remove_if(text.begin(), text.end(), [](char c) { return std::isspace(static_cast<unsigned char>(c)); }),
        text.end());
    return text;
}

// A SELECT gains the text collation in its ORDER BY and nothing else. Where
// SQLite runs the query as written, it runs the translation, which gives
// the same rows (in the order of its collation).
void checkOrdering(const std::string& statement, const std::string& sqlite, bool compare)
{
    FUZZ_CHECK(withoutCollation(sqlite) == withoutCollation(statement));
    if (sqlite == statement || !compare || statement.find("--") != std::string::npos
        || statement.find("/*") != std::string::npos)
        return;
    Database db;
    auto plain = db.query(statement);
    if (!plain)
        return;
    auto translated = db.query(sqlite);
    if (!translated && db.stopped())
        return;
    FUZZ_CHECK(translated);
    // Another order may pick other rows out of a longer list.
    if (hasWord(statement, "LIMIT") || plain->rows.size() >= 100 || translated->rows.size() >= 100)
        return;
    std::sort(plain->rows.begin(), plain->rows.end());
    std::sort(translated->rows.begin(), translated->rows.end());
    FUZZ_CHECK(plain->rows == translated->rows);
}

void checkTranslation(const std::string& statement, bool compare)
{
    const std::string sqlite = jet::toSqlite(statement);
    const std::string kind = firstWord(statement);
    if (kind == "SELECT") {
        checkOrdering(statement, sqlite, compare);
        return;
    }
    if (kind != "DELETE" && kind != "CREATE" && kind != "ALTER") {
        FUZZ_CHECK(sqlite == statement);
        return;
    }
    // A table that SQLite takes as it is written still goes in once Jet's
    // rules are added, with the same columns (a generated column has no
    // Jet counterpart).
    if (!compare || kind == "DELETE" || sqlite == statement || hasWord(statement, "AS")
        || hasWord(statement, "GENERATED"))
        return;
    Database plain;
    if (!plain.run(statement))
        return;
    Database translated;
    FUZZ_CHECK(translated.run(sqlite));
    const auto columns = translated.columns();
    FUZZ_CHECK(columns == plain.columns());
    // No sized text column takes a longer value. Jet writes names plainly,
    // in brackets or in double quotes, never empty, and types plainly.
    for (const auto& column : columns) {
        const std::string name = column.at(1).value_or(""), type = column.at(2).value_or("");
        const auto size = declaredSize(type);
        if (!size || name.empty() || !declaredWith(statement, name, type))
            continue;
        FUZZ_CHECK(
            !translated.query("INSERT INTO " + quoted(*column.at(0)) + " (" + quoted(*column.at(1)) + ") VALUES (?)",
                std::string(*size + 1, 'x')));
    }
}

void checkSelect(const std::string& statement, bool compare)
{
    const auto select = jet::singleTableSelect(statement);
    if (!select)
        return;
    FUZZ_CHECK(firstWord(statement) == "SELECT");
    FUZZ_CHECK(!select->table.empty() && !select->selectList.empty() && !select->rest.empty());
    FUZZ_CHECK(statement.find(select->rest) != std::string::npos);
    FUZZ_CHECK(select->rest.find(select->table) != std::string::npos);
    if (!compare)
        return;
    // The query a recordset runs to keep each row's key, as the back end
    // runs both: where the plain query runs, it gives the same rows in the
    // same order, and the keys are those of the table the recordset changes.
    Database db;
    const auto plain = db.query(jet::toSqlite(statement));
    if (!plain)
        return;
    auto withKeys = db.query(jet::toSqlite(jet::withRowKey(*select, "tpv_rowkey_")));
    if (!withKeys && db.stopped())
        return;
    FUZZ_CHECK(withKeys);
    for (auto& row : withKeys->rows)
        row.pop_back();
    FUZZ_CHECK(withKeys->rows == plain->rows);
    FUZZ_CHECK(sameName(withKeys->lastTable, select->table));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    if (size > 4096)
        return 0;
    const std::string statement(reinterpret_cast<const char*>(data), size);

    // The size constraint's name gives back its column, and only its own.
    FUZZ_CHECK(jet::columnOfSizeConstraint(jet::sizeConstraintName(statement)) == statement);
    if (const auto column = jet::columnOfSizeConstraint(statement))
        FUZZ_CHECK(jet::sizeConstraintName(*column) == statement);

    // SQLite reads a statement up to a zero byte: only statements without
    // one are compared with what it makes of them. Jet SQL has no comments:
    // a translation is held to statements without.
    const bool compare = statement.find('\0') == std::string::npos;
    const bool comment = statement.find("--") != std::string::npos || statement.find("/*") != std::string::npos;
    checkTranslation(statement, compare && !comment);
    checkSelect(statement, compare);
    return 0;
}
