/*
 * Keeps timestamped copies of the system database in the backup folder and restores them. Copy
 * names encode the UTC time and a two-digit sequence; backupStamp parses them back so copiesIn can
 * list and order the folder, and makeBackup takes the first free name, copies the database and
 * then prunes old copies. guardWrites hooks both system connections so the run's first write makes
 * one copy, recorded in AppContext::runBackup, which backupBefore also fills when it makes the
 * first copy. A restore goes through planRestore and then restoreBackup, and each reads the copy
 * with an integrity check before anything is compared or replaced.
 */
#include "data/Backups.h"

#include "data/Places.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/db/Text.h"
#include "platform/trace/Trace.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace tpv::data {
namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::system_clock;

/// A copy left half-made by a program that was killed while making it is
/// removed once it is this old: by then no program is still making it.
constexpr auto kStaleTemporary = std::chrono::hours(1);

/// How a copy's name begins and ends: "QRVNSYS-", ".MDB".
std::string namePrefix()
{
    return std::string(kSystemDatabase) + "-";
}
constexpr std::string_view kNameEnding = ".MDB";

// Accepts only ASCII digits, at least one of them; an empty view is rejected.
bool digits(std::string_view text)
{
    return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// Expects text already passed by digits(): for "07" the loop gives 0, then 7. Fields are at most
// four digits long, so the result cannot overflow.
int number(std::string_view text)
{
    int n = 0;
    for (char c : text)
        n = n * 10 + (c - '0');
    return n;
}

/// The copies in a folder by name, newest first; other files are not ours.
std::vector<std::pair<BackupStamp, fs::path>> copiesIn(const fs::path& folder)
{
    std::vector<std::pair<BackupStamp, fs::path>> copies;
    std::error_code ec;
    // Any error opening or advancing the folder ends the loop quietly and keeps the copies found
    // so far; a missing folder gives an empty list.
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        if (!it->is_regular_file(ec))
            continue;
        // Files whose names do not parse as copy names are left out, and that includes the
        // dot-prefixed temporaries.
        if (const auto stamp = backupStamp(it->path().filename().string()))
            copies.emplace_back(*stamp, it->path());
    }
    // Newest time first; within one second the higher sequence comes first, since makeBackup hands
    // out sequences upward.
    std::sort(copies.begin(), copies.end(), [](const auto& a, const auto& b) {
        if (a.first.made != b.first.made)
            return a.first.made > b.first.made;
        return a.first.sequence > b.first.sequence;
    });
    return copies;
}

/// Keeps the newest kBackupsKept copies (and those named), and removes the
/// half-made copies of programs killed long ago.
void prune(const fs::path& folder, const fs::path& made, const fs::path& keep)
{
    const auto copies = copiesIn(folder);
    std::error_code ec;
    // copies is sorted newest first, so the entries from index kBackupsKept on are the older ones
    // that may be removed.
    for (std::size_t i = kBackupsKept; i < copies.size(); ++i) {
        const fs::path& file = copies[i].second;
        // The copy just made and the one named by keep survive even when old. equivalent compares
        // the files themselves, so a differently spelled path to keep still matches, and an error
        // there counts as not equal.
        if (file == made || (!keep.empty() && fs::equivalent(file, keep, ec)))
            continue;
        // Failures are only traced, so pruning never makes the backup fail.
        if (fs::remove(file, ec))
            trace::note("Quitada la copia antigua " + file.string());
        else if (ec)
            trace::note("No se ha podido quitar la copia antigua " + file.string() + ": " + ec.message());
    }
    // Files named with a dot before the copy prefix count as half-made copies; those last written
    // more than kStaleTemporary ago are removed, and younger ones are left alone.
    const std::string temporary = "." + namePrefix();
    const auto now = fs::file_time_type::clock::now();
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        std::error_code timeError;
        const auto written = it->last_write_time(timeError);
        // A file whose write time cannot be read is left in place, and errors while removing are
        // ignored.
        if (name.rfind(temporary, 0) == 0 && !timeError && now - written > kStaleTemporary)
            fs::remove(it->path(), timeError);
    }
}

BackupReading readCopy(const fs::path& file, bool checkWhole)
{
    BackupReading reading;
    try {
        db::Connection copy;
        copy.openReadOnly(file);
        // Only a full check runs the integrity test; the first problem found, shortened, becomes
        // the reason.
        if (checkWhole) {
            const auto problems = copy.integrityProblems();
            if (!problems.empty()) {
                reading.problem = "la copia está dañada: " + db::excerpt(problems.front());
                return reading;
            }
        }
        ConfigurationRows rows = readConfiguration(copy);
        // A file with no engine rows is not taken as a system database, whatever else it holds.
        if (rows.tables[kEngineTable].empty()) {
            reading.problem
                = "no es una base de datos del sistema: no tiene el motor de datos (tabla con con una fila)";
            return reading;
        }
        reading.rows = std::move(rows);
    } catch (const db::DbError& e) {
        reading.problem = e.description();
    }
    return reading;
}

