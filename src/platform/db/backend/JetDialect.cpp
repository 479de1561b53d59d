#include "platform/db/backend/JetDialect.h"

#include "platform/db/Text.h"
#include "platform/db/backend/Collation.h"

#include <algorithm>
#include <cctype>
#include <utility>
#include <vector>

namespace tpv::db::jet {
namespace {

const std::string kSizePrefix = "tpv_size_";

// The blanks SQLite takes between words: a form feed among them, and a
// vertical tab after another blank.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v';
}

// A name is made as SQLite makes it: any byte of a UTF-8 character beyond
// ASCII ("Año") belongs to it, and so does "$" after its first character.
bool isNameStart(char c)
{
    const auto u = static_cast<unsigned char>(c);
    return std::isalpha(u) || c == '_' || u >= 0x80;
}

bool isWordChar(char c)
{
    return isNameStart(c) || std::isdigit(static_cast<unsigned char>(c)) || c == '$';
}

std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

std::string_view trim(std::string_view s)
{
    while (!s.empty() && isSpace(s.front()))
        s.remove_prefix(1);
    while (!s.empty() && isSpace(s.back()))
        s.remove_suffix(1);
    return s;
}

/// Reads a statement from left to right: blanks, keywords (any case,
/// whole words), names and numbers.
class Scanner {
public:
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }

    std::size_t position() const { return m_at; }
    std::string_view rest() const { return m_text.substr(m_at); }
    bool atEnd() const { return m_at >= m_text.size(); }

    bool spaces()
    {
        const std::size_t start = m_at;
        while (m_at < m_text.size() && isSpace(m_text[m_at]))
            ++m_at;
        return m_at > start;
    }

    /// The keyword, as a whole word, after optional blanks.
    bool keyword(std::string_view word)
    {
        const std::size_t start = m_at;
        spaces();
        if (m_text.size() - m_at < word.size())
            return restore(start);
        for (std::size_t i = 0; i < word.size(); ++i) {
            if (std::toupper(static_cast<unsigned char>(m_text[m_at + i])) != word[i])
                return restore(start);
        }
        if (m_at + word.size() < m_text.size() && isWordChar(m_text[m_at + word.size()]) && isWordChar(word.back()))
            return restore(start);
        m_at += word.size();
        return true;
    }

    /// A name as written: [in brackets], "in quotes" (a quote in it
    /// doubled) or a plain word.
    std::string_view name()
    {
        spaces();
        const std::size_t start = m_at;
        if (m_at < m_text.size() && (m_text[m_at] == '[' || m_text[m_at] == '"')) {
            const char close = m_text[m_at] == '[' ? ']' : '"';
            std::size_t end = m_text.find(close, m_at + 1);
            while (close == '"' && end != std::string_view::npos && end + 1 < m_text.size() && m_text[end + 1] == '"')
                end = m_text.find('"', end + 2);
            if (end == std::string_view::npos || end == m_at + 1)
                return {};
            m_at = end + 1;
            return m_text.substr(start, m_at - start);
        }
        if (m_at < m_text.size() && isNameStart(m_text[m_at])) {
            while (m_at < m_text.size() && isWordChar(m_text[m_at]))
                ++m_at;
            return m_text.substr(start, m_at - start);
        }
        return {};
    }

    bool character(char c)
    {
        const std::size_t start = m_at;
        spaces();
        if (m_at < m_text.size() && m_text[m_at] == c) {
            ++m_at;
            return true;
        }
        return restore(start);
    }

