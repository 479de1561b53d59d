#include "platform/db/backend/SqliteCopies.h"

#include "platform/db/DbError.h"
#include "platform/db/Files.h"
#include "platform/db/Providers.h"
#include "platform/db/backend/SqliteBackend.h"
#include "platform/db/backend/SqliteErrors.h"
#include "platform/db/backend/SqliteStatement.h"

#include <chrono>
#include <fcntl.h>
#include <sqlite3.h>
#include <unistd.h>

namespace tpv::db::sqlite {
namespace {

/// A handle closed with the object.
struct Handle {
    sqlite3* db = nullptr;
    ~Handle() { sqlite3_close_v2(db); }
};

/// Every page of one database into another in a single step, so that the
/// destination changes in one write transaction: a program killed half-way
/// leaves a journal that the next opening undoes. A database held by
/// another writer is waited for as long as any statement waits.
void runBackup(sqlite3* to, sqlite3* from)
{
    sqlite3_backup* backup = sqlite3_backup_init(to, "main", from, "main");
    if (!backup)
        raise(to, sqlite3_extended_errcode(to));
    const auto deadline
        = std::chrono::steady_clock::now() + std::chrono::milliseconds(providerSettings().busyTimeoutMs);
    int rc = SQLITE_OK;
    for (;;) {
        rc = sqlite3_backup_step(backup, -1);
        if ((rc != SQLITE_BUSY && rc != SQLITE_LOCKED) || std::chrono::steady_clock::now() >= deadline)
            break;
        sqlite3_sleep(10);
    }
    // Unfinished, the destination's transaction is rolled back here.
    const int finished = sqlite3_backup_finish(backup);
    if (rc != SQLITE_DONE)
        raise(to, rc);
    if (finished != SQLITE_OK)
        raise(to, finished);
}

/// The rename of a file into a folder is on disk once the folder is.
void syncFolder(const std::filesystem::path& folder)
{
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

std::vector<std::string> integrityProblems(sqlite3* db)
{
    Statement check(db, "PRAGMA integrity_check");
    std::vector<std::string> problems;
    while (check.step()) {
        const auto* line = reinterpret_cast<const char*>(sqlite3_column_text(check.get(), 0));
        if (line && std::string_view(line) != "ok")
            problems.emplace_back(line);
    }
    return problems;
}

void copyDatabase(sqlite3* from, const std::filesystem::path& to)
{
    std::error_code ec;
    std::filesystem::create_directories(to.parent_path(), ec);
    if (ec)
        cannotCreate(to, writeError(ec.value()));
    if (std::filesystem::exists(to, ec) || ec)
        cannotCreate(to, ec ? writeError(ec.value()) : "el archivo ya existe");

    FileInTheMaking temporary(to);

    {
        Handle copy;
        const int rc
            = sqlite3_open_v2(temporary.path().c_str(), &copy.db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_NOMUTEX, nullptr);
        if (rc != SQLITE_OK)
            cannotCreate(to, copy.db ? sqlite3_errmsg(copy.db) : sqlite3_errstr(rc));
        sqlite3_busy_timeout(copy.db, providerSettings().busyTimeoutMs);
        try {
            runBackup(copy.db, from);
        } catch (const DbError& e) {
            cannotCreate(to, e.description());
        }
        if (sqlite3_close(copy.db) != SQLITE_OK)
            cannotCreate(to, sqlite3_errmsg(copy.db));
        copy.db = nullptr;
    }
    // Read back as the next program to open it would, before it gets its name.
    {
        Handle check { openDatabaseFile(temporary.path(), to.string(), true) };
        const auto problems = integrityProblems(check.db);
        if (!problems.empty())
            cannotCreate(to, "la copia no ha salido entera: " + problems.front());
    }
    placeWithoutOverwriting(temporary.path(), to);
    temporary.placed();
    syncFolder(to.parent_path());
}

void replaceDatabase(sqlite3* db, const std::filesystem::path& from)
{
    std::error_code ec;
    const char* own = sqlite3_db_filename(db, "main");
    if (own && *own && std::filesystem::equivalent(own, from, ec))
        throw DbError(err::CannotOpen, "'" + from.string() + "' es la misma base de datos que se quiere reponer");
    Handle source { openDatabaseFile(from, from.string(), true) };
    runBackup(db, source.db);
}

} // namespace tpv::db::sqlite
