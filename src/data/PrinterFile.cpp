#include "data/PrinterFile.h"

#include "platform/db/Files.h"
#include "platform/db/Text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace tpv::data {
namespace {

constexpr std::size_t kMaxDescription = 255;

bool isContinuation(unsigned char c)
{
    return (c & 0xC0) == 0x80;
}

void appendUtf8(std::string& out, char32_t cp)
{
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c)))
            ++n;
    }
    return n;
}

// An optional sign and digits, nothing else, within 32 bits.
bool parseCode(std::string_view text, std::int32_t& code)
{
    std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (digits == text.size())
        return false;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), code);
    return ec == std::errc() && ptr == text.data() + text.size();
}

bool isAsciiControl(unsigned char c)
{
    return (c < 0x20 && c != '\t') || c == 0x7F;
}

// A character that is no text at the byte of a UTF-8 text that starts it:
// an ASCII control but the tab, a C1 control (U+0080 to U+009F, also what
// the bytes of the Western code page that stand for no character become)
// or the line and paragraph separators U+2028 and U+2029, which end a line
// wherever the description is shown.
bool controlAt(std::string_view s, std::size_t i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80)
        return isAsciiControl(c);
    const auto next = [&](std::size_t k) { return i + k < s.size() ? static_cast<unsigned char>(s[i + k]) : 0; };
    if (c == 0xC2)
        return next(1) >= 0x80 && next(1) <= 0x9F;
    if (c == 0xE2)
        return next(1) == 0x80 && (next(2) == 0xA8 || next(2) == 0xA9);
    return false;
}

// Any control character but the tab, in a UTF-8 text; eight bytes at a
// time, as a line of the printer file is read for every printer.
bool hasControl(std::string_view s)
{
    constexpr std::uint64_t ones = 0x0101010101010101u, highs = 0x8080808080808080u;
    std::size_t i = 0;
    for (; i + 8 <= s.size(); i += 8) {
        std::uint64_t eight;
        std::memcpy(&eight, s.data() + i, 8);
        const std::uint64_t below20 = (eight - 0x20 * ones) & ~eight & highs;
        const std::uint64_t del = eight ^ (0x7F * ones);
        const std::uint64_t is7F = (del - ones) & ~del & highs;
        // Plain printable ASCII needs no closer look.
        if ((below20 | is7F | (eight & highs)) == 0)
            continue;
        for (std::size_t k = i; k < i + 8; ++k) {
            if (controlAt(s, k))
                return true;
        }
    }
    for (; i < s.size(); ++i) {
        if (controlAt(s, i))
            return true;
    }
    return false;
}

std::string inQuotes(std::string_view s)
{
    return "\"" + db::excerpt(s) + "\"";
}

/// Splits bytes into lines as they arrive and hands each to the parser.
class LineReader {
public:
    explicit LineReader(const PrinterSink& sink)
        : m_sink(sink)
    {
    }

    /// Takes the next bytes of the file; false once reading must stop.
    bool feed(std::string_view bytes)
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

    /// The end of the file: its last line may have no end of its own.
    PrinterFileResult finish()
    {
        if (m_result.result != PrinterFileResult::Result::Read)
            return m_result;
        if (m_bom > 0)
            replayBom();
        if (!m_line.empty())
            endLine();
        return m_result;
    }

    PrinterFileResult fail(PrinterFileResult::Result result, std::string reason)
    {
        m_result.result = result;
        m_result.reason = std::move(reason);
        return m_result;
    }

private:
    static constexpr std::string_view kBom = "\xEF\xBB\xBF";

    // A byte-order mark says the file is UTF-8; it is not text. False while
    // the byte belongs to it.
    bool startOfFile(char c)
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
    void replayBom()
    {
        const auto matched = static_cast<std::size_t>(m_bom);
        m_bom = -1;
        append(kBom.substr(0, matched));
    }

    /// One byte: a line end (CR LF, CR or LF) or text.
    bool take(char c)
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

    bool fitsLine(std::string_view text)
    {
        if (m_line.size() + text.size() <= kMaxPrinterLineBytes)
            return true;
        fail(PrinterFileResult::Result::BadFile,
            "la línea " + std::to_string(m_number + 1) + " tiene más de " + std::to_string(kMaxPrinterLineBytes)
                + " bytes");
        return false;
    }

    bool append(std::string_view text)
    {
        if (!fitsLine(text))
            return false;
        m_line.append(text);
        return true;
    }

    bool endLine()
    {
        const bool ok = endLine(m_line);
        m_line.clear();
        return ok;
    }

    bool endLine(std::string_view line)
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

