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

/// Strict UTF-8: no overlong forms, no surrogates, nothing past U+10FFFF,
/// no sequence cut short.
bool isUtf8(std::string_view text);

/// What a byte that does not begin a well-formed character decodes to,
/// plus the byte: above every code point.
inline constexpr char32_t kNotUtf8 = 0x110000;

/// The character of a UTF-8 text that starts at byte i (i < size), moving
/// i past it; a byte that does not begin a strict UTF-8 character gives
/// kNotUtf8 + the byte and moves i by one, so that any text decodes.
char32_t nextCharacter(std::string_view text, std::size_t& i);

/// How many bytes the first maxCharacters characters of a UTF-8 text take:
/// the whole text when it has no more, otherwise up to the start of the
/// next character, so that a character is never split.
std::size_t characterPrefix(std::string_view text, std::size_t maxCharacters);

/// At most maxCharacters characters of a UTF-8 text, with "…" when it was
/// cut: what a message quotes of a value that may be any length.
std::string excerpt(std::string_view text, std::size_t maxCharacters = 80);

/// A value written into a statement; a yes/no is written as trueValue or 0.
std::string sqlLiteral(const Value& value, const char* trueValue);
void appendSqlLiteral(std::string& out, const Value& value, const char* trueValue);

} // namespace tpv::db
