#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace tpv::data {

/// The text of a line of the printer file.

/// A line's text as UTF-8: a line that is valid UTF-8 is taken as it is,
/// any other is read in the Windows Western code page (1252).
std::string toUtf8(std::string_view bytes);

/// How many characters a UTF-8 text holds.
std::size_t characters(std::string_view utf8);

/// Whether a UTF-8 text holds a character that is no text: an ASCII
/// control but the tab, a C1 control (U+0080 to U+009F, also what the bytes
/// of the Western code page that stand for no character become) or the
/// line and paragraph separators U+2028 and U+2029, which end a line
/// wherever the description is shown. Eight bytes at a time, as a line of
/// the printer file is read for every printer.
bool hasControl(std::string_view utf8);

} // namespace tpv::data
