// The printer catalogue as it comes from another program: one line as the
// parser takes it, and whole files as the reader splits them, measured
// against a plain reading of the same rules.
#include "FuzzCheck.h"
#include "data/PrinterFile.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <string_view>
#include <unistd.h>
#include <vector>

using namespace tpv::data;

namespace {

std::size_t characterCount(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8)
        n += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
    return n;
}

// In a valid UTF-8 text: a C0 control but the tab, DEL, a C1 control, or
// the line or paragraph separator.
bool hasControlCharacter(std::string_view s)
{
    for (std::size_t i = 0; i < s.size();) {
        const auto c = static_cast<unsigned char>(s[i]);
        const std::size_t length = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = length == 1 ? c : c & (0x7Fu >> length);
        for (std::size_t k = 1; k < length && i + k < s.size(); ++k)
            cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
        if ((cp < 0x20 && cp != '\t') || (cp >= 0x7F && cp <= 0x9F) || cp == 0x2028 || cp == 0x2029)
            return true;
        i += length;
    }
    return false;
}

// The code as the parser should read it: an optional sign, then digits
// that fit in 32 bits.
bool codeOf(std::string_view text, std::int32_t& code)
{
    bool negative = false;
    if (!text.empty() && (text[0] == '+' || text[0] == '-')) {
        negative = text[0] == '-';
        text.remove_prefix(1);
    }
    if (text.empty())
        return false;
    std::int64_t value = 0;
    for (char c : text) {
        if (c < '0' || c > '9')
            return false;
        value = value * 10 + (c - '0');
        if (value > (std::int64_t { 1 } << 31))
            return false;
    }
    value = negative ? -value : value;
    if (value > INT32_MAX || value < INT32_MIN)
        return false;
    code = static_cast<std::int32_t>(value);
    return true;
}

void checkLine(std::string_view bytes)
{
    const std::string text = toUtf8(bytes);
    FUZZ_CHECK(isValidUtf8(text));
    // UTF-8 stays as it is; anything else is one character a byte.
    if (isValidUtf8(bytes))
        FUZZ_CHECK(text == bytes);
    else
        FUZZ_CHECK(characterCount(text) == bytes.size());

    const auto parsed = parsePrinterLine(bytes);
    const std::size_t bar = text.find('|');
    const std::size_t star = text.find('*');
    std::int32_t code = 0;
    const bool expected = bar != std::string::npos && star != std::string::npos && bar < star
        && !hasControlCharacter(text) && codeOf(std::string_view(text).substr(0, bar), code)
        && characterCount(std::string_view(text).substr(bar + 1, star - bar - 1)) <= 255
        && characterCount(std::string_view(text).substr(star + 1)) <= 1;
    const auto* printer = std::get_if<PrinterLine>(&parsed);
    FUZZ_CHECK(expected == (printer != nullptr));
    if (!printer) {
        FUZZ_CHECK(!std::get<std::string>(parsed).empty());
        return;
    }
    FUZZ_CHECK(printer->code == code);
    FUZZ_CHECK(text.substr(0, bar) + "|" + printer->description + "*" + printer->type == text);
}

struct Reading {
    PrinterFileResult result;
    std::vector<PrinterLine> printers;
};

bool samePrinters(const std::vector<PrinterLine>& a, const std::vector<PrinterLine>& b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (a[i].code != b[i].code || a[i].description != b[i].description || a[i].type != b[i].type)
            return false;
    }
    return true;
}

