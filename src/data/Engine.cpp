/*
 * Builds the connection strings of the system, drive-letter, business and SQL Server databases and
 * opens them on the AppContext connections. mirar_motor reads the engine row of con through
 * cnMotor and fills motorSQL, servidorSQL and catalogoSQL. abrirAdo then reads the network drive
 * letter and, from those fields, opens cnDatos on either an Access file or a SQL Server catalogue,
 * together with cnSistema. probar_conectar, saveEngine and openAccessBusiness test, store and
 * switch the engine setting later. openSystemDatabase opens the system database alone, without
 * reading con.
 */
#include "data/Engine.h"

#include "data/Records.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Text.h"

namespace tpv::data {

using db::DbError;
using db::LockType;
namespace err = db::err;

// Takes a database name rather than a path: programDatabase resolves it into the program folder
// before fileConnection wraps it.
std::string rutac(const std::string& BD)
{
    // One blank after "Data Source=", as the system has always written it.
    return fileConnection(" " + programDatabase(BD));
}

std::string ruta(const std::string& unidad_red, const std::string& BD)
{
    // The path is built by plain joining, so with unidad_red "C" and BD "X" it reads "C:" followed
    // by kProgramFolder and "X.MDB"; any separators must therefore come from kProgramFolder
    // itself.
    return fileConnection(unidad_red + ":" + kProgramFolder + BD + ".MDB");
}

std::string rutasql(const std::string& n_server, const std::string& catalog)
{
    // Server and catalogue are inserted as they stand, which is why abrirAdo and probar_conectar
    // pass them through sqlNamesArePlain before opening a string built here.
    return "Provider=SQLNCLI;Server=" + n_server + ";Database=" + catalog + ";Uid=quorvane; Pwd=" + kSqlPassword + ";";
}

std::string letra(const std::string& unidad)
{
    // Each call opens its own connection to the drive-letter database, separate from the
    // context's, and the letter comes from the row the recordset is on after opening.
    db::Connection connection;
    connection.open(fileConnection(kDriveLetterDatabase));
    db::Recordset rs;
    rs.open("SELECT * FROM quorvane WHERE cod = '" + unidad + "'", connection);
    return rs.field("unidad").toText();
}

bool sqlNamesArePlain(const std::string& server, const std::string& catalog)
{
    return db::isPlainValue(server) && db::isPlainValue(catalog);
}

EngineReading mirar_motor(AppContext& context)
{
    EngineReading reading;
    try {
        // cadenaMotor is stored before the open, so the context keeps the string even when the
        // open throws.
        context.cadenaMotor = rutac(kSystemDatabase);
        context.cnMotor.open(context.cadenaMotor);
        db::Recordset rsMotor;
        rsMotor.open("SELECT * FROM con", context.cnMotor);
        // An empty con leaves motorSQL, servidorSQL and catalogoSQL as they were before the call.
        if (rsMotor.eof()) {
            reading.result = EngineReading::Result::NoRow;
            return reading;
        }
        const db::Value tipo = rsMotor.field("ConTipo");
        // conTipo stays empty for a null ConTipo, while the choice below still goes by
        // tipo.toNumber().
        if (!tipo.isNull())
            reading.conTipo = tipo.toText();
        // Code 0 is the embedded engine; any other code, such as the 1, 2 or 8 of kEngineEntries,
        // means SQL Server, and only then are ConServer and catalogo read.
        if (tipo.toNumber() == 0) {
            context.motorSQL = false;
        } else {
            context.motorSQL = true;
            context.servidorSQL = textOf(rsMotor.field("ConServer"));
            context.catalogoSQL = textOf(rsMotor.field("catalogo"));
        }
        reading.result = EngineReading::Result::Read;
    } catch (const DbError& e) {
        // ItemNotFound is read as a missing catalogo column. Any other error returns Failed, with
        // whatever context fields were set before it left in place.
        if (e.number() != err::ItemNotFound) {
            reading.result = EngineReading::Result::Failed;
            return reading;
        }
        // An engine table from before the catalogue column: add it, and the
        // program ends so that the next start reads it. An error here goes
        // to the caller.
        db::Transaction upgrade(context.cnMotor);
        context.cnMotor.execute("ALTER TABLE con ADD COLUMN catalogo TEXT(20)");
        // Every existing row gets the default catalogue, so the next start finds a value there.
        context.cnMotor.execute("UPDATE con SET catalogo = 'QRVN001'");
        upgrade.commit();
        context.cnMotor.close();
        reading.result = EngineReading::Result::CatalogoAdded;
    }
    return reading;
}

OpenResult abrirAdo(AppContext& context)
{
    OpenResult result;
    try {
        // mirar_motor catches its own database errors, so only its upgrade path can throw into the
        // catch below.
        result.engine = mirar_motor(context);
        if (result.engine.result == EngineReading::Result::NoRow) {
            result.outcome = OpenOutcome::NoEngine;
            return result;
        }
        if (result.engine.result == EngineReading::Result::CatalogoAdded) {
            result.outcome = OpenOutcome::CatalogoAdded;
            return result;
        }
        context.unidad_red = letra(kDriveLetterCode);
        context.cadenaSistema = rutac(kSystemDatabase);
        context.cadenaDatos = context.motorSQL ? rutasql(context.servidorSQL, context.catalogoSQL)
                                               : ruta(context.unidad_red, kBusinessDatabase);
        context.cnSistema.open(context.cadenaSistema);
        // The check comes after the strings are built but before cnDatos is opened, and it throws
        // CannotOpen so the catch reports it like any other open failure.
        if (context.motorSQL && !sqlNamesArePlain(context.servidorSQL, context.catalogoSQL))
            throw DbError(err::CannotOpen,
                "El servidor o el catálogo guardados contienen un carácter que no puede ir en una cadena de conexión.");
        context.cnDatos.open(context.cadenaDatos);
        result.outcome = OpenOutcome::Opened;
    } catch (const DbError& e) {
        // detail is filled for every error, whichever outcome is then chosen.
        result.detail = "Error " + std::to_string(e.number()) + ": " + e.description();
        if (e.number() == err::CannotOpen)
            result.outcome = OpenOutcome::CannotOpen;
        else if (e.number() == err::LoginRefused)
            result.outcome = OpenOutcome::LoginRefused;
        else
            result.outcome = OpenOutcome::Stopped;
    }
    return result;
}

void openSystemDatabase(AppContext& context)
{
    context.cadenaMotor = rutac(kSystemDatabase);
    // Both connections share one string, so cnMotor and cnSistema point at the same system
    // database.
    context.cadenaSistema = context.cadenaMotor;
    context.cnMotor.open(context.cadenaMotor);
    context.cnSistema.open(context.cadenaSistema);
}

TestResult probar_conectar(AppContext& context, const std::string& server, const std::string& catalog)
{
    try {
        context.unidad_red = letra(kDriveLetterCode);
        context.cadenaDatos = rutasql(server, catalog);
        // cnDatos is closed before the names are checked, so a Failed result still leaves the
        // earlier data connection closed.
        if (context.cnDatos.isOpen())
            context.cnDatos.close();
        // Names that would step out of their keys are never sent anywhere.
        if (!sqlNamesArePlain(server, catalog))
            return TestResult::Failed;
        context.cnDatos.open(context.cadenaDatos);
        return TestResult::Connected;
    } catch (const DbError& e) {
        // Errors from letra land here too and become Failed unless they are a refused login.
        return e.number() == err::LoginRefused ? TestResult::LoginRefused : TestResult::Failed;
    }
}

std::string engineUpdate(const std::string& engineCode, const std::string& server, const std::string& catalog)
{
    const auto text = [](const std::string& value) { return db::quoteText(value, '\''); };
    // No WHERE clause, so every row of con is overwritten with the same three values.
    return "UPDATE con SET ConTipo = " + text(engineCode) + ",ConServer=" + text(server) + ",catalogo=" + text(catalog);
}

void saveEngine(
    AppContext& context, const std::string& engineCode, const std::string& server, const std::string& catalog)
{
    const std::string update = engineUpdate(engineCode, server, catalog);
    // commit is reached only when execute returns without throwing.
    db::Transaction transaction(context.cnMotor);
    context.cnMotor.execute(update);
    transaction.commit();
}

void openAccessBusiness(AppContext& context)
{
    // The drive letter is re-read on every call, so a changed letter yields a new string and
    // forces a reconnect.
    context.unidad_red = letra(kDriveLetterCode);
    const std::string cadena = ruta(context.unidad_red, kBusinessDatabase);
    // An open connection on the same file is kept as is rather than reopened.
    if (context.cnDatos.isOpen() && context.cadenaDatos == cadena)
        return;
    if (context.cnDatos.isOpen())
        context.cnDatos.close();
    context.cadenaDatos = cadena;
    context.cnDatos.open(context.cadenaDatos);
}

} // namespace tpv::data
