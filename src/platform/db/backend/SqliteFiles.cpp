#include "platform/db/DatabaseFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Files.h"
#include "platform/db/Providers.h"
#include "platform/db/Text.h"
#include "platform/db/backend/Backend.h"
#include "platform/db/backend/Collation.h"
#include "platform/db/backend/JetDialect.h"
#include "platform/db/backend/SqliteBackend.h"
#include "platform/db/backend/SqliteErrors.h"
#include "platform/db/backend/SqliteStatement.h"

#include <cerrno>
#include <cstdint>
#include <fcntl.h>
#include <filesystem>
#include <optional>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tpv::db {

using sqlite::cannotOpen;
using sqlite::quoteName;
using sqlite::Statement;

namespace {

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

sqlite3* openDatabaseFile(const std::filesystem::path& path, const std::string& shownAs, bool readOnly)
{
    // Once, before SQLite starts: it keeps no memory statistics, which
    // would take a lock for every allocation.
    static const int configured = sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0);
    (void)configured;
    // The file as the program names it, and where that is here.
    const std::string where = shownAs == path.string() ? std::string() : " (" + path.string() + ")";
    struct stat info { };
    if (::stat(path.c_str(), &info) != 0) {
        const int error = errno;
        cannotOpen(shownAs, (error == ENOENT ? std::string("el archivo no existe") : fileError(error)) + where);
    }
    if (const auto what = notARegularFile(info.st_mode))
        cannotOpen(shownAs, *what + where);
    if (const auto why = notADatabase(path))
        cannotOpen(shownAs, *why + where);
    sqlite3* db = nullptr;
    // A connection is used by one thread only: SQLite need not lock for it.
    const int rc = sqlite3_open_v2(
        path.c_str(), &db, (readOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        const std::string why = db ? sqlite3_errmsg(db) : sqlite3_errstr(rc);
        sqlite3_close_v2(db);
        cannotOpen(shownAs, why);
    }
    // Another program may be writing the file: wait for it a while.
    sqlite3_busy_timeout(db, providerSettings().busyTimeoutMs);
    addTextRules(db);
    if (const auto damage = damaged(db, path)) {
        sqlite3_close_v2(db);
        cannotOpen(shownAs, *damage);
    }
    return db;
}

std::shared_ptr<Backend> openSqliteBackend(const std::string& dataSource)
{
    sqlite3* db = openDatabaseFile(mappedPath(dataSource), dataSource, false);
    return makeSqliteBackend(db, dataSource.substr(dataSource.find_first_not_of(' ')));
}

std::shared_ptr<Backend> openSqliteFileReadOnly(const std::filesystem::path& file)
{
    return makeSqliteBackend(openDatabaseFile(file, file.string(), true), file.string());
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
    FileInTheMaking temporary(path);

    sqlite3* db = nullptr;
    int rc = sqlite3_open_v2(temporary.path().c_str(), &db, SQLITE_OPEN_READWRITE, nullptr);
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
    placeWithoutOverwriting(temporary.path(), path);
    temporary.placed();
}

} // namespace tpv::db
