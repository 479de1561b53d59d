#pragma once

#include <optional>
#include <string_view>

namespace tpv::db {

/// How the database files compare text, as the engine of the point-of-sale
/// system always has: without regard to case, for accented letters as for
/// plain ones (á/Á, ñ/Ñ), in Latin (Latin-1 and Latin Extended-A), Greek and
/// Cyrillic.

/// The name under which a SQLite connection knows compareText. Statements
/// name it in their ORDER BY; no table definition ever does, so that the
/// files stay readable by any program.
inline constexpr const char* kTextCollation = "tpv_text";

/// A character in lower case (simple Unicode case folding): "Á" is "á",
/// "Ñ" is "ñ", "Σ" and "ς" are "σ"; what has no case is itself.
char32_t foldCase(char32_t c);

/// The order of two UTF-8 texts for sorting: letters first without regard
/// to accents or case ("Árbol" next to "Arbol", "m30" before "U295"), "ñ"
/// as a letter of its own after "n" and "ß" after "s", as Spanish and German
/// sort them; then accents (the plain letter first), then case (lower case
/// first), then the bytes, so that the order is total and the same every
/// time. Bytes that are not UTF-8 count as characters of their own, after
/// every other. Negative, zero or positive, as memcmp.
int compareText(std::string_view a, std::string_view b);

/// SQL's LIKE on UTF-8 texts: "%" stands for any run of characters, "_"
/// for one whole character, the escape character (when there is one) makes
/// the character after it stand for itself. Characters compare without
/// regard to case (foldCase) but with their accents: "ÁRBOL%" finds
/// "árbol", "ARBOL%" does not.
bool likeMatches(std::string_view pattern, std::string_view text, std::optional<char32_t> escape = std::nullopt);

/// The one character of a UTF-8 text, or nothing when it has more or none
/// (what an ESCAPE clause must give).
std::optional<char32_t> singleCharacter(std::string_view text);

} // namespace tpv::db
