#pragma once

#include "platform/db/Connection.h"

#include <filesystem>
#include <string>

namespace tpv::data {

/// The state of one run: the program's three connections, their
/// connection strings and the engine values read at start. Created once
/// when the program starts and handed to the window; the connections stay
/// open until the program ends. Recordsets are not part of it: each is a
/// local of the function that reads with it.
struct AppContext {
    std::string unidad_red; // drive letter of the business database's network drive
    bool motorSQL = false; // the business database is on SQL Server
    std::string servidorSQL; // SQL Server name read from con
    std::string catalogoSQL; // SQL Server catalogue read from con

    db::Connection cnSistema; // system database: printer, pconfig, bascula
    db::Connection cnDatos; // business database: PerfilEnvio, icierre
    db::Connection cnMotor; // system database, for the engine table con only

    std::string cadenaSistema;
    std::string cadenaDatos;
    std::string cadenaMotor;

    /// The copy of the system database made before the run's first write
    /// (data/Backups.h); empty until it is made.
    std::filesystem::path runBackup;
};

} // namespace tpv::data
