/*
 * Rewrites statements in the Jet dialect into SQLite: "DELETE * FROM", CREATE TABLE and ALTER
 * TABLE ADD [COLUMN] are translated, and any other statement is returned as given. Each column
 * definition passes through translateColumn, which adds a named length check to sized text columns
 * and NOT NULL DEFAULT 0 to BIT. Scanner is a cursor over a string_view. Its keyword and character
 * methods put the cursor back when they fail, so a caller can try one form after another.
 * singleTableSelect recognises a plain "SELECT list FROM table [WHERE …|ORDER BY …]" and splits it
 * into table, list and the text from the table on.
 */
#include "platform/db/JetDialect.h"

#include <cctype>
#include <vector>

namespace tpv::db::jet {
namespace {

// The prefix ties the two directions together: column "prnDes" gives constraint "tpv_size_prnDes",
// and columnOfSizeConstraint turns that back into "prnDes".
const std::string kSizePrefix = "tpv_size_";

bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool isWordChar(char c)
{
    return std::isalnum(static_cast<unsigned char>(c)) || c == '_';
}

std::string upper(std::string s)
{
    for (auto& c : s)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return s;
}

// Only the four blanks of isSpace are removed.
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
    // The scanner keeps a view, so the text must outlive it.
    explicit Scanner(std::string_view text)
        : m_text(text)
    {
    }

    std::size_t position() const { return m_at; }
    std::string_view rest() const { return m_text.substr(m_at); }
    bool atEnd() const { return m_at >= m_text.size(); }

    // The return value says whether any blank was consumed; translateColumn uses it to require a
    // blank between name and type.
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
        // The position is saved before the blanks, so a failed match gives them back too.
        const std::size_t start = m_at;
        spaces();
        if (m_text.size() - m_at < word.size())
            return restore(start);
        for (std::size_t i = 0; i < word.size(); ++i) {
            // Only the text is uppercased, so the word must be passed in capitals; keyword("from")
            // would never match.
            if (std::toupper(static_cast<unsigned char>(m_text[m_at + i])) != word[i])
                return restore(start);
        }
        // A match followed by a word character is refused, so "DELETED" is not "DELETE". This
        // applies only when the word itself ends in a word character.
        if (m_at + word.size() < m_text.size() && isWordChar(m_text[m_at + word.size()]) && isWordChar(word.back()))
            return restore(start);
        m_at += word.size();
        return true;
    }

