/*
 * Helpers for the text this layer builds and reports: ASCII case folding for names, doubled quotes
 * inside quoted text, strict UTF-8 decoding and checking, cutting a text at a character boundary
 * for messages, and writing a Value as a statement literal. Each returning form only wraps its
 * appending form, so a long statement can be built in one string.
 */
#include "platform/db/Text.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>

namespace tpv::db {

namespace {

// Names are ASCII: folding them needs no locale.
char lowerAscii(char c)
{
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

} // namespace

bool equalsIgnoringCase(std::string_view a, std::string_view b)
{
    // The four-iterator std::equal returns false when the lengths differ, so a name never matches
    // a prefix of a longer one.
    return std::equal(
        a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) { return lowerAscii(x) == lowerAscii(y); });
}

std::string toLower(std::string text)
{
    std::transform(
        text.begin(), text.end(), text.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return text;
}

std::string quoteText(std::string_view text, char quote)
{
    std::string out;
    appendQuoted(out, text, quote);
    return out;
}

void appendQuoted(std::string& out, std::string_view text, char quote)
{
    out += quote;
    // Runs without a quote are copied whole.
    for (std::size_t from = 0;;) {
        const std::size_t at = text.find(quote, from);
        if (at == std::string_view::npos) {
            out.append(text.substr(from));
            break;
        }
        // The copy includes the quote found, and the next line adds a second one: with quote ' the
        // text it's becomes 'it''s'.
        out.append(text.substr(from, at + 1 - from));
        out += quote;
        from = at + 1;
    }
    out += quote;
}

char32_t nextCharacter(std::string_view s, std::size_t& i)
{
    const auto c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) {
        ++i;
        return c;
    }
    std::size_t extra = 0;
    char32_t cp = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (c >= 0xC2 && c <= 0xDF) {
        extra = 1;
        cp = c & 0x1Fu;
    } else if (c >= 0xE0 && c <= 0xEF) {
        extra = 2;
        cp = c & 0x0Fu;
        low = c == 0xE0 ? 0xA0 : low; // no overlong form
        high = c == 0xED ? 0x9F : high; // no surrogate
    } else if (c >= 0xF0 && c <= 0xF4) {
        extra = 3;
        cp = c & 0x07u;
        low = c == 0xF0 ? 0x90 : low;
        high = c == 0xF4 ? 0x8F : high; // nothing past U+10FFFF
    }
    // The last byte of the sequence is at i + extra, so it must lie below the size; a lead byte
    // outside the three ranges leaves extra at 0 and fails here.
    bool wellFormed = extra > 0 && i + extra < s.size();
    if (wellFormed) {
        const auto second = static_cast<unsigned char>(s[i + 1]);
        wellFormed = second >= low && second <= high;
        for (std::size_t k = 2; wellFormed && k <= extra; ++k)
            wellFormed = (static_cast<unsigned char>(s[i + k]) & 0xC0) == 0x80;
    }
    if (!wellFormed) {
        ++i;
        return kNotUtf8 + c;
    }
    // For C3 A9: cp starts at 0x03 and gains the low six bits 0x29, giving 0xE9.
    for (std::size_t k = 1; k <= extra; ++k)
        cp = (cp << 6) | (static_cast<unsigned char>(s[i + k]) & 0x3Fu);
    i += extra + 1;
    return cp;
}

bool isUtf8(std::string_view s)
{
    std::size_t i = 0;
    while (i < s.size()) {
        // Plain ASCII, eight bytes at a time.
        while (i + 8 <= s.size()) {
            std::uint64_t eight;
            // memcpy avoids an unaligned read; the mask tests the top bit of every byte, so byte
            // order does not matter.
            std::memcpy(&eight, s.data() + i, 8);
            if (eight & 0x8080808080808080u)
                break;
            i += 8;
        }
        if (i < s.size() && nextCharacter(s, i) >= kNotUtf8)
            return false;
    }
    return true;
}

std::size_t characterPrefix(std::string_view text, std::size_t maxCharacters)
{
    // A text of n bytes has at most n characters: most need no counting.
    if (text.size() <= maxCharacters)
        return text.size();
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == maxCharacters)
            return i;
    }
    return text.size();
}

std::string excerpt(std::string_view text, std::size_t maxCharacters)
{
    const std::size_t kept = characterPrefix(text, maxCharacters);
    if (kept == text.size())
        return std::string(text);
    return std::string(text.substr(0, kept)) + "…";
}

std::string sqlLiteral(const Value& value, const char* trueValue)
{
    std::string out;
    appendSqlLiteral(out, value, trueValue);
    return out;
}

void appendSqlLiteral(std::string& out, const Value& value, const char* trueValue)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        out += "NULL";
        break;
    case Value::Kind::YesNo:
        out += value.toBool() ? trueValue : "0";
        break;
    case Value::Kind::Text:
        appendQuoted(out, value.textRef(), '\'');
        break;
    default:
        // Integers and numbers are written through toText, unquoted.
        out += value.toText();
    }
}

} // namespace tpv::db
