#include "platform/db/ConnectionString.h"

#include "platform/db/Text.h"

#include <algorithm>

namespace tpv::db {
namespace {

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t");
    if (b == std::string::npos)
        return {};
    const auto e = s.find_last_not_of(" \t");
    return s.substr(b, e - b + 1);
}

} // namespace

std::optional<std::map<std::string, std::string>> parseConnectionString(const std::string& text)
{
    // The driver and the system read a string up to a zero byte: what
    // follows one would be lost on the way.
    if (text.find('\0') != std::string::npos)
        return std::nullopt;
    std::map<std::string, std::string> out;
    std::size_t i = 0;
    while (i < text.size()) {
        const auto eq = text.find('=', i);
        if (eq == std::string::npos)
            break;
        // A part with no "=" (";;", a stray word) is no key: it must not
        // become the start of the next one.
        if (const auto semi = text.find(';', i); semi < eq) {
            i = semi + 1;
            continue;
        }
        const std::string key = toLower(trim(text.substr(i, eq - i)));
        std::size_t j = eq + 1;
        while (j < text.size() && (text[j] == ' ' || text[j] == '\t'))
            ++j;
        std::string value;
        if (j < text.size() && text[j] == '{') {
            // {...} with }} standing for one }
            ++j;
            bool closed = false;
            while (j < text.size()) {
                if (text[j] == '}') {
                    if (j + 1 < text.size() && text[j + 1] == '}') {
                        value += '}';
                        j += 2;
                        continue;
                    }
                    ++j;
                    closed = true;
                    break;
                }
                value += text[j++];
            }
            if (!closed)
                return std::nullopt;
            const auto semi = text.find(';', j);
            i = semi == std::string::npos ? text.size() : semi + 1;
        } else {
            const auto semi = text.find(';', j);
            value = trim(text.substr(j, semi == std::string::npos ? std::string::npos : semi - j));
            i = semi == std::string::npos ? text.size() : semi + 1;
        }
        if (key.empty())
            continue;
        // A later key must never override an earlier one: the string was
        // built from text that did not stay inside its own key.
        if (!out.emplace(key, value).second)
            return std::nullopt;
    }
    return out;
}

bool isPlainValue(std::string_view text)
{
    return std::none_of(text.begin(), text.end(), [](char c) {
        const auto u = static_cast<unsigned char>(c);
        return u < 0x20 || u == 0x7F || c == ';' || c == '=' || c == '{' || c == '}';
    });
}

std::string odbcValue(const std::string& value)
{
    // Blanks at either end, tabs included, would be trimmed away unwrapped.
    const bool needsBraces = value.find_first_of(";{}") != std::string::npos
        || (!value.empty()
            && (value.front() == ' ' || value.front() == '\t' || value.back() == ' ' || value.back() == '\t'));
    if (!needsBraces)
        return value;
    std::string out = "{";
    for (char c : value) {
        out += c;
        if (c == '}')
            out += '}';
    }
    return out + "}";
}

} // namespace tpv::db
