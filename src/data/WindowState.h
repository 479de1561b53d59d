#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Recordset.h"

#include <string>

namespace tpv::data {

/// The connections, work recordsets, connection strings and engine values
/// that the main window owns for the whole run. They are set up by the
/// start-up sequence and never closed before the program ends; a recordset
/// is reused by closing it and opening it with another statement.
struct WindowState {
    std::string unidad_red; // drive letter of the business database's network drive
    bool motorSQL = false; // the business database is on SQL Server
    std::string servidorSQL; // SQL Server name read from con
    std::string catalogoSQL; // SQL Server catalogue read from con

    db::Connection cnSistema; // system database: printer, pconfig, bascula
    db::Connection cnDatos; // business database: PerfilEnvio, icierre
    db::Connection cnMotor; // system database, for the engine table con only

    db::Recordset rsSistema;
    db::Recordset rsDatos;
    db::Recordset rsBascula;
    db::Recordset rsMotor;

    std::string cadenaSistema;
    std::string cadenaDatos;
    std::string cadenaMotor;
};

} // namespace tpv::data
