#pragma once

#include "data/PrinterText.h"

#include <cstdint>
#include <filesystem>
#include <functional>
#include <string>
#include <string_view>
#include <variant>

namespace tpv::data {

/// A catalogue is a few thousand lines; anything far beyond is not one.
inline constexpr std::uintmax_t kMaxPrinterFileBytes = 256u << 20;
/// The longest line a printer can take: a code, 255 characters of up to
/// four bytes each and a type, with room to spare.
inline constexpr std::size_t kMaxPrinterLineBytes = 4096;

struct PrinterLine {
    std::int32_t code;
    std::string description; // UTF-8
    std::string type; // at most one character
};

/// How reading the printer file ended.
struct PrinterFileResult {
    enum class Result {
        Read, // every line was handed on
        Missing, // there is no file
        BadFile, // not a file that can be read as one (a folder, a device, too big, a line too long)
        BadLine, // a line is not a printer
    };
    Result result = Result::Read;
    std::size_t rows = 0;
    int line = 0; // the bad line, counted from 1, empty lines included
    std::string reason; // in the operator's language
};

/// Receives each printer as it is read (and may take its texts).
using PrinterSink = std::function<void(PrinterLine&)>;

/// Reads the printer file line by line, handing each printer to the sink;
/// stops at the first bad line. The file must be a regular file of at most
/// kMaxPrinterFileBytes, each line at most kMaxPrinterLineBytes. Lines end
/// with CR LF, CR or LF; empty lines are skipped; a byte-order mark at the
/// start is skipped.
PrinterFileResult readPrinterFile(const std::filesystem::path& path, const PrinterSink& sink);

/// The same rules for the text of a file already in memory.
PrinterFileResult readPrinterText(std::string_view bytes, const PrinterSink& sink);

/// One line, without its end: the first "|" ends the code, an optional
/// sign and digits; the first "*" ends the description. A line that is not
/// a printer gives the reason why.
std::variant<PrinterLine, std::string> parsePrinterLine(std::string_view bytes);

} // namespace tpv::data