[[noreturn]] void refused(const fs::path& file, const std::string& why)
{
    // Always throws, so callers go on as if the copy could be read.
    throw db::DbError(db::err::CannotOpen, "No se puede reponer la copia '" + file.string() + "': " + why);
}

} // namespace

fs::path backupFolder()
{
    // A problem reaching the folder is an error here, so every function that needs the folder
    // throws DbError before it touches a file.
    const db::DrivePath located = db::drivePaths().locate(kBackupFolder);
    if (!located.problem.empty())
        throw db::DbError(db::err::CannotOpen,
            std::string("No se llega a la carpeta de copias ") + kBackupFolder + ": " + located.problem);
    return located.path;
}

std::string backupName(Clock::time_point made, int sequence)
{
    // Names use UTC, so a copy's time does not depend on the machine's zone or its summer-time
    // changes.
    const std::time_t seconds = Clock::to_time_t(made);
    std::tm utc {};
    gmtime_r(&seconds, &utc);
    char stamp[32];
    std::strftime(stamp, sizeof stamp, "%Y%m%d-%H%M%SZ", &utc);
    char number[8];
    // Only two digits fit in the name: sequence 7 gives "-07", and makeBackup stays below 100.
    std::snprintf(number, sizeof number, "-%02d", sequence % 100);
    return namePrefix() + stamp + number + std::string(kNameEnding);
}

std::optional<BackupStamp> backupStamp(const std::string& name)
{
    // QRVNSYS-YYYYMMDD-HHMMSSZ-NN.MDB, the letters in any case.
    const std::string prefix = namePrefix();
    // Fixed length: an 8-digit date, a dash, a 6-digit time, the Z, "-NN", then the ending.
    const std::size_t length = prefix.size() + 8 + 1 + 6 + 1 + 3 + kNameEnding.size();
    if (name.size() != length || !db::equalsIgnoringCase(std::string_view(name).substr(0, prefix.size()), prefix)
        || !db::equalsIgnoringCase(std::string_view(name).substr(name.size() - kNameEnding.size()), kNameEnding))
        return std::nullopt;
    const std::string_view rest = std::string_view(name).substr(prefix.size());
    // Within rest, the date starts at 0, its dash is at 8, the time starts at 9, the Z is at 15,
    // the dash at 16 and the sequence at 17.
    const std::string_view date = rest.substr(0, 8), time = rest.substr(9, 6), sequence = rest.substr(17, 2);
    if (!digits(date) || rest[8] != '-' || !digits(time) || (rest[15] != 'Z' && rest[15] != 'z') || rest[16] != '-'
        || !digits(sequence))
        return std::nullopt;
    std::tm utc {};
    utc.tm_year = number(date.substr(0, 4)) - 1900;
    utc.tm_mon = number(date.substr(4, 2)) - 1;
    utc.tm_mday = number(date.substr(6, 2));
    utc.tm_hour = number(time.substr(0, 2));
    utc.tm_min = number(time.substr(2, 2));
    utc.tm_sec = number(time.substr(4, 2));
    // Rejects fields out of range; seconds up to 60 allow a leap second, which timegm carries into
    // the next minute.
    if (utc.tm_mon > 11 || utc.tm_mday < 1 || utc.tm_mday > 31 || utc.tm_hour > 23 || utc.tm_min > 59
        || utc.tm_sec > 60)
        return std::nullopt;
    // timegm reads the fields as UTC, matching gmtime_r in backupName, so a name parses back to
    // the second it was made from.
    return BackupStamp { Clock::from_time_t(timegm(&utc)), number(sequence) };
}

std::vector<BackupFile> listBackups()
{
    std::vector<BackupFile> list;
    // Newest first, in the order copiesIn gives.
    for (const auto& [stamp, file] : copiesIn(backupFolder())) {
        BackupFile entry;
        entry.file = file;
        entry.made = stamp.made;
        std::error_code ec;
        // An error reading the size is not thrown.
        entry.size = fs::file_size(file, ec);
        // Read without the integrity check, which planRestore runs once a copy is chosen; a copy
        // that cannot be read keeps its problem and gets no holdings.
        BackupReading reading = readCopy(file, false);
        if (reading.rows) {
            const ConfigurationRows& rows = *reading.rows;
            entry.holds = Holdings { rowCount(rows, kPrinterTable), rowCount(rows, kTerminalTable),
                rowCount(rows, kScaleTable) };
        } else {
            entry.problem = reading.problem;
        }
        list.push_back(std::move(entry));
    }
    return list;
}