    const PrinterSink& m_sink;
    PrinterFileResult m_result;
    std::string m_line;
    int m_number = 0;
    int m_bom = 0; // bytes of a byte-order mark seen at the start; -1 once past it
    bool m_afterCr = false;
};

class File {
public:
    explicit File(const std::filesystem::path& path)
        // Never blocks on a pipe; never takes a terminal.
        : m_fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK))
    {
    }
    ~File()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    File(const File&) = delete;
    File& operator=(const File&) = delete;
    int fd() const { return m_fd; }

private:
    int m_fd;
};

} // namespace

std::string toUtf8(std::string_view bytes)
{
    if (db::isUtf8(bytes))
        return std::string(bytes);
    static const char32_t high[32] = { 0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030,
        0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
        0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178 };
    std::string out;
    out.reserve(bytes.size() + bytes.size() / 8);
    for (char ch : bytes) {
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x80)
            out += ch;
        else if (c < 0xA0)
            appendUtf8(out, high[c - 0x80]);
        else
            appendUtf8(out, c);
    }
    return out;
}

std::variant<PrinterLine, std::string> parsePrinterLine(std::string_view bytes)
{
    // Most lines are UTF-8 (or plain ASCII) already: only the others are copied.
    std::string converted;
    std::string_view line = bytes;
    if (!db::isUtf8(bytes)) {
        converted = toUtf8(bytes);
        line = converted;
    }
    const std::size_t bar = line.find('|');
    const std::size_t star = line.find('*');
    const bool control = hasControl(line);
    if (bar == std::string_view::npos)
        return std::string("falta la barra \"|\" que separa el código de la descripción");
    if (star == std::string_view::npos)
        return std::string("falta el asterisco \"*\" que separa la descripción del tipo");
    if (star < bar)
        return std::string("el asterisco \"*\" está antes de la barra \"|\"");
    if (control)
        return std::string("la línea contiene un carácter de control");

    PrinterLine printer {};
    const std::string_view code = line.substr(0, bar);
    if (!parseCode(code, printer.code))
        return "el código " + inQuotes(code) + " no es un número entero válido";
    // A text of n bytes has at most n characters: most need no counting.
    const std::string_view description = line.substr(bar + 1, star - bar - 1);
    if (description.size() > kMaxDescription && characters(description) > kMaxDescription)
        return "la descripción tiene " + std::to_string(characters(description)) + " caracteres y el máximo es 255";
    const std::string_view type = line.substr(star + 1);
    if (type.size() > 1 && characters(type) > 1)
        return "el tipo " + inQuotes(type) + " debe ser un solo carácter";
    printer.description = std::string(description);
    printer.type = std::string(type);
    return printer;
}

PrinterFileResult readPrinterText(std::string_view bytes, const PrinterSink& sink)
{
    LineReader reader(sink);
    if (bytes.size() > kMaxPrinterFileBytes)
        return reader.fail(PrinterFileResult::Result::BadFile, "el archivo es demasiado grande");
    reader.feed(bytes);
    return reader.finish();
}

PrinterFileResult readPrinterFile(const std::filesystem::path& path, const PrinterSink& sink)
{
    LineReader reader(sink);
    using Result = PrinterFileResult::Result;
    const File file(path);
    if (file.fd() < 0) {
        if (errno == ENOENT)
            return reader.fail(Result::Missing, "no existe");
        return reader.fail(Result::BadFile, db::fileError(errno));
    }
    struct stat info { };
    if (::fstat(file.fd(), &info) != 0)
        return reader.fail(Result::BadFile, db::fileError(errno));
    if (auto what = db::notARegularFile(info.st_mode))
        return reader.fail(Result::BadFile, std::move(*what));
    if (static_cast<std::uintmax_t>(info.st_size) > kMaxPrinterFileBytes)
        return reader.fail(Result::BadFile,
            "el archivo es demasiado grande (" + std::to_string(info.st_size) + " bytes; el máximo es "
                + std::to_string(kMaxPrinterFileBytes) + ")");

    std::string buffer(64 * 1024, '\0');
    std::uintmax_t total = 0;
    for (;;) {
        const ssize_t n = ::read(file.fd(), buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return reader.fail(Result::BadFile, std::string("error al leerlo (") + std::strerror(errno) + ")");
        }
        if (n == 0)
            break;
        // A file that grows while it is read is bounded all the same.
        total += static_cast<std::uintmax_t>(n);
        if (total > kMaxPrinterFileBytes)
            return reader.fail(Result::BadFile, "el archivo es demasiado grande");
        if (!reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return reader.finish();
    }
    return reader.finish();
}

} // namespace tpv::data
