#include "platform/db/Text.h"

#include <algorithm>
#include <cctype>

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
    std::string out(1, quote);
    for (char c : text) {
        out += c;
        if (c == quote)
            out += quote;
    }
    return out + quote;
}

std::string excerpt(std::string_view text, std::size_t maxCharacters)
{
    std::size_t characters = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that does not continue one.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && characters++ == maxCharacters)
            return std::string(text.substr(0, i)) + "…";
    }
    return std::string(text);
}

std::string sqlLiteral(const Value& value, const char* trueValue)
{
    switch (value.kind()) {
    case Value::Kind::Null:
        return "NULL";
    case Value::Kind::YesNo:
        return value.toBool() ? trueValue : "0";
    case Value::Kind::Text:
        return quoteText(value.toText(), '\'');
    default:
        return value.toText();
    }
}

} // namespace tpv::db