    /// A name as written: [in brackets], "in quotes" or a plain word.
    std::string_view name()
    {
        // Blanks are consumed even when no name follows; failure returns an empty view and leaves
        // the cursor after the blanks.
        spaces();
        const std::size_t start = m_at;
        if (m_at < m_text.size() && (m_text[m_at] == '[' || m_text[m_at] == '"')) {
            const char close = m_text[m_at] == '[' ? ']' : '"';
            const std::size_t end = m_text.find(close, m_at + 1);
            // An unclosed or empty "[]" or "\"\"" is not a name.
            if (end == std::string_view::npos || end == m_at + 1)
                return {};
            m_at = end + 1;
            // The view keeps its brackets or quotes; unquoteName strips them.
            return m_text.substr(start, m_at - start);
        }
        if (m_at < m_text.size() && (std::isalpha(static_cast<unsigned char>(m_text[m_at])) || m_text[m_at] == '_')) {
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
    // It returns false so that a failing match can end with return restore(start).
    bool restore(std::size_t at)
    {
        m_at = at;
        return false;
    }

    std::string_view m_text;
    std::size_t m_at = 0;
};

// The delimiters are removed only when both ends match: "[a" stays as it is.
std::string unquoteName(std::string_view name)
{
    if (name.size() >= 2
        && ((name.front() == '[' && name.back() == ']') || (name.front() == '"' && name.back() == '"')))
        return std::string(name.substr(1, name.size() - 2));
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
    // The scanner views out, which holds the trimmed copy the result is built from.
    const std::string out(trim(definition));
    Scanner s(out);
    const std::string_view quoted = s.name();
    if (quoted.empty())
        return out;
    const std::string name = unquoteName(quoted);
    // A definition that opens with a table constraint (such as "PRIMARY KEY (a)") is passed
    // through unchanged.
    for (const char* word : { "PRIMARY", "CONSTRAINT", "UNIQUE", "FOREIGN", "CHECK" }) {
        if (upper(name) == word)
            return out;
    }
    if (!s.spaces())
        return out;
    const std::string type = upper(std::string(s.name()));
    if (type.empty())
        return out;
    std::string_view size;
    // A size is kept only as "(digits)": for "DECIMAL(10,2)" the digits are "10", the ")" is
    // missing, and the size is cleared.
    if (s.character('(')) {
        size = s.digits();
        if (size.empty() || !s.character(')'))
            size = {};
    }
    // "prnDes VARCHAR(255)" becomes "prnDes VARCHAR(255) CONSTRAINT \"tpv_size_prnDes\" CHECK
    // (length(\"prnDes\") <= 255)".
    if ((type == "VARCHAR" || type == "TEXT" || type == "CHAR") && !size.empty())
        return out + " CONSTRAINT \"" + sizeConstraintName(name) + "\" CHECK (length(\"" + name
            + "\") <= " + std::string(size) + ")";
    if (type == "BIT")
        return out + " NOT NULL DEFAULT 0";
    return out;
}

// Commas inside parentheses do not split: "a INT, b DECIMAL(10,2)" gives two parts. The parts are
// not trimmed; translateColumn trims them.
std::vector<std::string_view> splitTopLevel(std::string_view text)
{
    std::vector<std::string_view> parts;
    int depth = 0;
    std::size_t start = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '(')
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

} // namespace

std::string sizeConstraintName(const std::string& column)
{
    return kSizePrefix + column;
}

std::optional<std::string> columnOfSizeConstraint(const std::string& constraintName)
{
    // rfind with position 0 is a starts-with test.
    if (constraintName.rfind(kSizePrefix, 0) != 0)
        return std::nullopt;
    return constraintName.substr(kSizePrefix.size());
}

std::string toSqlite(const std::string& statement)
{
    Scanner s(statement);
    if (s.keyword("DELETE")) {
        // "DELETE * FROM t" becomes "DELETE FROM t"; rest() keeps the blank before "t".
        if (s.character('*') && s.keyword("FROM"))
            return "DELETE FROM" + std::string(s.rest());
        return statement;
    }
    if (s.keyword("CREATE") && s.keyword("TABLE")) {
        const std::string_view table = s.name();
        if (table.empty() || !s.character('('))
            return statement;
        const std::string_view body = withoutEnd(s.rest());
        // The body must end in the ")" that closes the column list; that parenthesis is cut off
        // before splitting.
        if (body.empty() || body.back() != ')')
            return statement;
        // The table name is kept as it was written, brackets or quotes included.
        std::string out = "CREATE TABLE " + std::string(table) + " (";
        bool first = true;
        for (const std::string_view part : splitTopLevel(body.substr(0, body.size() - 1))) {
            out += (first ? "" : ", ") + translateColumn(part);
            first = false;
        }
        return out + ")";
    }
    // A fresh scanner is used because s may already have consumed CREATE, for example in "CREATE
    // INDEX".
    Scanner alter(statement);
    if (alter.keyword("ALTER") && alter.keyword("TABLE")) {
        const std::string_view table = alter.name();
        if (table.empty() || !alter.keyword("ADD"))
            return statement;
        // COLUMN is optional, so its result is ignored.
        alter.keyword("COLUMN");
        return "ALTER TABLE " + std::string(table) + " ADD COLUMN " + translateColumn(withoutEnd(alter.rest()));
    }
    return statement;
}

std::optional<SingleTableSelect> singleTableSelect(const std::string& statement)
{
    Scanner s(statement);
    if (!s.keyword("SELECT"))
        return std::nullopt;
    // The list runs to the first FROM that stands as a word of its own.
    const std::size_t listStart = s.position();
    std::size_t from = std::string::npos;
    // FROM counts only with a blank before and after it, so "FROMAGE" or a column "xfrom" does not
    // end the list.
    for (std::size_t i = listStart; i + 4 <= statement.size(); ++i) {
        Scanner probe(std::string_view(statement).substr(i));
        if (i > listStart && isSpace(statement[i - 1]) && probe.keyword("FROM") && probe.spaces()) {
            from = i;
            break;
        }
    }
    if (from == std::string::npos)
        return std::nullopt;
    const std::string list(trim(std::string_view(statement).substr(listStart, from - listStart)));
    const std::string upperList = upper(list);
    // DISTINCT and any parenthesis (functions, subqueries) rule out the simple form.
    if (list.empty() || upperList.find("DISTINCT") != std::string::npos || list.find('(') != std::string::npos)
        return std::nullopt;

    Scanner after(std::string_view(statement).substr(from));
    after.keyword("FROM");
    const std::string_view table = after.name();
    if (table.empty())
        return std::nullopt;
    // The table's offset in the statement, found from the view's address, so the third field
    // starts at the name as written.
    const auto tableAt = static_cast<std::size_t>(table.data() - statement.data());
    const std::string_view tail = withoutEnd(after.rest());
    // After the table, only WHERE or ORDER BY may follow; a join, an alias or GROUP BY gives
    // nothing.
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

} // namespace tpv::db::jet
