#include "platform/db/JetDialect.h"

#include <cctype>
#include <regex>
#include <vector>

namespace tpv::db::jet {
namespace {

const std::string kSizePrefix = "tpv_size_";

std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string trim(const std::string& s)
{
    const auto b = s.find_first_not_of(" \t\r\n");
    if (b == std::string::npos)
        return {};
    return s.substr(b, s.find_last_not_of(" \t\r\n") - b + 1);
}

std::string unquoteName(const std::string& name)
{
    if (name.size() >= 2
        && ((name.front() == '[' && name.back() == ']') || (name.front() == '"' && name.back() == '"')))
        return name.substr(1, name.size() - 2);
    return name;
}

// Adds Jet's own rules to one column definition ("prnDes VARCHAR(255)").
std::string translateColumn(const std::string& definition)
{
    static const std::regex column(
        R"(^\s*(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s+([A-Za-z]+)\s*(?:\(\s*(\d+)\s*\))?)");
    std::smatch m;
    if (!std::regex_search(definition, m, column))
        return definition;
    const std::string name = unquoteName(m[1].str());
    const std::string type = upper(m[2].str());
    static const char* const notColumns[] = { "PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN", "CHECK" };
    for (const char* word : notColumns) {
        if (upper(unquoteName(m[1].str())) == word)
            return definition;
    }
    std::string out = trim(definition);
    if ((type == "VARCHAR" || type == "TEXT" || type == "CHAR") && m[3].matched) {
        out += " CONSTRAINT \"" + sizeConstraintName(name) + "\" CHECK (length(\"" + name + "\") <= " + m[3].str()
            + ")";
    } else if (type == "BIT") {
        out += " NOT NULL DEFAULT 0";
    }
    return out;
}

std::vector<std::string> splitTopLevel(const std::string& text)
{
    std::vector<std::string> parts;
    int depth = 0;
    std::string current;
    for (char c : text) {
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        if (c == ',' && depth == 0) {
            parts.push_back(current);
            current.clear();
        } else {
            current += c;
        }
    }
    parts.push_back(current);
    return parts;
}

} // namespace

std::string sizeConstraintName(const std::string& column)
{
    return kSizePrefix + column;
}

std::optional<std::string> columnOfSizeConstraint(const std::string& constraintName)
{
    if (constraintName.rfind(kSizePrefix, 0) != 0)
        return std::nullopt;
    return constraintName.substr(kSizePrefix.size());
}

std::string toSqlite(const std::string& statement)
{
    static const std::regex deleteStar(R"(^\s*DELETE\s+\*\s+FROM\b)", std::regex::icase);
    static const std::regex createTable(
        R"(^\s*CREATE\s+TABLE\s+(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s*\(([\s\S]*)\)\s*;?\s*$)",
        std::regex::icase);
    static const std::regex addColumn(
        R"(^\s*ALTER\s+TABLE\s+(\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)\s+ADD\s+(?:COLUMN\s+)?([\s\S]*?)\s*;?\s*$)",
        std::regex::icase);
    std::smatch m;
    if (std::regex_search(statement, m, deleteStar))
        return "DELETE FROM" + statement.substr(static_cast<std::size_t>(m.length(0)));
    if (std::regex_match(statement, m, createTable)) {
        std::string out = "CREATE TABLE " + m[1].str() + " (";
        bool first = true;
        for (const auto& part : splitTopLevel(m[2].str())) {
            out += (first ? "" : ", ") + translateColumn(part);
            first = false;
        }
        return out + ")";
    }
    if (std::regex_match(statement, m, addColumn))
        return "ALTER TABLE " + m[1].str() + " ADD COLUMN " + translateColumn(m[2].str());
    return statement;
}

std::optional<SingleTableSelect> singleTableSelect(const std::string& statement)
{
    static const std::regex select(
        R"(^\s*SELECT\s+([\s\S]+?)\s+FROM\s+((\[[^\]]+\]|"[^"]+"|[A-Za-z_][A-Za-z0-9_]*)(\s+(WHERE|ORDER\s+BY)\b[\s\S]*)?)\s*;?\s*$)",
        std::regex::icase);
    std::smatch m;
    if (!std::regex_match(statement, m, select))
        return std::nullopt;
    const std::string list = upper(m[1].str());
    if (list.find("DISTINCT") != std::string::npos || list.find('(') != std::string::npos)
        return std::nullopt;
    return SingleTableSelect { unquoteName(m[3].str()), m[1].str(), m[2].str() };
}

} // namespace tpv::db::jet
