#pragma once

#include "data/PrinterFile.h"

#include <string>
#include <string_view>

namespace tpv::data {

/// Splits the bytes of the printer file into lines as they arrive and
/// hands each line to the parser, each printer to the sink: line ends CR
/// LF, CR or LF, empty lines skipped, a byte-order mark at the start
/// skipped, every line at most kMaxPrinterLineBytes.
class LineReader {
public:
    explicit LineReader(const PrinterSink& sink);

    /// Takes the next bytes of the file; false once reading must stop.
    bool feed(std::string_view bytes);
    /// The end of the file: its last line may have no end of its own.
    PrinterFileResult finish();
    /// Reading ends here, for a reason of the file as a whole.
    PrinterFileResult fail(PrinterFileResult::Result result, std::string reason);

private:
    bool startOfFile(char c);
    void replayBom();
    bool take(char c);
    bool fitsLine(std::string_view text);
    bool append(std::string_view text);
    bool endLine();
    bool endLine(std::string_view line);

    const PrinterSink& m_sink;
    PrinterFileResult m_result;
    std::string m_line;
    int m_number = 0;
    int m_bom = 0; // bytes of a byte-order mark seen at the start; -1 once past it
    bool m_afterCr = false;
};

} // namespace tpv::data