    std::string_view digits()
    {
        spaces();
        const std::size_t start = m_at;
        while (m_at < m_text.size() && std::isdigit(static_cast<unsigned char>(m_text[m_at])))
            ++m_at;
        return m_text.substr(start, m_at - start);
    }

private:
    bool restore(std::size_t at)
    {
        m_at = at;
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// A name in double quotes, any quote in it doubled.
std::string quoteName(const std::string& name)
{
    return quoteText(name, '"');
}

std::string unquoteName(std::string_view name)
{
    if (name.size() >= 2 && name.front() == '[' && name.back() == ']')
        return std::string(name.substr(1, name.size() - 2));
    if (name.size() >= 2 && name.front() == '"' && name.back() == '"') {
        std::string out;
        for (std::size_t i = 1; i + 1 < name.size(); ++i) {
            out += name[i];
            if (name[i] == '"')
                ++i; // "" stands for one "
        }
        return out;
    }
    return std::string(name);
}

/// The rest of a statement without its closing ";" and blanks.
std::string_view withoutEnd(std::string_view s)
{
    s = trim(s);
    if (!s.empty() && s.back() == ';')
        s.remove_suffix(1);
    return trim(s);
}

// Adds Jet's own rules to one column definition ("prnDes VARCHAR(255)").
std::string translateColumn(std::string_view definition)
{
    const std::string out(trim(definition));
    Scanner s(out);
    const std::string_view quoted = s.name();
    if (quoted.empty())
        return out;
    const std::string name = unquoteName(quoted);
    // A name in brackets or quotes is a column's, whatever it spells.
    for (const char* word : { "PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN", "CHECK" }) {
        if (upper(std::string(quoted)) == word)
            return out;
    }
    // A name in brackets or quotes may have its type right after it.
    if (!s.spaces() && quoted.front() != '[' && quoted.front() != '"')
        return out;
    const std::string type = upper(std::string(s.name()));
    if (type.empty())
        return out;
    std::string_view size;
    if (s.character('(')) {
        size = s.digits();
        if (size.empty() || !s.character(')'))
            size = {};
    }
    if ((type == "VARCHAR" || type == "TEXT" || type == "CHAR") && !size.empty())
        return out + " CONSTRAINT " + quoteName(sizeConstraintName(name)) + " CHECK (length(" + quoteName(name)
            + ") <= " + std::string(size) + ")";
    if (type == "BIT")
        return out + " NOT NULL DEFAULT 0";
    return out;
}

// The end of the quoted text or bracketed name that starts at i (its
// closing character), or npos when it does not close.
std::size_t closingOf(std::string_view text, std::size_t i)
{
    return text.find(text[i] == '[' ? ']' : text[i], i + 1);
}

bool opensQuote(char c)
{
    return c == '\'' || c == '"' || c == '[' || c == '`';
}

// Splits at the commas outside parentheses, quotes and brackets.
std::vector<std::string_view> splitTopLevel(std::string_view text)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (opensQuote(text[i])) {
            i = closingOf(text, i);
            if (i == std::string_view::npos)
                break;
        } else if (text[i] == '(')
            ++depth;
        else if (text[i] == ')')
            --depth;
        else if (text[i] == ',' && depth == 0) {
            parts.push_back(text.substr(start, i - start));
            start = i + 1;
        }
    }
    parts.push_back(text.substr(start));
    return parts;
}

// Whether a keyword stands as a word of its own in the text, outside
// quotes and brackets.
bool hasKeyword(std::string_view text, std::string_view word)
{
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (opensQuote(text[i])) {
            i = closingOf(text, i);
            if (i == std::string_view::npos)
                return false;
            continue;
        }
        if (!isNameStart(text[i]) || (i > 0 && isWordChar(text[i - 1])))
            continue;
        Scanner w(text.substr(i));
        if (w.keyword(word))
            return true;
    }
    return false;
}

// The word that ends the text at end (blanks before end skipped), as
// [start, end) of the text; empty when the text does not end with a
// plain word (a name in quotes, a number, a column of a table "t.x").
std::pair<std::size_t, std::size_t> lastWord(std::string_view text, std::size_t end)
{
    while (end > 0 && isSpace(text[end - 1]))
        --end;
    std::size_t start = end;
    while (start > 0 && isWordChar(text[start - 1]))
        --start;
    if (start == end || !isNameStart(text[start]) || (start > 0 && text[start - 1] == '.'))
        return { end, end };
    return { start, end };
}

bool isWord(std::string_view text, std::pair<std::size_t, std::size_t> word, std::string_view expected)
{
    return word.second - word.first == expected.size()
        && upper(std::string(text.substr(word.first, expected.size()))) == expected;
}

// One term of ORDER BY ("wNombre", "2 DESC") with the text collation after
// its expression, before ASC or DESC (and NULLS FIRST or LAST). A term
// that names a collation of its own keeps it.
std::string collated(std::string_view term)
{
    if (hasKeyword(term, "COLLATE"))
        return std::string(term);
    auto word = lastWord(term, term.size());
    const std::size_t termEnd = word.second;
    if (termEnd == 0)
        return std::string(term);
    std::size_t expressionEnd = termEnd;
    if (isWord(term, word, "FIRST") || isWord(term, word, "LAST")) {
        const auto nulls = lastWord(term, word.first);
        if (isWord(term, nulls, "NULLS")) {
            word = lastWord(term, nulls.first);
            expressionEnd = nulls.first;
        }
    }
    if (isWord(term, word, "ASC") || isWord(term, word, "DESC"))
        expressionEnd = word.first;
    while (expressionEnd > 0 && isSpace(term[expressionEnd - 1]))
        --expressionEnd;
    // ASC or DESC alone is a column so named.
    if (expressionEnd == 0)
        expressionEnd = termEnd;
    const bool blankAfter = expressionEnd == term.size() || isSpace(term[expressionEnd]);
    return std::string(term.substr(0, expressionEnd)) + " COLLATE " + kTextCollation + (blankAfter ? "" : " ")
        + std::string(term.substr(expressionEnd));
}

