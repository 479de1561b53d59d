#pragma once

#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace tpv::data {

/// The compatible-printer file: one printer a line, "code|description*type".
inline constexpr const char* kPrinterFilePath = "c:\\quorvane\\tpv\\p.inf";

struct PrinterLine {
    std::int32_t code;
    std::string description; // UTF-8
    std::string type; // at most one character
};

struct PrinterFileError {
    int line; // counted from 1, empty lines included
    std::string reason; // in the operator's language
};

/// Reads the whole file. Lines end with CR LF, CR or LF; empty lines are
/// skipped; the first "|" ends the code and the first "*" the description.
/// Text that is not UTF-8 is read in the Windows Western code page.
/// A single bad line fails the whole file, so that nothing half-imported
/// is ever left in the catalogue.
std::variant<std::vector<PrinterLine>, PrinterFileError> parsePrinterFile(const std::string& bytes);

/// Text of the Windows Western code page (1252) as UTF-8; UTF-8 text is
/// returned as it is.
std::string toUtf8(const std::string& bytes);

} // namespace tpv::data
