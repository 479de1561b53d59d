#include "data/PrinterLines.h"

#include <string>

namespace tpv::data {
namespace {

constexpr std::string_view kBom = "\xEF\xBB\xBF";

} // namespace

LineReader::LineReader(const PrinterSink& sink)
    : m_sink(sink)
{
}

bool LineReader::feed(std::string_view bytes)
{
    while (!bytes.empty() && m_bom >= 0) {
        const char c = bytes.front();
        bytes.remove_prefix(1);
        if (startOfFile(c) && !take(c))
            return false;
    }
    // The next LF is looked for once, not for every line a CR ends
    // before it: a file of CR line ends stays one pass.
    std::size_t lf = bytes.find('\n');
    while (!bytes.empty()) {
        // The text up to the next line end goes in at once.
        const std::size_t cr = bytes.substr(0, lf).find('\r');
        const std::size_t end = cr != std::string_view::npos ? cr : lf;
        const std::string_view text = bytes.substr(0, end);
        if (end == std::string_view::npos) {
            if (!text.empty()) {
                m_afterCr = false;
                if (!append(text))
                    return false;
            }
            break;
        }
        if (!text.empty() && m_line.empty()) {
            // A whole line within these bytes is read where it lies.
            if (!fitsLine(text))
                return false;
            m_afterCr = bytes[end] == '\r';
            if (!endLine(text))
                return false;
        } else {
            if (!text.empty()) {
                m_afterCr = false;
                if (!append(text))
                    return false;
            }
            if (!take(bytes[end]))
                return false;
        }
        bytes.remove_prefix(end + 1);
        lf = lf == std::string_view::npos ? lf : lf == end ? bytes.find('\n') : lf - end - 1;
    }
    return true;
}

PrinterFileResult LineReader::finish()
{
    if (m_result.result != PrinterFileResult::Result::Read)
        return m_result;
    if (m_bom > 0)
        replayBom();
    if (!m_line.empty())
        endLine();
    return m_result;
}

PrinterFileResult LineReader::fail(PrinterFileResult::Result result, std::string reason)
{
    m_result.result = result;
    m_result.reason = std::move(reason);
    return m_result;
}

// A byte-order mark says the file is UTF-8; it is not text. False while
// the byte belongs to it.
bool LineReader::startOfFile(char c)
{
    if (c == kBom[static_cast<std::size_t>(m_bom)]) {
        if (++m_bom == static_cast<int>(kBom.size()))
            m_bom = -1;
        return false;
    }
    replayBom();
    return true;
}

// The bytes that began like a byte-order mark were text after all.
void LineReader::replayBom()
{
    const auto matched = static_cast<std::size_t>(m_bom);
    m_bom = -1;
    append(kBom.substr(0, matched));
}

/// One byte: a line end (CR LF, CR or LF) or text.
bool LineReader::take(char c)
{
    if (c == '\n' && m_afterCr) {
        m_afterCr = false;
        return true;
    }
    m_afterCr = c == '\r';
    if (c == '\r' || c == '\n')
        return endLine();
    return append(std::string_view(&c, 1));
}

bool LineReader::fitsLine(std::string_view text)
{
    if (m_line.size() + text.size() <= kMaxPrinterLineBytes)
        return true;
    fail(PrinterFileResult::Result::BadFile,
        "la línea " + std::to_string(m_number + 1) + " tiene más de " + std::to_string(kMaxPrinterLineBytes)
            + " bytes");
    return false;
}

bool LineReader::append(std::string_view text)
{
    if (!fitsLine(text))
        return false;
    m_line.append(text);
    return true;
}

bool LineReader::endLine()
{
    const bool ok = endLine(m_line);
    m_line.clear();
    return ok;
}

bool LineReader::endLine(std::string_view line)
{
    ++m_number;
    if (line.empty())
        return true;
    auto parsed = parsePrinterLine(line);
    if (auto* reason = std::get_if<std::string>(&parsed)) {
        m_result.result = PrinterFileResult::Result::BadLine;
        m_result.line = m_number;
        m_result.reason = std::move(*reason);
        return false;
    }
    m_sink(std::get<PrinterLine>(parsed));
    ++m_result.rows;
    return true;
}

} // namespace tpv::data
