/*
 * Lays out the files of a new installation: the drive-letter database, the system database with
 * its engine table, the work database, and with demo a business database and the
 * compatible-printer file. layOutFile is the shared wrapper. It resolves a drive-letter path to a
 * real one through db::drivePaths and runs one piece of work on it, turning any failure into a
 * line of the InstallationReport so the next file still goes ahead. layOut builds on it for
 * databases: a missing file is created with all its tables, and an existing one is probed table by
 * table. writeFile builds on it for plain files, writing under a temporary name and placing the
 * result only where no file exists yet.
 */
#include "data/Installation.h"

#include "data/Places.h"
#include "data/PrinterFile.h"
#include "data/Schema.h"
#include "platform/db/Connection.h"
#include "platform/db/DatabaseFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Files.h"
#include "platform/db/Providers.h"

#include <cstdlib>
#include <filesystem>
#include <functional>

namespace tpv::data {
namespace {

/// A table of a new installation: its creation and its first rows.
struct Table {
    // Table name used both to probe an existing database and to list the tables added to it.
    const char* name;
    // Run in order: the CREATE first, then any inserts or column additions, so later statements
    // may depend on earlier ones.
    std::vector<std::string> statements;
};

std::string named(const std::string& windowsPath, const std::filesystem::path& path)
{
    // Gives both forms of the path in one report line, e.g. the drive-letter path followed by the
    // local path in parentheses.
    return windowsPath + " (" + path.string() + ")";
}

/// Lays out one file of a drive-letter path: a path that leads nowhere,
/// or a failure of the work, is reported with why, and the next file goes
/// ahead all the same.
void layOutFile(const std::string& windowsPath, InstallationReport& report,
    const std::function<void(const std::filesystem::path&)>& work)
{
    // located.problem is non-empty when the drive-letter path cannot be mapped; the work is then
    // skipped and only the Windows path is reported.
    const db::DrivePath located = db::drivePaths().locate(windowsPath);
    if (!located.problem.empty()) {
        report.failed.push_back(windowsPath + ": " + located.problem);
        return;
    }
    try {
        // Database errors are reported by their description, and every other standard exception,
        // filesystem errors included, by what(); none escapes, which keeps initInstallation from
        // throwing.
        work(located.path);
    } catch (const db::DbError& e) {
        report.failed.push_back(named(windowsPath, located.path) + ": " + e.description());
    } catch (const std::exception& e) {
        report.failed.push_back(named(windowsPath, located.path) + ": " + e.what());
    }
}

/// Creates a database file with its tables, or gives an existing one the
/// tables it lacks; never touches a table that is there.
void layOut(const std::string& windowsPath, const std::vector<Table>& tables, InstallationReport& report)
{
    layOutFile(windowsPath, report, [&](const std::filesystem::path& path) {
        std::error_code ec;
        // A file that does not exist gets every table's statements in one list, so
        // createDatabaseFile builds the whole database at once. When exists itself fails, ec is
        // set and the branch below reports the error instead of creating.
        if (!std::filesystem::exists(path, ec) && !ec) {
            std::vector<std::string> statements;
            for (const Table& table : tables)
                statements.insert(statements.end(), table.statements.begin(), table.statements.end());
            db::createDatabaseFile(windowsPath, statements);
            report.created.push_back(named(windowsPath, path));
            return;
        }
        if (ec)
            throw std::filesystem::filesystem_error("", path, ec);
        db::Connection connection;
        connection.open(fileConnection(windowsPath));
        std::vector<std::string> added;
        db::Transaction transaction(connection);
        for (const Table& table : tables) {
            try {
                // WHERE 1 = 0 returns no rows, so the query only tests whether the table exists; a
                // present table is left untouched.
                connection.execute(std::string("SELECT * FROM ") + table.name + " WHERE 1 = 0");
                continue;
            } catch (const db::DbError& e) {
                // Only a missing table is handled here; any other error propagates, the
                // transaction is not committed, and the file is reported as failed.
                if (e.number() != db::err::NoSuchTable)
                    throw;
            }
            for (const auto& statement : table.statements)
                connection.execute(statement);
            added.push_back(table.name);
        }
        // All added tables are committed together, so a failure partway adds none of them.
        transaction.commit();
        if (added.empty()) {
            report.kept.push_back(named(windowsPath, path));
            return;
        }
        std::string list;
        for (const auto& name : added)
            list += (list.empty() ? "" : ", ") + name;
        report.completed.push_back(named(windowsPath, path) + ": " + list);
    });
}

/// Writes a text file whole under a name of its own, then puts it in place
/// unless a file is there already.
void writeFile(const std::string& windowsPath, const std::string& contents, InstallationReport& report)
{
    layOutFile(windowsPath, report, [&](const std::filesystem::path& path) {
        std::error_code ec;
        // An existing file is kept whatever it holds, and a failing check is reported rather than
        // taken as absence.
        if (std::filesystem::exists(path, ec) || ec) {
            if (ec)
                throw std::filesystem::filesystem_error("", path, ec);
            report.kept.push_back(named(windowsPath, path));
            return;
        }
        std::filesystem::create_directories(path.parent_path());
        db::FileInTheMaking temporary(path);
        // writeWhole returns an empty string on success and the reason otherwise, which the
        // exception carries into the report.
        if (const std::string why = db::writeWhole(temporary.path(), contents); !why.empty())
            throw std::runtime_error(why);
        // placed() is called only after the move, once the file sits at its final name.
        db::placeWithoutOverwriting(temporary.path(), path);
        temporary.placed();
        report.created.push_back(named(windowsPath, path));
    });
}

// Receipt printers that point-of-sale terminals commonly drive, with the
// connection each model is usually sold with (0 parallel, 1 serial, 2 Ethernet).
const char* const kDemoPrinters = "1|Epson TM-T20II*0\r\n"
                                  "2|Epson TM-T20III*2\r\n"
                                  "3|Epson TM-T70II*2\r\n"
                                  "4|Epson TM-T88IV*1\r\n"
                                  "5|Epson TM-T88V*2\r\n"
                                  "6|Epson TM-T88VI*2\r\n"
                                  "7|Epson TM-U220B*1\r\n"
                                  "8|Epson TM-U220D*0\r\n"
                                  "9|Epson TM-U295*1\r\n"
                                  "10|Epson TM-m30*2\r\n"
                                  "11|Epson TM-L90*0\r\n"
                                  "12|Star TSP143IIIU*0\r\n"
                                  "13|Star TSP143IIILAN*2\r\n"
                                  "14|Star TSP654II*2\r\n"
                                  "15|Star TSP700II*1\r\n"
                                  "16|Star SP742*1\r\n"
                                  "17|Star mC-Print3*2\r\n"
                                  "18|Bixolon SRP-350III*2\r\n"
                                  "19|Bixolon SRP-350plusIII*2\r\n"
                                  "20|Bixolon SRP-275III*1\r\n"
                                  "21|Bixolon SRP-E300*2\r\n"
                                  "22|Citizen CT-S310II*1\r\n"
                                  "23|Citizen CT-S601II*2\r\n"
                                  "24|Citizen CT-E351*2\r\n"
                                  "25|Citizen iDP-3550*0\r\n"
                                  "26|Samsung SRP-350*0\r\n"
                                  "27|Samsung SRP-270*1\r\n"
                                  "28|Posiflex PP-8800*2\r\n"
                                  "29|Posiflex Aura PP-7000*1\r\n"
                                  "30|SNBC BTP-R880NP*2\r\n"
                                  "31|Metapace T-3*1\r\n"
                                  "32|Zebra TTP 2030*1\r\n"
                                  "33|Axiohm A794*1\r\n"
                                  "34|Custom KUBE II*2\r\n"
                                  "35|Sewoo LK-TE202*2\r\n"
                                  "36|Rongta RP80*0\r\n";

} // namespace

InstallationReport initInstallation(bool demo)
{
    InstallationReport report;
    // The single row maps code '4', the value of kDriveLetterCode, to drive C, so letra finds a
    // letter on a fresh installation.
    layOut(kDriveLetterDatabase,
        { { "quorvane",
            { "CREATE TABLE quorvane (cod VARCHAR(10), unidad VARCHAR(1))",
                "INSERT INTO quorvane (cod, unidad) VALUES ('4', 'C')" } } },
        report);
    // ConTipo '0' makes mirar_motor choose the embedded engine, and the catalogo column is there
    // from the start, so its column-adding path is never taken.
    std::vector<Table> system { { "con",
        { "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50), catalogo TEXT(20))",
            "INSERT INTO con (ConTipo, ConServer, catalogo) VALUES ('0', '', '')" } } };
    // The pconfig codes '1', '2', '3' and '5' match the terminals inserted into icierre below, and
    // the values 1, 5, 13 and 21 after them each match a code line of kDemoPrinters.
    if (demo) {
        // The demo's terminals, configured as start-up would create their
        // table: a printer of the demo catalogue each, on a network printer
        // on this machine, the remote-ordering one with a send profile.
        system.push_back({ "pconfig",
            { kCreatePconfig, kAddAgruparcargos, kAddIdperfil,
                "INSERT INTO pconfig VALUES ('1', 1, '127.0.0.1:9100', '1', NULL, -1, 0, '0', -1, 0, -1, 0), "
                "('2', 5, '127.0.0.1:9101', '1', NULL, -1, -1, '0', -1, 0, -1, 0), "
                "('3', 13, '127.0.0.1:9102', '0', NULL, 0, 0, '1', 0, 0, -1, 0), "
                "('5', 21, '127.0.0.1:9103', '0', NULL, 0, -1, '0', -1, -1, -1, 1)" } });
    }
    layOut(programDatabase(kSystemDatabase), system, report);
    // The compatible-printers window keeps its work table here; "vacio" is
    // what it shows before its first list.
    layOut(kWorkDatabase, { { "vacio", { "CREATE TABLE vacio (wcodigo INT)" } } }, report);
    // Without demo, the business database and printer file are left for the installation to
    // supply.
    if (!demo)
        return report;

    layOut(programDatabase(kBusinessDatabase),
        { { "icierre",
              { "CREATE TABLE icierre (cierreCod VARCHAR(2), Nomtpv VARCHAR(40), telecomanda BIT)",
                  "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('1', 'Barra', 0)",
                  "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('2', 'Comedor', 0)",
                  "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('3', 'Terraza', 0)",
                  "INSERT INTO icierre (cierreCod, Nomtpv, telecomanda) VALUES ('5', 'PDA camareros', -1)" } },
            { "PerfilEnvio",
                { "CREATE TABLE PerfilEnvio (idperfil INT, Descripcion VARCHAR(50))",
                    "INSERT INTO PerfilEnvio (idperfil, Descripcion) VALUES (1, 'Cocina')",
                    "INSERT INTO PerfilEnvio (idperfil, Descripcion) VALUES (2, 'Barra y cocina')",
                    "INSERT INTO PerfilEnvio (idperfil, Descripcion) VALUES (12, 'Postres')" } } },
        report);
    // The printer file follows the same keep-if-present rule as the databases.
    writeFile(kPrinterFile, kDemoPrinters, report);
    return report;
}

} // namespace tpv::data
