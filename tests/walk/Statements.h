#pragma once

#include <optional>
#include <string>

namespace tpv::test {

/// A statement with each value in it (a quoted text, a number, NULL) put
/// as ?, so that statements that differ only in their values compare
/// equal; nothing when a quote is left open.
std::optional<std::string> statementShape(const std::string& statement);

/// Whether a shape is one the program sends: the statements of
/// start-up, the record screens, the connection settings and the
/// compatible printers window, and the transactions around them.
bool isProgramStatement(const std::string& shape);

} // namespace tpv::test