// A SELECT whose own ORDER BY (not one inside parentheses) sorts each of
// its terms by the text collation.
std::string withTextOrder(const std::string& statement)
{
    int depth = 0;
    std::size_t order = std::string::npos, end = statement.size();
    for (std::size_t i = 0; i < statement.size(); ++i) {
        const char c = statement[i];
        if (opensQuote(c)) {
            i = closingOf(statement, i);
            if (i == std::string::npos)
                return statement;
            continue;
        }
        // Jet SQL has no comments: a statement with one is left as written.
        const std::string_view two = std::string_view(statement).substr(i, 2);
        if (two == "--" || two == "/*")
            return statement;
        if (c == '(')
            ++depth;
        else if (c == ')')
            --depth;
        else if (depth == 0 && c == ';') {
            end = std::min(end, i);
            break;
        } else if (depth == 0 && isNameStart(c) && (i == 0 || !isWordChar(statement[i - 1]))) {
            Scanner w(std::string_view(statement).substr(i));
            if (order == std::string::npos && w.keyword("ORDER") && w.keyword("BY")) {
                order = i + w.position();
                i = order - 1;
            } else if (order != std::string::npos && end == statement.size() && w.keyword("LIMIT")) {
                end = i;
            }
        }
    }
    if (order == std::string::npos)
        return statement;
    std::string out = statement.substr(0, order);
    bool first = true;
    for (const std::string_view term : splitTopLevel(std::string_view(statement).substr(order, end - order))) {
        out += (first ? "" : ",") + collated(term);
        first = false;
    }
    return out + statement.substr(end);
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
    Scanner s(statement);
    if (s.keyword("DELETE")) {
        if (s.character('*') && s.keyword("FROM"))
            return "DELETE FROM" + std::string(s.rest());
        return statement;
    }
    if (s.keyword("CREATE") && s.keyword("TABLE")) {
        const std::string_view table = s.name();
        if (table.empty() || !s.character('('))
            return statement;
        const std::string_view body = withoutEnd(s.rest());
        if (body.empty() || body.back() != ')')
            return statement;
        std::string out = "CREATE TABLE " + std::string(table) + " (";
        bool first = true;
        for (const std::string_view part : splitTopLevel(body.substr(0, body.size() - 1))) {
            out += (first ? "" : ", ") + translateColumn(part);
            first = false;
        }
        return out + ")";
    }
    Scanner alter(statement);
    if (alter.keyword("ALTER") && alter.keyword("TABLE")) {
        const std::string_view table = alter.name();
        if (table.empty() || !alter.keyword("ADD"))
            return statement;
        alter.keyword("COLUMN");
        return "ALTER TABLE " + std::string(table) + " ADD COLUMN " + translateColumn(withoutEnd(alter.rest()));
    }
    Scanner select(statement);
    if (select.keyword("SELECT"))
        return withTextOrder(statement);
    return statement;
}

std::optional<SingleTableSelect> singleTableSelect(const std::string& statement)
{
    Scanner s(statement);
    if (!s.keyword("SELECT"))
        return std::nullopt;
    // The list runs to the first FROM that stands as a word of its own,
    // outside quotes and brackets. Jet SQL has no comments, a ";" ends the
    // one statement, and the rows of a compound SELECT are not one table's.
    const std::size_t listStart = s.position();
    std::size_t from = std::string::npos;
    for (std::size_t i = listStart; i < statement.size(); ++i) {
        if (opensQuote(statement[i])) {
            i = closingOf(statement, i);
            if (i == std::string::npos)
                return std::nullopt;
            continue;
        }
        const std::string_view two = std::string_view(statement).substr(i, 2);
        if (two == "--" || two == "/*" || (two[0] == ';' && !withoutEnd(std::string_view(statement).substr(i)).empty()))
            return std::nullopt;
        if (isSpace(statement[i]) || (i > listStart && isWordChar(statement[i - 1])))
            continue;
        Scanner probe(std::string_view(statement).substr(i));
        if (probe.keyword("UNION") || probe.keyword("INTERSECT") || probe.keyword("EXCEPT"))
            return std::nullopt;
        if (from == std::string::npos && i > listStart && isSpace(statement[i - 1]) && probe.keyword("FROM")
            && probe.spaces())
            from = i;
    }
    if (from == std::string::npos)
        return std::nullopt;
    const std::string list(trim(std::string_view(statement).substr(listStart, from - listStart)));
    const std::string upperList = upper(list);
    if (list.empty() || upperList.find("DISTINCT") != std::string::npos || list.find('(') != std::string::npos)
        return std::nullopt;

    Scanner after(std::string_view(statement).substr(from));
    after.keyword("FROM");
    const std::string_view table = after.name();
    if (table.empty())
        return std::nullopt;
    const auto tableAt = static_cast<std::size_t>(table.data() - statement.data());
    const std::string_view tail = withoutEnd(after.rest());
    if (!tail.empty()) {
        Scanner clause(tail);
        const bool where = clause.keyword("WHERE");
        const bool order = !where && clause.keyword("ORDER") && clause.keyword("BY");
        if (!where && !order)
            return std::nullopt;
    }
    const std::string_view rest = withoutEnd(std::string_view(statement).substr(tableAt));
    return SingleTableSelect { unquoteName(table), list, std::string(rest) };
}

std::string withRowKey(const SingleTableSelect& select, const std::string& keyColumn)
{
    // The key goes last: a column number in ORDER BY or GROUP BY still
    // counts the columns of the list.
    return "SELECT " + select.selectList + ", _rowid_ AS " + keyColumn + " FROM " + select.rest;
}

} // namespace tpv::db::jet
