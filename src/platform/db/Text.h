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
void appendQuoted(std::string& out, std::string_view text, char quote);

/// At most maxCharacters characters of a UTF-8 text, with "…" when it was
/// cut: what a message quotes of a value that may be any length.
std::string excerpt(std::string_view text, std::size_t maxCharacters = 80);

/// A value written into a statement; a yes/no is written as trueValue or 0.
std::string sqlLiteral(const Value& value, const char* trueValue);
void appendSqlLiteral(std::string& out, const Value& value, const char* trueValue);

} // namespace tpv::db
