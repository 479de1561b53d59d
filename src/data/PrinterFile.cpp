#include "data/PrinterFile.h"

#include <charconv>
#include <limits>

namespace tpv::data {
namespace {

constexpr std::size_t kMaxDescription = 255;

bool isUtf8(const std::string& s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        const auto c = static_cast<unsigned char>(s[i]);
        std::size_t extra = 0;
        if (c < 0x80)
            extra = 0;
        else if ((c & 0xE0) == 0xC0 && c >= 0xC2)
            extra = 1;
        else if ((c & 0xF0) == 0xE0)
            extra = 2;
        else if ((c & 0xF8) == 0xF0 && c <= 0xF4)
            extra = 3;
        else
            return false;
        if (extra > 0 && i + extra >= s.size())
            return false;
        for (std::size_t k = 1; k <= extra; ++k) {
            if ((static_cast<unsigned char>(s[i + k]) & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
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

std::size_t characters(const std::string& utf8)
{
    std::size_t n = 0;
    for (char c : utf8) {
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++n;
    }
    return n;
}

bool parseCode(const std::string& text, std::int32_t& code)
{
    // Blanks around the number are accepted, as the old conversion did.
    const auto b = text.find_first_not_of(" \t");
    if (b == std::string::npos)
        return false;
    const auto e = text.find_last_not_of(" \t");
    const char* first = text.data() + b;
    const char* last = text.data() + e + 1;
    if (*first == '+')
        ++first;
    auto [ptr, ec] = std::from_chars(first, last, code);
    return ec == std::errc() && ptr == last;
}

std::string quoted(const std::string& s)
{
    return "\"" + s + "\"";
}

} // namespace

std::string toUtf8(const std::string& bytes)
{
    if (isUtf8(bytes))
        return bytes;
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

std::variant<std::vector<PrinterLine>, PrinterFileError> parsePrinterFile(const std::string& bytes)
{
    const std::string text = toUtf8(bytes);
    std::vector<PrinterLine> printers;
    int lineNumber = 0;
    std::size_t i = 0;
    while (i < text.size()) {
        std::size_t end = text.find_first_of("\r\n", i);
        if (end == std::string::npos)
            end = text.size();
        const std::string line = text.substr(i, end - i);
        i = end;
        if (i < text.size() && text[i] == '\r')
            ++i;
        if (i < text.size() && text[i] == '\n')
            ++i;
        ++lineNumber;
        if (line.empty())
            continue;

        const auto bar = line.find('|');
        const auto star = line.find('*');
        if (bar == std::string::npos)
            return PrinterFileError { lineNumber, "falta la barra \"|\" que separa el código de la descripción" };
        if (star == std::string::npos)
            return PrinterFileError { lineNumber, "falta el asterisco \"*\" que separa la descripción del tipo" };
        if (star < bar)
            return PrinterFileError { lineNumber, "el asterisco \"*\" está antes de la barra \"|\"" };

        PrinterLine printer {};
        const std::string code = line.substr(0, bar);
        if (!parseCode(code, printer.code))
            return PrinterFileError { lineNumber, "el código " + quoted(code) + " no es un número entero válido" };
        printer.description = line.substr(bar + 1, star - bar - 1);
        if (characters(printer.description) > kMaxDescription)
            return PrinterFileError { lineNumber,
                "la descripción tiene " + std::to_string(characters(printer.description))
                    + " caracteres y el máximo es 255" };
        printer.type = line.substr(star + 1);
        if (characters(printer.type) > 1)
            return PrinterFileError { lineNumber, "el tipo " + quoted(printer.type) + " debe ser un solo carácter" };
        printers.push_back(std::move(printer));
    }
    return printers;
}

} // namespace tpv::data
