#pragma once

#include "platform/db/Value.h"

#include <string>
#include <string_view>

namespace tpv::db {

/// Names of tables, columns and providers compare without regard to case.
bool equalsIgnoringCase(std::string_view a, std::string_view b);
std::string toLower(std::string text);

/// The text between two quote characters, a quote inside it doubled.
std::string quoteText(std::string_view text, char quote);

/// A value written into a statement; a yes/no is written as trueValue or 0.
std::string sqlLiteral(const Value& value, const char* trueValue);

} // namespace tpv::db
