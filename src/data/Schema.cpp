#include "data/Schema.h"

#include "data/Places.h"
#include "data/PrinterFile.h"
#include "platform/db/DbError.h"
#include "platform/db/Providers.h"
#include "platform/db/Recordset.h"
#include "platform/db/Text.h"

#include <functional>

namespace tpv::data {

using db::DbError;
using db::LockType;
namespace err = db::err;

namespace {

/// Opens a probe statement and closes it again. Returns the error number
/// (0 when the probe succeeded).
long probe(db::Connection& cn, const std::string& statement)
{
    try {
        cn.probe(statement);
        return 0;
    } catch (const DbError& e) {
        return e.number();
    }
}

enum class Repair {
    Made, // this program created or upgraded
    MadeElsewhere, // another program did the same meanwhile
    Abandoned, // the work chose to undo itself
};

/// Runs the statements of a creation or an upgrade in one transaction, so
/// that they land whole or not at all, then repeats the probe. work says
/// whether to keep what it did. When the statements fail because another
/// program starting at the same time made the same change (the probe
/// passes now), the change is taken as made; any other failure goes up to
/// start-up.
Repair repair(db::Connection& cn, const std::string& probeStatement, const std::function<bool()>& work)
{
    try {
        db::Transaction transaction(cn);
        if (!work())
            return Repair::Abandoned;
        transaction.commit();
    } catch (const DbError&) {
        if (probe(cn, probeStatement) == 0)
            return Repair::MadeElsewhere;
        throw;
    }
    // The probe runs again after the repair: now it must pass, and an
    // error goes up to start-up.
    cn.probe(probeStatement);
    return Repair::Made;
}

/// The index on a configuration table's code column.
struct CodeIndex {
    const char* table;
    const char* column;
    const char* create;
};

const CodeIndex kPrinterIndex { "printer", "prnCod", "CREATE INDEX printer_prnCod ON printer (prnCod)" };
const CodeIndex kTerminalIndex { "pconfig", "pconfTpv", "CREATE INDEX pconfig_pconfTpv ON pconfig (pconfTpv)" };
const CodeIndex kScaleIndex { "bascula", "BasCod", "CREATE INDEX bascula_BasCod ON bascula (BasCod)" };

std::string indexAdded(const CodeIndex& index)
{
    return std::string("Añadido a ") + index.table + " el índice sobre " + index.column;
}

/// Gives an existing table the index when it has none on its code column
/// (any index that starts with that column will do). Best effort: a
/// database that cannot take it now works without it, and nothing ends.
/// A table created by a step gets its index with it, in the step's
/// transaction, where a failure is the creation's.
void addCodeIndex(db::Connection& cn, const CodeIndex& index, SchemaReport& report)
{
    if (report.indexRefused)
        return;
    try {
        for (const std::string& column : cn.indexedColumns(index.table)) {
            if (db::equalsIgnoringCase(column, index.column))
                return;
        }
        cn.execute(index.create);
        report.changes.push_back(indexAdded(index));
    } catch (const DbError&) {
        report.indexRefused = true;
    }
}

} // namespace

void comprobar_catalogo(AppContext& context, SchemaReport& report)
{
    const std::string statement = "SELECT * FROM con where catalogo = '1'";
    if (probe(context.cnMotor, statement) != err::NoSuchColumn)
        return;
    const Repair done = repair(context.cnMotor, statement, [&context] {
        context.cnMotor.execute("ALTER TABLE con ADD COLUMN catalogo TEXT(20)");
        if (context.motorSQL)
            context.cnMotor.execute("UPDATE con SET catalogo = 'QRVN001'");
        else
            context.cnMotor.execute("UPDATE con SET catalogo = ''");
        return true;
    });
    if (done == Repair::Made)
        report.changes.push_back(kCatalogoAdded);
}

PrinterImport cargar_impresoras_inf(AppContext& context)
{
    PrinterImport result;
    db::Recordset rsSistema;
    rsSistema.open("SELECT * FROM printer", context.cnSistema, LockType::Optimistic);
    const db::DrivePath file = db::drivePaths().locate(kPrinterFile);
    const PrinterFileResult read = file.problem.empty()
        ? readPrinterFile(file.path,
            [&rsSistema](PrinterLine& printer) {
                rsSistema.addNew();
                rsSistema.setField("prnCod", db::Value::integer(printer.code));
                rsSistema.setField("prnDes", db::Value::text(std::move(printer.description)));
                rsSistema.setField("prnTipo", db::Value::text(std::move(printer.type)));
                rsSistema.update();
            })
        : PrinterFileResult { PrinterFileResult::Result::BadFile, 0, 0, file.problem };
    result.rows = read.rows;
    result.line = read.line;
    result.reason = read.reason;
    switch (read.result) {
    case PrinterFileResult::Result::Read:
        result.result = PrinterImport::Result::Imported;
        break;
    case PrinterFileResult::Result::Missing:
        result.result = PrinterImport::Result::FileMissing;
        break;
    case PrinterFileResult::Result::BadFile:
        result.result = PrinterImport::Result::BadFile;
        break;
    case PrinterFileResult::Result::BadLine:
        result.result = PrinterImport::Result::BadLine;
        break;
    }
    return result;
}

PrinterImport crear_tabla_printer(AppContext& context, SchemaReport& report)
{
    const std::string statement = "SELECT * FROM printer WHERE prnCod = 1";
    const long error = probe(context.cnSistema, statement);
    if (error == 0)
        addCodeIndex(context.cnSistema, kPrinterIndex, report);
    if (error != err::NoSuchTable)
        return {};

    // The table and its rows come together or not at all: a bad printer
    // file leaves no half-filled catalogue behind, and the next start
    // imports the corrected file. The index is built once the rows are in.
    PrinterImport import;
    const Repair done = repair(context.cnSistema, statement, [&] {
        context.cnSistema.execute("CREATE TABLE printer (prnCod INT,prnDes VARCHAR(255),prnTipo VARCHAR(1))");
        import = cargar_impresoras_inf(context);
        if (import.result == PrinterImport::Result::BadLine || import.result == PrinterImport::Result::BadFile)
            return false;
        context.cnSistema.execute(kPrinterIndex.create);
        return true;
    });
    if (done == Repair::MadeElsewhere)
        addCodeIndex(context.cnSistema, kPrinterIndex, report);
    if (done != Repair::Made)
        return done == Repair::Abandoned ? import : PrinterImport {};
    report.changes.push_back("Creada la tabla printer");
    if (import.result == PrinterImport::Result::Imported)
        report.changes.push_back(
            "Importadas " + std::to_string(import.rows) + " impresoras de " + std::string(kPrinterFile));
    report.changes.push_back(indexAdded(kPrinterIndex));
    return import;
}

void crear_tabla_pconfig(AppContext& context, SchemaReport& report)
{
    const std::string statement = "SELECT pconfsiempre FROM pconfig ";
    const long error = probe(context.cnSistema, statement);
    if (error == 0)
        addCodeIndex(context.cnSistema, kTerminalIndex, report);
    if (error != err::NoSuchTable && error != err::NoSuchColumn)
        return;
    const bool create = error == err::NoSuchTable;
    const Repair done = repair(context.cnSistema, statement, [&context, create] {
        if (create) {
            context.cnSistema.execute(kCreatePconfig);
            context.cnSistema.execute(kTerminalIndex.create);
        } else {
            // pconfsiempre and pconfidioma came together: one tells of both.
            context.cnSistema.execute("ALTER TABLE pconfig ADD COLUMN pconfsiempre BIT");
            context.cnSistema.execute("ALTER TABLE pconfig ADD COLUMN pconfidioma TEXT(1)");
            context.cnSistema.execute("UPDATE pconfig SET pconfsiempre = 0, pconfidioma = '0'");
        }
        return true;
    });
    if (done == Repair::Made)
        report.changes.push_back(
            create ? "Creada la tabla pconfig" : "Añadidas a pconfig las columnas pconfsiempre y pconfidioma");
    if (done == Repair::Made && create)
        report.changes.push_back(indexAdded(kTerminalIndex));
    else
        addCodeIndex(context.cnSistema, kTerminalIndex, report);
}

void actualizar_pconfig(AppContext& context, SchemaReport& report)
{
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
        { "SELECT agruparcargos FROM pconfig", { kAddAgruparcargos, "UPDATE pconfig SET agruparcargos = -1" },
            "Añadida a pconfig la columna agruparcargos" },
        // The terminal screen keeps each terminal's send profile here.
        { "SELECT idperfil FROM pconfig", { kAddIdperfil, "UPDATE pconfig SET idperfil = 0" },
            "Añadida a pconfig la columna idperfil" },
    };
    for (const Upgrade& upgrade : upgrades) {
        const long error = probe(context.cnSistema, upgrade.probe);
        if (error == 0)
            continue;
        if (error != err::NoSuchColumn)
            return;
        const Repair done = repair(context.cnSistema, upgrade.probe, [&] {
            for (const char* statement : upgrade.statements)
                context.cnSistema.execute(statement);
            return true;
        });
        if (done == Repair::Made)
            report.changes.push_back(upgrade.change);
    }
}

void crear_tabla_bascula(AppContext& context, SchemaReport& report)
{
    const std::string statement = "SELECT * FROM bascula ";
    const long error = probe(context.cnSistema, statement);
    if (error == 0)
        addCodeIndex(context.cnSistema, kScaleIndex, report);
    if (error != err::NoSuchTable)
        return;
    const Repair done = repair(context.cnSistema, statement, [&context] {
        context.cnSistema.execute(
            "CREATE TABLE bascula (BasCod INT,BasCom INT,BasVel INT,BasBd  INT,BasPar VARCHAR(1),BasStop INT)");
        context.cnSistema.execute(kScaleIndex.create);
        return true;
    });
    if (done == Repair::Made) {
        report.changes.push_back("Creada la tabla bascula");
        report.changes.push_back(indexAdded(kScaleIndex));
    } else {
        addCodeIndex(context.cnSistema, kScaleIndex, report);
    }
}

} // namespace tpv::data
