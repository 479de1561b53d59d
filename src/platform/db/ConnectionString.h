#pragma once

#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace tpv::db {

/// The key=value pairs of a connection string, keys in lower case, keys and
/// values without their surrounding blanks ("Data Source= C:\x" names C:\x).
/// A value may be wrapped in braces to hold a semicolon. A key given twice,
/// a brace that does not close or a zero byte makes the string malformed:
/// nothing.
std::optional<std::map<std::string, std::string>> parseConnectionString(const std::string& text);

/// Whether a typed name (a server, a catalogue) can stand in a connection
/// string as it is: no ";", "=", "{", "}" and no control characters, so
/// that it can never end its key or start another.
bool isPlainValue(std::string_view text);

/// Writes one value for an ODBC connection string, in braces when it holds
/// a character that would end or wrap it.
std::string odbcValue(const std::string& value);

} // namespace tpv::db
