#include "data/Engine.h"

#include "platform/db/DbError.h"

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
    return "Provider=SQLNCLI;Server=" + n_server + ";Database=" + catalog + ";Uid=quorvane; Pwd=PLUD6;";
}

std::string letra(const std::string& unidad)
{
    db::Connection connection;
    connection.open(kDriveLetterDatabase);
    db::Recordset rs;
    rs.open("SELECT * FROM quorvane WHERE cod = '" + unidad + "'", connection, CursorType::Dynamic,
            LockType::ReadOnly);
    return rs.field("unidad").toText();
}

namespace {

// A text column that may hold null reads as the empty text.
std::string textOf(const db::Value& v)
{
    return v.isNull() ? std::string() : v.toText();
}

}  // namespace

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
        state.cnMotor.execute("ALTER TABLE con ADD COLUMN catalogo TEXT(20)");
        state.cnMotor.execute("UPDATE con SET catalogo = 'QRVN001'");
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

}  // namespace tpv::data
