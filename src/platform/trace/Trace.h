#pragma once

#include <string>
#include <string_view>

namespace tpv::trace {

/// The support trace: one timestamped line per connection opened, per
/// statement sent to a database, per message box shown and for the end of
/// the program. Off until open() is called. A line is written at once,
/// except inside a transaction, whose statements are written together when
/// it ends (or as they fill a buffer): a message, a commit and the end
/// always find the trace written up to them.
/// False when the file cannot be opened for appending.
bool open(const std::string& path);
void close();
bool enabled();

void sql(std::string_view database, std::string_view statement);
/// A connection being opened, with the password of its string as ***.
void connection(std::string_view connectionString);
void message(std::string_view icon, std::string_view title, std::string_view text);
void end(int status);

/// A transaction begins and ends: the statements in between are written
/// together. Nested transactions hold until the outermost ends.
void holdStatements();
void releaseStatements();

/// Replaces the value of every password key (Pwd=, Password=) of a
/// connection string by ***.
std::string maskPasswords(std::string_view text);

} // namespace tpv::trace
