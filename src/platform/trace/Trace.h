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
/// False when the file cannot be opened for appending, with the reason in
/// why: a file that is neither a regular file nor a character device (a
/// folder, a FIFO that nobody may ever read) is refused at once.
bool open(const std::string& path, std::string* why = nullptr);
void close();
bool enabled();

void sql(std::string_view database, std::string_view statement);
/// A connection being opened, with the password of its string as ***.
void connection(std::string_view connectionString);
void message(std::string_view icon, std::string_view title, std::string_view text);
void end(int status);
/// Something the program passed over or chose for itself, for whoever
/// looks after the installation ("a send profile without an id skipped").
void note(std::string_view text);

/// A transaction begins and ends: the statements in between are written
/// together. Nested transactions hold until the outermost ends.
void holdStatements();
void releaseStatements();

/// What the value of a password key runs to: in a connection string, the
/// next ";"; in a message, also the next blank or closing quote, so that
/// the words after it stay.
enum class Masking { ConnectionString, Message };

/// Replaces the value of every password key (Pwd=, Password=) by ***.
std::string maskPasswords(std::string_view text, Masking masking = Masking::ConnectionString);

} // namespace tpv::trace
