#pragma once

#include <map>
#include <memory>
#include <string>

namespace tpv::db {

class Backend;

/// Opens a SQL Server catalogue through ODBC with the configured driver,
/// from the keys of a SQL Server connection string (server, database, uid,
/// pwd). The server text follows SQL Server's conventions: HOST,
/// HOST\INSTANCE or HOST,PORT.
std::shared_ptr<Backend> openOdbcBackend(const std::map<std::string, std::string>& keys);

/// The ODBC connection string for those keys and the given driver.
std::string odbcConnectionString(const std::map<std::string, std::string>& keys, const std::string& driver);

/// The error number of an ODBC failure, from its SQLSTATE and message.
long odbcErrorNumber(const std::string& sqlState, const std::string& message);

} // namespace tpv::db