// The file's rules read one line at a time, as plainly as they are written;
// a byte-order mark counts only at the start of the file.
Reading expectedReading(std::string_view bytes, bool startOfFile)
{
    Reading r;
    if (startOfFile && bytes.substr(0, 3) == "\xEF\xBB\xBF")
        bytes.remove_prefix(3);
    int number = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        std::size_t end = i;
        while (end < bytes.size() && bytes[end] != '\r' && bytes[end] != '\n')
            ++end;
        const std::string_view line = bytes.substr(i, end - i);
        i = end;
        if (i < bytes.size())
            i += (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n') ? 2 : 1;
        ++number;
        if (line.size() > kMaxPrinterLineBytes) {
            r.result.result = PrinterFileResult::Result::BadFile;
            return r;
        }
        if (line.empty())
            continue;
        auto parsed = parsePrinterLine(line);
        if (!std::holds_alternative<PrinterLine>(parsed)) {
            r.result.result = PrinterFileResult::Result::BadLine;
            r.result.line = number;
            return r;
        }
        r.printers.push_back(std::get<PrinterLine>(parsed));
        ++r.result.rows;
    }
    return r;
}

void checkReading(const Reading& got, const Reading& expected)
{
    FUZZ_CHECK(got.result.result == expected.result.result);
    FUZZ_CHECK(got.result.rows == expected.result.rows);
    FUZZ_CHECK(got.result.rows == got.printers.size());
    FUZZ_CHECK(samePrinters(got.printers, expected.printers));
    if (expected.result.result == PrinterFileResult::Result::BadLine)
        FUZZ_CHECK(got.result.line == expected.result.line);
    if (got.result.result != PrinterFileResult::Result::Read)
        FUZZ_CHECK(!got.result.reason.empty());
}

Reading readText(std::string_view bytes)
{
    Reading r;
    r.result = readPrinterText(bytes, [&](PrinterLine& p) { r.printers.push_back(p); });
    return r;
}

std::filesystem::path g_folder;

void removeFolder()
{
    std::error_code ec;
    std::filesystem::remove_all(g_folder, ec);
}

// The file is read 64 KiB at a time: lines that are valid printers fill
// the first read but for the input's first few bytes, so that the input's
// lines, a CR LF among them, are cut where one read ends and the next
// begins. Gives the number of lines and of printers before the input.
std::pair<int, std::size_t> padding(std::string& file, std::size_t before)
{
    constexpr std::size_t kRead = 64 * 1024;
    const std::size_t size = kRead - before;
    const std::size_t fullLine = 2 + 255 + 3; // "1|", 255 characters, "*A\n"
    const std::size_t first = size % fullLine;
    int lines = 0;
    std::size_t printers = 0;
    if (first >= 5) {
        file += "1|" + std::string(first - 5, 'y') + "*B\n";
        ++printers;
        ++lines;
    } else {
        file.append(first, '\n');
        lines += static_cast<int>(first);
    }
    while (file.size() < size) {
        file += "1|" + std::string(255, 'x') + "*A\n";
        ++printers;
        ++lines;
    }
    return { lines, printers };
}

void checkAcrossReads(std::string_view input, std::size_t cut)
{
    std::string file;
    const auto before = padding(file, cut);
    const int lines = before.first;
    const std::size_t printers = before.second;
    file.append(input);
    const auto path = g_folder / "p.inf";
    std::ofstream(path, std::ios::binary | std::ios::trunc)
        .write(file.data(), static_cast<std::streamsize>(file.size()));

    Reading got;
    std::size_t seen = 0;
    got.result = readPrinterFile(path, [&](PrinterLine& p) {
        if (++seen > printers)
            got.printers.push_back(p);
    });
    Reading expected = expectedReading(input, false);
    if (expected.result.result == PrinterFileResult::Result::BadLine)
        expected.result.line += lines;
    FUZZ_CHECK(seen >= printers && got.result.rows >= printers);
    got.result.rows -= printers;
    checkReading(got, expected);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::string name = (std::filesystem::temp_directory_path() / "tpvconf-fuzz-printers-XXXXXX").string();
    if (!::mkdtemp(name.data()))
        std::abort();
    g_folder = name;
    std::atexit(removeFolder);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view input(reinterpret_cast<const char*>(data), size);
    checkLine(input);
    checkReading(readText(input), expectedReading(input, true));
    // A file of 64 KiB takes a while to read: one input in four, chosen by
    // its size, is read across two reads too.
    if (size % 4 == 0)
        checkAcrossReads(input, size / 4 % 16);
    return 0;
}
