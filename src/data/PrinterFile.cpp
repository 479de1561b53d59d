/*
 * Reads the compatible-printer catalogue. readPrinterFile opens the path, requires a regular file
 * within kMaxPrinterFileBytes, and streams it in 64 KiB chunks into a LineReader; readPrinterText
 * feeds bytes already in memory. The LineReader splits lines and calls parsePrinterLine on each,
 * which checks the "code|description*type" layout and gives a PrinterLine or a reason in Spanish.
 * Every early end goes through reader.fail or reader.finish, so the result carries the row count,
 * the bad line and the reason.
 */
#include "data/PrinterFile.h"

#include "data/PrinterLines.h"
#include "data/PrinterText.h"
#include "platform/db/Files.h"
#include "platform/db/Text.h"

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

// An optional sign and digits, nothing else, within 32 bits.
bool parseCode(std::string_view text, std::int32_t& code)
{
    // digits is the index of the first digit, 1 after a sign. An empty text or a lone sign leaves
    // nothing to parse and fails.
    std::size_t digits = (!text.empty() && (text[0] == '+' || text[0] == '-')) ? 1 : 0;
    if (digits == text.size())
        return false;
    for (std::size_t i = digits; i < text.size(); ++i) {
        if (text[i] < '0' || text[i] > '9')
            return false;
    }
    // from_chars rejects a leading '+', so it is stepped over; a '-' is left for from_chars. An
    // out-of-range value fails, so "2147483648" is rejected and "-2147483648" is accepted.
    const char* first = text.data() + (text[0] == '+' ? 1 : 0);
    const auto [ptr, ec] = std::from_chars(first, text.data() + text.size(), code);
    return ec == std::errc() && ptr == text.data() + text.size();
}

std::string inQuotes(std::string_view s)
{
    return "\"" + db::excerpt(s) + "\"";
}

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

std::variant<PrinterLine, std::string> parsePrinterLine(std::string_view bytes)
{
    // Most lines are UTF-8 (or plain ASCII) already: only the others are copied.
    std::string converted;
    std::string_view line = bytes;
    // Conversion comes first, so the separator positions and character counts below are all in
    // UTF-8 text.
    if (!db::isUtf8(bytes)) {
        converted = toUtf8(bytes);
        line = converted;
    }
    const std::size_t bar = line.find('|');
    const std::size_t star = line.find('*');
    // The checks run in this order, so a line with several faults reports a missing bar first,
    // then a missing star, then their order, then control characters.
    const bool control = hasControl(line);
    if (bar == std::string_view::npos)
        return std::string("falta la barra \"|\" que separa el código de la descripción");
    if (star == std::string_view::npos)
        return std::string("falta el asterisco \"*\" que separa la descripción del tipo");
    // find gives the first of each character, so "1*a|b" is rejected even though it contains both.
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
    // Over 255 bytes, characters are counted: 300 bytes of two-byte letters are 150 characters and
    // pass.
    if (description.size() > kMaxDescription && characters(description) > kMaxDescription)
        return "la descripción tiene " + std::to_string(characters(description)) + " caracteres y el máximo es 255";
    const std::string_view type = line.substr(star + 1);
    // An empty type is allowed; more than one character is not.
    if (type.size() > 1 && characters(type) > 1)
        return "el tipo " + inQuotes(type) + " debe ser un solo carácter";
    printer.description = std::string(description);
    printer.type = std::string(type);
    return printer;
}

PrinterFileResult readPrinterText(std::string_view bytes, const PrinterSink& sink)
{
    LineReader reader(sink);
    // The size limit is checked before any byte is fed, so an oversized text hands nothing to the
    // sink.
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
        // errno still holds open's error here; only ENOENT means Missing.
        if (errno == ENOENT)
            return reader.fail(Result::Missing, "no existe");
        return reader.fail(Result::BadFile, db::fileError(errno));
    }
    struct stat info { };
    if (::fstat(file.fd(), &info) != 0)
        return reader.fail(Result::BadFile, db::fileError(errno));
    // Folders, devices and other non-regular files are rejected from fstat's mode before any read.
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
        // false means the reader has already recorded a bad line or an overlong line, and finish
        // returns that result.
        if (!reader.feed(std::string_view(buffer.data(), static_cast<std::size_t>(n))))
            return reader.finish();
    }
    return reader.finish();
}

} // namespace tpv::data
