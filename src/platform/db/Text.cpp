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
        out.append(text.substr(from, at + 1 - from));
        out += quote;
        from = at + 1;
    }
    out += quote;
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
        out += value.toText();
    }
}

} // namespace tpv::db
