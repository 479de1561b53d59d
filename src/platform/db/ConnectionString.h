#pragma once

#include <map>
#include <string>

namespace tpv::db {

/// The key=value pairs of a connection string, keys in lower case, keys and
/// values without their surrounding blanks ("Data Source= C:\x" names C:\x).
/// A value may be wrapped in braces to hold a semicolon.
std::map<std::string, std::string> parseConnectionString(const std::string& text);

/// Writes one value for an ODBC connection string, in braces when it holds
/// a character that would end or wrap it.
std::string odbcValue(const std::string& value);

} // namespace tpv::db
