#include "data/Engine.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Text.h"

namespace tpv::data {

using db::CursorType;
using db::DbError;
using db::LockType;
namespace err = db::err;

std::string rutac(const std::string& BD)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\" + BD + ".MDB";
}

std::string ruta(const std::string& unidad_red, const std::string& BD)
{
    return "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=" + unidad_red + ":\\quorvane\\tpv\\" + BD + ".MDB";
}

std::string rutasql(const std::string& n_server, const std::string& catalog)
{
    return "Provider=SQLNCLI;Server=" + n_server + ";Database=" + catalog + ";Uid=quorvane; Pwd=" + kSqlPassword + ";";
}

std::string letra(const std::string& unidad)
{
    db::Connection connection;
    connection.open(kDriveLetterDatabase);
    db::Recordset rs;
    rs.open("SELECT * FROM quorvane WHERE cod = '" + unidad + "'", connection, CursorType::Dynamic, LockType::ReadOnly);
    return rs.field("unidad").toText();
}

namespace {

// A text column that may hold null reads as the empty text.
std::string textOf(const db::Value& v)
{
    return v.isNull() ? std::string() : v.toText();
}

} // namespace

bool sqlNamesArePlain(const std::string& server, const std::string& catalog)
{
    return db::isPlainValue(server) && db::isPlainValue(catalog);
}

EngineReading mirar_motor(WindowState& state)
{
    EngineReading reading;
    try {
        state.cadenaMotor = rutac(kSystemDatabase);
        state.cnMotor.open(state.cadenaMotor);
        state.rsMotor.open("SELECT * FROM con", state.cnMotor, CursorType::Dynamic, LockType::ReadOnly);
        if (state.rsMotor.eof()) {
            state.rsMotor.close();
            reading.result = EngineReading::Result::NoRow;
            return reading;
        }
        const db::Value tipo = state.rsMotor.field("ConTipo");
        if (!tipo.isNull())
            reading.conTipo = tipo.toText();
        if (tipo.toNumber() == 0) {
            state.motorSQL = false;
        } else {
            state.motorSQL = true;
            state.servidorSQL = textOf(state.rsMotor.field("ConServer"));
            state.catalogoSQL = textOf(state.rsMotor.field("catalogo"));
        }
        state.rsMotor.close();
        reading.result = EngineReading::Result::Read;
    } catch (const DbError& e) {
        if (e.number() != err::ItemNotFound) {
            if (state.rsMotor.isOpen())
                state.rsMotor.close();
            reading.result = EngineReading::Result::Failed;
            return reading;
        }
        // An engine table from before the catalogue column: add it, and the
        // program ends so that the next start reads it. An error here goes
        // to the caller.
        state.rsMotor.close();
        db::Transaction upgrade(state.cnMotor);
        state.cnMotor.execute("ALTER TABLE con ADD COLUMN catalogo TEXT(20)");
        state.cnMotor.execute("UPDATE con SET catalogo = 'QRVN001'");
        upgrade.commit();
        state.cnMotor.close();
        reading.result = EngineReading::Result::CatalogoAdded;
    }
    return reading;
}

OpenResult abrirAdo(WindowState& state)
{
    OpenResult result;
    try {
        result.engine = mirar_motor(state);
        if (result.engine.result == EngineReading::Result::NoRow) {
            result.outcome = OpenOutcome::NoEngine;
            return result;
        }
        if (result.engine.result == EngineReading::Result::CatalogoAdded) {
            result.outcome = OpenOutcome::CatalogoAdded;
            return result;
        }
        state.unidad_red = letra(kDriveLetterCode);
        state.cadenaSistema = rutac(kSystemDatabase);
        state.cadenaDatos = state.motorSQL ? rutasql(state.servidorSQL, state.catalogoSQL)
                                           : ruta(state.unidad_red, kBusinessDatabase);
        state.cnSistema.open(state.cadenaSistema);
        if (state.motorSQL && !sqlNamesArePlain(state.servidorSQL, state.catalogoSQL))
            throw DbError(err::CannotOpen,
                "The stored server or catalogue holds a character that cannot stand in a connection string.");
        state.cnDatos.open(state.cadenaDatos);
        result.outcome = OpenOutcome::Opened;
    } catch (const DbError& e) {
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

TestResult probar_conectar(WindowState& state, const std::string& server, const std::string& catalog)
{
    try {
        state.unidad_red = letra(kDriveLetterCode);
        state.cadenaDatos = rutasql(server, catalog);
        if (state.cnDatos.isOpen())
            state.cnDatos.close();
        // Names that would step out of their keys are never sent anywhere.
        if (!sqlNamesArePlain(server, catalog))
            return TestResult::Failed;
        state.cnDatos.open(state.cadenaDatos);
        return TestResult::Connected;
    } catch (const DbError& e) {
        return e.number() == err::LoginRefused ? TestResult::LoginRefused : TestResult::Failed;
    }
}

void guardar_conexion(
    WindowState& state, const std::string& engineCode, const std::string& server, const std::string& catalog)
{
    const auto text = [](const std::string& value) { return db::quoteText(value, '\''); };
    state.cnMotor.execute(
        "UPDATE con SET ConTipo = " + text(engineCode) + ",ConServer=" + text(server) + ",catalogo=" + text(catalog));
}

void abrirDatosAccess(WindowState& state)
{
    state.unidad_red = letra(kDriveLetterCode);
    const std::string cadena = ruta(state.unidad_red, kBusinessDatabase);
    if (state.cnDatos.isOpen() && state.cadenaDatos == cadena)
        return;
    if (state.cnDatos.isOpen())
        state.cnDatos.close();
    state.cadenaDatos = cadena;
    state.cnDatos.open(state.cadenaDatos);
}

} // namespace tpv::data
