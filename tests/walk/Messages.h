#pragma once

#include <string>

namespace tpv::test {

/// Whether a message is one of the program's own texts, or a database
/// error reported with its number. An unexpected error (Error 51) is not.
/// A new message of the program is added here.
bool isProgramMessage(const std::string& text);

} // namespace tpv::test
