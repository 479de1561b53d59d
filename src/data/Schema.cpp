#include "data/Schema.h"

#include "data/PrinterFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"

#include <fstream>
#include <sstream>

namespace tpv::data {

using db::CursorType;
using db::DbError;
using db::LockType;
namespace err = db::err;

namespace {

/// Opens a probe statement and closes it again. Returns the error number
/// (0 when the probe succeeded).
long probe(db::Recordset& rs, db::Connection& cn, const std::string& statement, LockType lock)
{
    try {
        rs.open(statement, cn, CursorType::Dynamic, lock);
        rs.close();
        return 0;
    } catch (const DbError& e) {
        if (rs.isOpen())
            rs.close();
        return e.number();
    }
}

/// Runs the probe again after the repair; now it must pass, and an error
/// goes up to start-up.
void probeAgain(db::Recordset& rs, db::Connection& cn, const std::string& statement, LockType lock)
{
    rs.open(statement, cn, CursorType::Dynamic, lock);
    rs.close();
}

} // namespace

void comprobar_catalogo(WindowState& state, SchemaReport& report)
{
    const std::string statement = "SELECT * FROM con where catalogo = '1'";
    if (probe(state.rsMotor, state.cnMotor, statement, LockType::ReadOnly) != err::NoSuchColumn)
        return;
    db::Transaction upgrade(state.cnMotor);
    state.cnMotor.execute("ALTER TABLE con ADD COLUMN catalogo TEXT(20)");
    if (state.motorSQL)
        state.cnMotor.execute("UPDATE con SET catalogo = 'QRVN001'");
    else
        state.cnMotor.execute("UPDATE con SET catalogo = ''");
    upgrade.commit();
    probeAgain(state.rsMotor, state.cnMotor, statement, LockType::ReadOnly);
    report.changes.push_back("Añadida a con la columna catalogo");
}

PrinterImport cargar_impresoras_inf(WindowState& state)
{
    PrinterImport result;
    const auto path = db::drivePaths().resolve(kPrinterFilePath);
    std::ifstream file;
    if (path)
        file.open(*path, std::ios::binary);
    if (!file) {
        result.result = PrinterImport::Result::FileMissing;
        return result;
    }
    std::ostringstream bytes;
    bytes << file.rdbuf();
    auto parsed = parsePrinterFile(bytes.str());
    if (auto* error = std::get_if<PrinterFileError>(&parsed)) {
        result.result = PrinterImport::Result::BadLine;
        result.line = error->line;
        result.reason = error->reason;
        return result;
    }

    if (state.rsSistema.isOpen())
        state.rsSistema.close();
    state.rsSistema.open("SELECT * FROM printer", state.cnSistema, CursorType::Dynamic, LockType::Optimistic);
    for (const PrinterLine& printer : std::get<std::vector<PrinterLine>>(parsed)) {
        state.rsSistema.addNew();
        state.rsSistema.setField("prncod", db::Value::integer(printer.code));
        state.rsSistema.setField("prndes", db::Value::text(printer.description));
        state.rsSistema.setField("prntipo", db::Value::text(printer.type));
        state.rsSistema.update();
        ++result.rows;
    }
    state.rsSistema.close();
    result.result = PrinterImport::Result::Imported;
    return result;
}

PrinterImport crear_tabla_printer(WindowState& state, SchemaReport& report)
{
    const std::string statement = "SELECT * FROM printer WHERE prnCod = 1";
    if (probe(state.rsSistema, state.cnSistema, statement, LockType::ReadOnly) != err::NoSuchTable)
        return {};

    // The table and its rows come together or not at all: a bad printer
    // file leaves no half-filled catalogue behind, and the next start
    // imports the corrected file.
    PrinterImport import;
    {
        db::Transaction creation(state.cnSistema);
        try {
            state.cnSistema.execute("CREATE TABLE printer (prnCod INT,prnDes VARCHAR(255),prnTipo VARCHAR(1))");
            import = cargar_impresoras_inf(state);
        } catch (...) {
            if (state.rsSistema.isOpen())
                state.rsSistema.close();
            throw;
        }
        if (import.result == PrinterImport::Result::BadLine)
            return import;
        creation.commit();
    }
    report.changes.push_back("Creada la tabla printer");
    if (import.result == PrinterImport::Result::Imported)
        report.changes.push_back(
            "Importadas " + std::to_string(import.rows) + " impresoras de " + std::string(kPrinterFilePath));
    probeAgain(state.rsSistema, state.cnSistema, statement, LockType::ReadOnly);
    return import;
}

void crear_tabla_pconfig(WindowState& state, SchemaReport& report)
{
    const std::string statement = "SELECT pconfsiempre FROM pconfig ";
    const long error = probe(state.rsSistema, state.cnSistema, statement, LockType::ReadOnly);
    if (error != err::NoSuchTable && error != err::NoSuchColumn)
        return;
    // Each upgrade lands whole or not at all: a column added but not
    // filled would be taken as done by the next start.
    db::Transaction upgrade(state.cnSistema);
    const char* change = nullptr;
    if (error == err::NoSuchTable) {
        state.cnSistema.execute(
            "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconfCod INT,pconfPuerto VARCHAR(30),pconfCajon "
            "VARCHAR(1),pconfCajPuerto VARCHAR(1),pconflogo BIT, pconfsiempre BIT, pconfidioma VARCHAR(1),Enviarsp "
            "BIT, Suprcargos BIT)");
        change = "Creada la tabla pconfig";
    } else {
        // pconfsiempre and pconfidioma came together: one tells of both.
        state.cnSistema.execute("ALTER TABLE pconfig ADD COLUMN pconfsiempre BIT");
        state.cnSistema.execute("ALTER TABLE pconfig ADD COLUMN pconfidioma TEXT(1)");
        state.cnSistema.execute("UPDATE pconfig SET pconfsiempre = 0, pconfidioma = '0'");
        change = "Añadidas a pconfig las columnas pconfsiempre y pconfidioma";
    }
    upgrade.commit();
    report.changes.push_back(change);
    probeAgain(state.rsSistema, state.cnSistema, statement, LockType::ReadOnly);
}

void actualizar_pconfig(WindowState& state, SchemaReport& report)
{
    if (state.rsSistema.isOpen())
        state.rsSistema.close();

    // Each probe names a column that a later version added; a missing one
    // is added with the value that the older rows must take.
    struct Upgrade {
        const char* probe;
        std::vector<const char*> statements;
        const char* change;
    };
    const Upgrade upgrades[] = {
        { "SELECT EnviarSp FROM pconfig",
            { "ALTER TABLE pconfig ADD COLUMN Enviarsp BIT", "ALTER TABLE pconfig ADD COLUMN Suprcargos BIT",
                "UPDATE pconfig SET Enviarsp = -1, Suprcargos = 0" },
            "Añadidas a pconfig las columnas Enviarsp y Suprcargos" },
        { "SELECT agruparcargos FROM pconfig",
            { "ALTER TABLE pconfig ADD COLUMN agruparcargos BIT", "UPDATE pconfig SET agruparcargos = -1" },
            "Añadida a pconfig la columna agruparcargos" },
        // The terminal screen keeps each terminal's send profile here.
        { "SELECT idperfil FROM pconfig",
            { "ALTER TABLE pconfig ADD COLUMN idperfil INT", "UPDATE pconfig SET idperfil = 0" },
            "Añadida a pconfig la columna idperfil" },
    };
    for (const Upgrade& upgrade : upgrades) {
        const long error = probe(state.rsSistema, state.cnSistema, upgrade.probe, LockType::Optimistic);
        if (error == 0)
            continue;
        if (error != err::NoSuchColumn)
            return;
        db::Transaction transaction(state.cnSistema);
        for (const char* statement : upgrade.statements)
            state.cnSistema.execute(statement);
        transaction.commit();
        report.changes.push_back(upgrade.change);
        probeAgain(state.rsSistema, state.cnSistema, upgrade.probe, LockType::Optimistic);
    }
}

void crear_tabla_bascula(WindowState& state, SchemaReport& report)
{
    const std::string statement = "SELECT * FROM bascula ";
    if (probe(state.rsBascula, state.cnSistema, statement, LockType::ReadOnly) != err::NoSuchTable)
        return;
    state.cnSistema.execute(
        "CREATE TABLE bascula (BasCod INT,BasCom INT,BasVel INT,BasBd  INT,BasPar VARCHAR(1),BasStop INT)");
    report.changes.push_back("Creada la tabla bascula");
    probeAgain(state.rsBascula, state.cnSistema, statement, LockType::ReadOnly);
}

} // namespace tpv::data
