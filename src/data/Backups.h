#pragma once

#include "data/AppContext.h"
#include "data/ConfigurationRows.h"

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tpv::data {

/// Copies of the system database, kept in the backup folder
/// (C:\quorvane\tpv\copias\, Places.h): one before the first write of each
/// run, one before each restore, the newest kBackupsKept of them.

inline constexpr std::size_t kBackupsKept = 20;

/// The backup folder here, under the drive root. DbError when the way to
/// it cannot be followed.
std::filesystem::path backupFolder();

/// The name of a copy made at a time: "QRVNSYS-20250114-093015Z-00.MDB",
/// the date and time in UTC, then a number for copies made in the same
/// second. Names sort as the copies were made.
std::string backupName(std::chrono::system_clock::time_point made, int sequence);

/// When a copy of a name was made, and its number in that second; nothing
/// for a name that is not one of a copy.
struct BackupStamp {
    std::chrono::system_clock::time_point made;
    int sequence = 0;
};
std::optional<BackupStamp> backupStamp(const std::string& name);

/// How many printers, terminals and scales a copy holds (rows of printer,
/// pconfig and bascula, one a code).
struct Holdings {
    std::size_t printers = 0;
    std::size_t terminals = 0;
    std::size_t scales = 0;
};

struct BackupFile {
    std::filesystem::path file;
    std::chrono::system_clock::time_point made;
    std::uintmax_t size = 0; // in bytes
    std::optional<Holdings> holds; // when it reads as a system database
    std::string problem; // why it does not, otherwise empty
};

/// The copies in the backup folder, newest first. A copy that cannot be
/// read is listed with its problem.
std::vector<BackupFile> listBackups();

/// Copies the system database now into the backup folder, then removes the
/// oldest copies past kBackupsKept (never keep, a copy about to be
/// restored). Returns the copy. DbError, in the operator's words, when it
/// cannot be made: nothing is lost then.
std::filesystem::path makeBackup(db::Connection& cnSistema, const std::filesystem::path& keep = {});

/// Copies the system database as it is now, before a change of the whole
/// configuration (a restore, an import), whatever the run copied before:
/// the copy is of the moment just before. The run's other writes need no
/// copy of their own after it. DbError when it cannot be made, beginning
/// with notDone ("No se ha importado la configuración").
std::filesystem::path backupBefore(
    AppContext& context, const std::string& notDone, const std::filesystem::path& keep = {});

/// Makes every transaction on the system database's connections of the run
/// wait for a copy of it, made once, before the run's first write; a copy
/// that cannot be made stops the write with why (DbError). Installed once
/// start-up has finished: its own steps are not the operator's writes.
void guardWrites(AppContext& context);

/// A database file read as a copy of the system database: its rows, or
/// why it cannot be one (not a database, damaged, or no table con with a
/// row).
struct BackupReading {
    std::optional<ConfigurationRows> rows;
    std::string problem;
};
BackupReading readBackup(const std::filesystem::path& file);

/// What restoring a copy would do: its rows, and what would change from
/// those of the system database now.
struct RestorePlan {
    std::filesystem::path file;
    ConfigurationRows rows;
    std::vector<TableChanges> changes;
};

/// The plan of a restore; DbError with why when the copy is refused.
RestorePlan planRestore(AppContext& context, const std::filesystem::path& file);

/// Restores a copy: checked again, the system database copied as it is now
/// (always, whatever the run made before), then replaced whole in one
/// transaction. Returns the copy of the database as it was.
std::filesystem::path restoreBackup(AppContext& context, const RestorePlan& plan);

/// Whether a change of the engine table is among the changes: the run's
/// connections were opened for the old setting.
bool changesEngine(const std::vector<TableChanges>& changes);

} // namespace tpv::data
