#pragma once

#include "data/AppContext.h"
#include "data/Places.h"

#include <optional>
#include <string>

namespace tpv::data {

/// The entries of the engine list; the first character is the code stored
/// in con.
inline constexpr const char* kEngineEntries[] = { "0 - Access", "1 - SQL 2000", "2 - SQL 2005", "8 - SQL 2008" };

/// The code of the drive-letter row that names the network drive.
inline constexpr const char* kDriveLetterCode = "4";

/// Connection string of a database in C:\quorvane\tpv\ (the system database).
std::string rutac(const std::string& BD);
/// Connection string of a database file on the network drive unidad_red.
std::string ruta(const std::string& unidad_red, const std::string& BD);
/// Connection string of a SQL Server catalogue, with the fixed login.
std::string rutasql(const std::string& n_server, const std::string& catalog);

/// The drive letter stored for a code in the drive-letter database. With no
/// row for the code, reading the field fails (DbError 3021).
std::string letra(const std::string& unidad);

/// What mirar_motor read from the engine table con.
struct EngineReading {
    enum class Result {
        Read, // the first row was read into the window state
        NoRow, // con is empty
        CatalogoAdded, // a SQL engine without column catalogo: column added, the program must end
        Failed, // any other error: stopped where it failed
    };
    Result result = Result::Failed;
    std::optional<std::string> conTipo; // the stored engine code, once read
};

/// Opens cnMotor and reads the engine setting of con into the context.
EngineReading mirar_motor(AppContext& context);

/// How the opening of the databases at start ended.
enum class OpenOutcome {
    Opened, // cnSistema and cnDatos are open
    NoEngine, // con has no row
    CatalogoAdded, // con was upgraded; the program must end
    CannotOpen, // a database could not be opened (file missing, server unreachable)
    LoginRefused, // SQL Server refused the login
    Stopped, // any other error: what was not done stays undone
};

struct OpenResult {
    OpenOutcome outcome = OpenOutcome::Stopped;
    EngineReading engine;
    std::string detail; // the error that stopped the opening, for the trace and --check
};

/// The whole opening sequence of start-up: engine setting, drive letter,
/// connection strings, cnSistema and cnDatos.
OpenResult abrirAdo(AppContext& context);

/// Opens the system database alone, on cnMotor and cnSistema, without
/// reading the engine setting or opening the business database: what the
/// runs on the system database as a whole need (its backups, a restore, an
/// export or import), so that they work while the business database or its
/// server cannot be reached, or con has no row. DbError when it cannot be
/// opened.
void openSystemDatabase(AppContext& context);

/// The fixed SQL Server login's password; it also opens the access gate.
inline constexpr const char* kSqlPassword = "PLUD6";

/// Whether a server and a catalogue can stand in the SQL Server connection
/// string as they are (no ";", "=", braces or control characters).
bool sqlNamesArePlain(const std::string& server, const std::string& catalog);

enum class TestResult { Connected, Failed, LoginRefused };

/// The connection test: re-reads the drive letter, then replaces cnDatos
/// by a connection to the catalogue on the server.
TestResult probar_conectar(AppContext& context, const std::string& server, const std::string& catalog);

/// The statement that stores the engine settings in every row of con.
/// Quotes inside the texts are doubled, so that what is stored is exactly
/// what was typed.
std::string engineUpdate(const std::string& engineCode, const std::string& server, const std::string& catalog);

/// Stores the engine settings in every row of con, in one transaction.
void saveEngine(
    AppContext& context, const std::string& engineCode, const std::string& server, const std::string& catalog);

/// Makes cnDatos the business database file on the network drive, as the
/// embedded engine wants it, unless it already is and is open.
void openAccessBusiness(AppContext& context);

} // namespace tpv::data