fs::path makeBackup(db::Connection& cnSistema, const fs::path& keep)
{
    const fs::path folder = backupFolder();
    const auto now = Clock::now();
    // Every try uses the same now, so up to 100 copies can share one second; names already in the
    // folder are skipped.
    for (int sequence = 0; sequence < 100; ++sequence) {
        const fs::path file = folder / backupName(now, sequence);
        std::error_code ec;
        if (fs::exists(file, ec))
            continue;
        try {
            cnSistema.backupTo(file);
        } catch (const db::DbError&) {
            // Another program made a copy under this name meanwhile.
            if (fs::exists(file, ec))
                continue;
            // Any other failure of the copy passes on unchanged, and nothing is pruned.
            throw;
        }
        // Pruning follows only a successful copy; the new file is protected by its path and keep
        // by identity.
        prune(folder, file, keep);
        return file;
    }
    // Reached when all 100 sequences of this second are taken.
    throw db::DbError(
        db::err::CannotOpen, "Ya hay cien copias de seguridad de este mismo segundo en " + folder.string());
}

void guardWrites(AppContext& context)
{
    // Runs before each write on either connection but copies only while runBackup is empty, so
    // this hook makes at most one copy per run once a copy succeeds.
    const auto beforeWrite = [&context] {
        if (!context.runBackup.empty())
            return;
        // Either connection reaches the system database; the one for the
        // records is open whenever the screens can write.
        db::Connection& source = context.cnSistema.isOpen() ? context.cnSistema : context.cnMotor;
        try {
            context.runBackup = makeBackup(source);
        } catch (const db::DbError& e) {
            // The error keeps its number and gains text saying the change was not saved; runBackup
            // stays empty, so the next write tries again.
            throw db::DbError(e.number(),
                std::string("No se ha guardado el cambio: antes del primer cambio, la aplicación copia la base de "
                            "datos del sistema en ")
                    + kBackupFolder + ", y la copia no se ha podido hacer. " + e.description());
        }
    };
    // The same lambda goes to both connections; they share context.runBackup, so a write through
    // either one marks the run as backed up.
    context.cnSistema.setBeforeWrite(beforeWrite);
    context.cnMotor.setBeforeWrite(beforeWrite);
}

BackupReading readBackup(const fs::path& file)
{
    // Always runs the integrity check, unlike the listing.
    return readCopy(file, true);
}

RestorePlan planRestore(AppContext& context, const fs::path& file)
{
    BackupReading reading = readBackup(file);
    // A copy that cannot be read or is damaged stops planning with a DbError that names the file.
    if (!reading.rows)
        refused(file, reading.problem);
    RestorePlan plan { file, std::move(*reading.rows), {} };
    // Compares what the database holds now with the copy's rows, so the changes describe what
    // restoring would do.
    plan.changes = compareConfigurations(readConfiguration(context.cnSistema), plan.rows);
    return plan;
}

fs::path backupBefore(AppContext& context, const std::string& notDone, const fs::path& keep)
{
    fs::path made;
    try {
        // notDone heads the wrapped error, so the message says which action did not happen.
        made = makeBackup(context.cnSistema, keep);
    } catch (const db::DbError& e) {
        throw db::DbError(e.number(),
            notDone
                + ": antes, la aplicación copia la base de datos del sistema tal como está, y esa copia no se ha "
                  "podido hacer. "
                + e.description());
    }
    // The first copy of the run, however it was made, stands as runBackup, so the write hook makes
    // no second one.
    if (context.runBackup.empty())
        context.runBackup = made;
    return made;
}

fs::path restoreBackup(AppContext& context, const RestorePlan& plan)
{
    // Read again: the file may have changed since it was chosen.
    const BackupReading reading = readBackup(plan.file);
    // A copy that no longer reads whole is refused before any backup is made.
    if (!reading.rows)
        refused(plan.file, reading.problem);
    // plan.file is passed as keep: the new backup may push the chosen copy past kBackupsKept, and
    // pruning must not remove it before it is restored from.
    const fs::path made = backupBefore(context, "No se ha repuesto la copia", plan.file);
    // The database is replaced only after the backup exists; if backupBefore throws, the database
    // is left as it was.
    context.cnSistema.restoreFrom(plan.file);
    return made;
}

bool changesEngine(const std::vector<TableChanges>& changes)
{
    // The size check keeps a shorter changes vector from being indexed past its end; the result is
    // true only when the engine table has some change.
    return changes.size() > kEngineTable && !changes[kEngineTable].none();
}

} // namespace tpv::data
