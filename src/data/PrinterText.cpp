#include "data/PrinterText.h"

#include "platform/db/Text.h"

#include <cstdint>
#include <cstring>

namespace tpv::data {
namespace {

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

} // namespace

std::size_t characters(std::string_view utf8)
{
    std::size_t n = 0;
    for (char c : utf8) {
        if (!isContinuation(static_cast<unsigned char>(c)))
            ++n;
    }
    return n;
}

namespace {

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

} // namespace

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

} // namespace tpv::data
