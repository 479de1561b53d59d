/*
 * Exports the system database's configuration to a versioned JSON document, and checks and applies
 * such a document on import. The configuration covers the engine row, the printer catalogue, the
 * terminals, the scales and a port mapping. Export reads the rows with readConfiguration and turns
 * each stored Value into JSON, refusing text that is not UTF-8. Import first checks the document's
 * size, its UTF-8, its JSON syntax, its format and its version. The Checker then runs, for each
 * column, the rule that rules() keeps at the same table and column position as configTables().
 * Problems are collected with their JSON pointers instead of stopping at the first, then the rows
 * are checked against each other, and only a check with no problem yields an ImportPlan.
 * applyImport makes a backup and writes only the differences, in one transaction.
 */
#include "data/Configuration.h"

#include "data/Backups.h"
#include "data/Engine.h"
#include "data/Printers.h"
#include "data/Records.h"
#include "data/Scales.h"
#include "data/Terminals.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Files.h"
#include "platform/db/Recordset.h"
#include "platform/db/Text.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <functional>
#include <map>
#include <nlohmann/json.hpp>
#include <set>
#include <sys/stat.h>
#include <unistd.h>

namespace tpv::data {
namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using db::Value;

/// Where each table goes in a document, in the order of configTables().
const char* const kSections[] = { "motor", "impresoras", "terminales", "basculas" };
// These are top-level member names. checkImport's list of allowed members names them too, since
// any member missing from that list is refused as unknown.
const char* const kWholeCatalogue = "catalogoCompleto";
const char* const kPorts = "puertos";
/// The engine codes of the connection screen's list.
const char* const kEngineCodes[] = { "0", "1", "2", "8" };

// ---------------------------------------------------------------------------
// Export

/// A member of a JSON pointer, escaped as RFC 6901 has it.
std::string pointerPart(std::string_view name)
{
    // Each member becomes one pointer step. For example, a/b~c gives /a~1b~0c; each character is
    // replaced on its own, so the order of the two escapes does not matter.
    std::string part = "/";
    for (char c : name) {
        if (c == '~')
            part += "~0";
        else if (c == '/')
            part += "~1";
        else
            part += c;
    }
    return part;
}

Json toJson(const Value& value, const std::string& where)
{
    // Integers stay JSON integers and Number values become doubles. where is used only in the
    // message of the refusal, so the operator is told which member holds the bad text.
    switch (value.kind()) {
    case Value::Kind::Null:
        return nullptr;
    case Value::Kind::Integer:
        return value.integerValue();
    case Value::Kind::Number:
        return value.toNumber();
    case Value::Kind::YesNo:
        return value.toBool();
    case Value::Kind::Text:
        if (!db::isUtf8(value.textRef()))
            throw db::DbError(db::err::StatementFailed,
                "No se puede exportar la configuración: el texto guardado en " + where
                    + " no es UTF-8 válido. Corríjalo en su pantalla y vuelva a exportar.");
        return value.textRef();
    }
    return nullptr;
}

// ordered_json keeps the order in which members are inserted, so each row's members appear in the
// column order of configTables().
Json rowJson(std::size_t table, const ConfigRow& row, const std::string& where)
{
    Json object = Json::object();
    const auto& columns = configTables()[table].columns;
    for (std::size_t c = 0; c < columns.size(); ++c)
        object[columns[c].name] = toJson(row[c], where + pointerPart(columns[c].name));
    return object;
}

// ---------------------------------------------------------------------------
// Import: the rules of the screens, value by value

class Checker;
/// A column's rule: its value as stored, or nothing (and a problem told).
using Rule = std::function<std::optional<Value>(Checker&, const Json&, const std::string& at)>;

// Counts the steps nextCharacter takes over the text, so text limits are measured in characters
// rather than bytes.
std::size_t characters(std::string_view text)
{
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++count)
        db::nextCharacter(text, i);
    return count;
}

std::string inQuotes(std::string_view text)
{
    return "«" + db::excerpt(text, 40) + "»";
}

// Each rule returns the value to store, or nothing after recording why through fail. Problems pile
// up in problems, so a single pass reports every fault in the document.
class Checker {
public:
    explicit Checker(const PortLookup& ports)
        : m_ports(ports)
    {
    }

    std::vector<DocumentProblem> problems;

    void fail(const std::string& at, std::string reason) { problems.push_back({ at, std::move(reason) }); }

    /// The members an object must have, each: whether none is missing. Any
    /// other member is refused too, so that a misspelt name is never
    /// passed over.
    bool members(const Json& j, const std::string& at, const std::vector<const char*>& names)
    {
        // Only a missing member makes the result false. An unknown member is recorded as a problem
        // but leaves whole true, so the caller carries on and still reports the other faults.
        bool whole = true;
        for (const char* name : names) {
            if (!j.contains(name)) {
                fail(at + pointerPart(name), "falta");
                whole = false;
            }
        }
        for (const auto& [name, value] : j.items()) {
            if (std::none_of(names.begin(), names.end(), [&name = name](const char* n) { return name == n; }))
                fail(at + pointerPart(name), "no es un dato de este formato");
        }
        return whole;
    }

    // An empty text is refused only when required is set. The document was already checked as
    // UTF-8 as a whole, so no UTF-8 check is needed here.
    std::optional<Value> text(const Json& j, const std::string& at, std::size_t maxCharacters, bool required)
    {
        if (!j.is_string()) {
            fail(at, "debe ser un texto entre comillas");
            return std::nullopt;
        }
        const auto& text = j.get_ref<const std::string&>();
        if (required && text.empty()) {
            fail(at, "no puede quedar vacío");
            return std::nullopt;
        }
        if (const std::size_t n = characters(text); n > maxCharacters) {
            fail(at,
                "tiene " + std::to_string(n) + " caracteres y caben " + std::to_string(maxCharacters) + ": "
                    + inQuotes(text));
            return std::nullopt;
        }
        return Value::text(text);
    }

    /// A list's position stored as one digit of text, first to last.
    std::optional<Value> position(const Json& j, const std::string& at, int first, int last, bool nullable)
    {
        // The hint is built as the list of choices. For first 0 and last 2 it reads "0", "1" o
        // "2", and for first equal to last it is one quoted digit. The check then accepts exactly
        // one character between '0'+first and '0'+last, so last is expected to be a single digit.
        if (nullable && j.is_null())
            return Value();
        std::string choices;
        for (int p = first; p <= last; ++p)
            choices += std::string(p == first ? "" : p == last ? " o " : ", ") + "\"" + std::to_string(p) + "\"";
        if (!j.is_string() || j.get_ref<const std::string&>().size() != 1
            || j.get_ref<const std::string&>()[0] < '0' + first || j.get_ref<const std::string&>()[0] > '0' + last) {
            fail(at, "debe ser " + choices + (nullable ? " o null" : "") + ": " + j.dump());
            return std::nullopt;
        }
        return Value::text(j.get<std::string>());
    }

    std::optional<std::int64_t> wholeNumber(const Json& j, const std::string& at)
    {
        // The JSON library keeps positive numbers as unsigned, so a value above INT64_MAX is
        // caught before get<std::int64_t> is asked for it. A number with a fraction part, even
        // 3.0, is not an integer and is refused by the next test.
        if (j.is_number_unsigned() && j.get<std::uint64_t>() > static_cast<std::uint64_t>(INT64_MAX)) {
            fail(at, "es un número demasiado grande");
            return std::nullopt;
        }
        if (!j.is_number_integer()) {
            fail(at, "debe ser un número entero: " + db::excerpt(j.dump(), 40));
            return std::nullopt;
        }
        return j.get<std::int64_t>();
    }

    std::optional<Value> integer(const Json& j, const std::string& at, std::int64_t min, std::int64_t max,
        bool nullable, const std::string& what)
    {
        // null is accepted only for a nullable column and is stored as a null Value. The bounds
        // are inclusive on both ends.
        if (nullable && j.is_null())
            return Value();
        const auto n = wholeNumber(j, at);
        if (!n)
            return std::nullopt;
        if (*n < min || *n > max) {
            fail(at, what + " va de " + std::to_string(min) + " a " + std::to_string(max) + ": " + std::to_string(*n));
            return std::nullopt;
        }
        return Value::integer(*n);
    }

    // null is stored as a null Value, not as false.
    std::optional<Value> yesNo(const Json& j, const std::string& at)
    {
        // A yes/no left empty reads as no on the screens.
        if (j.is_null())
            return Value();
        if (!j.is_boolean()) {
            fail(at, "debe ser true o false: " + db::excerpt(j.dump(), 40));
            return std::nullopt;
        }
        return Value::yesNo(j.get<bool>());
    }

    /// A printer code as the screens take one: a whole number that passes
    /// their test and fits their field of two characters.
    std::optional<Value> printerCode(const Json& j, const std::string& at)
    {
        // The number is checked by its decimal text, as the screen would type it. For example, -9
        // and 99 pass, while -10 and 100 are three characters and are refused.
        const auto n = wholeNumber(j, at);
        if (!n)
            return std::nullopt;
        const std::string typed = std::to_string(*n);
        if (!isPrinterCode(typed) || typed.size() > 2) {
            fail(at, "un código de impresora se escribe con dos caracteres como mucho (de -9 a 99): " + typed);
            return std::nullopt;
        }
        return Value::integer(*n);
    }

    /// A printer code of the catalogue as the printer file brings one: any
    /// whole number of the column. A catalogue imported from p.inf may hold
    /// codes the printer screen could not type.
    std::optional<Value> catalogueCode(const Json& j, const std::string& at)
    {
        // Any value of a 32-bit column passes, whether or not the printer screen's test would
        // accept it.
        return integer(j, at, INT32_MIN, INT32_MAX, false, "un código de impresora del catálogo");
    }

    // Only a JSON string passes, so the number 1 is refused and only a one-character text between
    // "1" and "9" is taken.
    std::optional<Value> terminalCode(const Json& j, const std::string& at)
    {
        // The column holds one character: "01" passes the screen's test
        // but does not fit.
        if (!j.is_string() || !isTerminalCode(j.get_ref<const std::string&>())
            || j.get_ref<const std::string&>().size() != 1) {
            fail(at, "rango válido para el código de TPV: \"1\" a \"9\": " + db::excerpt(j.dump(), 40));
            return std::nullopt;
        }
        return Value::text(j.get<std::string>());
    }

    std::optional<Value> scaleCodeOf(const Json& j, const std::string& at)
    {
        const auto n = wholeNumber(j, at);
        if (!n)
            return std::nullopt;
        // The number is checked by its decimal text through scaleCode, so both the range and the
        // format follow the scale screen's own test.
        if (!scaleCode(std::to_string(*n))) {
            fail(at, "un código de báscula va de 0 a 32767: " + std::to_string(*n));
            return std::nullopt;
        }
        return Value::integer(*n);
    }

    std::optional<Value> speed(const Json& j, const std::string& at)
    {
        const auto n = wholeNumber(j, at);
        if (!n)
            return std::nullopt;
        // The value must equal one of the speeds in kScaleSpeeds, and the refusal lists them all
        // in that order.
        if (std::find(kScaleSpeeds.begin(), kScaleSpeeds.end(), *n) == kScaleSpeeds.end()) {
            std::string speeds;
            for (const int s : kScaleSpeeds)
                speeds += (speeds.empty() ? "" : ", ") + std::to_string(s);
            fail(at, "la velocidad debe ser una de " + speeds + ": " + std::to_string(*n));
            return std::nullopt;
        }
        return Value::integer(*n);
    }

    std::optional<Value> parity(const Json& j, const std::string& at)
    {
        // The scale screen reads the letter in either case.
        if (!j.is_string() || j.get_ref<const std::string&>().size() != 1
            || kParityLetters.find(
                   static_cast<char>(std::tolower(static_cast<unsigned char>(j.get_ref<const std::string&>()[0]))))
                == std::string_view::npos) {
            fail(at, "la paridad es \"p\", \"i\", \"n\", \"m\" o \"e\": " + db::excerpt(j.dump(), 40));
            return std::nullopt;
        }
        // The letter is checked without regard to case but stored as it was given.
        return Value::text(j.get<std::string>());
    }

    // A code given as a string must match exactly, so "08" is refused. An integer is compared by
    // its decimal text and stored as an integer, for example 8. Any other JSON type becomes an
    // empty code, which matches no entry.
    std::optional<Value> engineCode(const Json& j, const std::string& at)
    {
        // Stored as text, or as a number where the table's column is one.
        const std::string code = j.is_string() ? j.get<std::string>()
            : j.is_number_integer()            ? std::to_string(j.get<std::int64_t>())
                                               : std::string();
        if (std::none_of(std::begin(kEngineCodes), std::end(kEngineCodes), [&](const char* c) { return code == c; })) {
            fail(at, "el motor es \"0\" (Access), \"1\", \"2\" u \"8\" (SQL Server): " + db::excerpt(j.dump(), 40));
            return std::nullopt;
        }
        return j.is_string() ? Value::text(code) : Value::integer(j.get<std::int64_t>());
    }

    std::optional<Value> plainName(const Json& j, const std::string& at, std::size_t maxCharacters)
    {
        auto value = text(j, at, maxCharacters, false);
        // Length and type are checked by text first, then the characters are checked by
        // isPlainValue. A failure in text has already recorded its own problem.
        if (value && !db::isPlainValue(value->textRef())) {
            fail(at, "no puede contener los caracteres ; = { } ni caracteres de control");
            return std::nullopt;
        }
        return value;
    }

    /// A port this program can send to, as the terminal screen takes it.
    void port(const Value& typed, const std::string& at)
    {
        // A port is refused only when the lookup reports it as Unknown. The lookup's own
        // explanation is used when it gives one.
        const PortFacts facts = m_ports(typed.textRef());
        if (facts.kind == PortFacts::Kind::Unknown)
            fail(at, facts.problem.empty() ? "no es un puerto que la aplicación sepa usar" : facts.problem);
    }

    // True only for a bare port name, which is how the keys of the ports section are checked.
    bool portName(const std::string& name) { return m_ports(name).kind == PortFacts::Kind::Name; }

    /// A row of a table: every column by its rule.
    std::optional<ConfigRow> row(std::size_t table, const Json& j, const std::string& at);

private:
    // Held by reference, so the PortLookup passed to the constructor must outlive the Checker.
    const PortLookup& m_ports;
};

// The table is built once, on the first call. Checker::row indexes it as rules()[table][c] for
// every column of configTables()[table], so each inner list must have one rule per column, in the
// same order.
const std::vector<std::vector<Rule>>& rules()
{
    using C = Checker;
    using J = const Json&;
    using S = const std::string&;
    static const std::vector<std::vector<Rule>> table = {
        // con
        {
            [](C& c, J j, S at) { return c.engineCode(j, at); },
            // As con is made: ConServer VARCHAR(50), catalogo TEXT(20).
            [](C& c, J j, S at) { return c.plainName(j, at, 50); },
            [](C& c, J j, S at) { return c.plainName(j, at, 20); },
        },
        // printer
        {
            [](C& c, J j, S at) { return c.catalogueCode(j, at); },
            [](C& c, J j, S at) { return c.text(j, at, 255, true); },
            [](C& c, J j, S at) { return c.position(j, at, 0, kLastPrinterType, false); },
        },
        // pconfig, in the order of configTables()
        {
            [](C& c, J j, S at) { return c.terminalCode(j, at); },
            [](C& c, J j, S at) { return c.printerCode(j, at); },
            [](C& c, J j, S at) { return c.text(j, at, 30, true); },
            [](C& c, J j, S at) { return c.position(j, at, 0, kLastDrawerMode, false); },
            [](C& c, J j, S at) { return c.position(j, at, 1, kDrawerPorts, true); },
            [](C& c, J j, S at) { return c.yesNo(j, at); },
            [](C& c, J j, S at) { return c.yesNo(j, at); },
            [](C& c, J j, S at) { return c.yesNo(j, at); },
            [](C& c, J j, S at) { return c.yesNo(j, at); },
            [](C& c, J j, S at) { return c.yesNo(j, at); },
            [](C& c, J j, S at) { return c.position(j, at, 0, kLastLanguage, false); },
            // Three digits at most: the profile list reads an id from three.
            [](C& c, J j, S at) { return c.integer(j, at, 0, 999, true, "un perfil de envío"); },
        },
        // bascula
        {
            [](C& c, J j, S at) { return c.scaleCodeOf(j, at); },
            [](C& c, J j, S at) { return c.integer(j, at, 1, kScalePorts, false, "el puerto de la báscula"); },
            [](C& c, J j, S at) { return c.speed(j, at); },
            [](C& c, J j, S at) { return c.integer(j, at, kFirstDataBits, kLastDataBits, false, "el número de bits"); },
            [](C& c, J j, S at) { return c.parity(j, at); },
            [](C& c, J j, S at) { return c.integer(j, at, 1, kScaleStopBits, false, "el número de bits de parada"); },
        },
    };
    return table;
}

// Every present column's rule runs even after an earlier one fails, so all of a row's problems are
// reported together. A row with any missing or refused value is dropped. Its placeholder nulls are
// never used.
std::optional<ConfigRow> Checker::row(std::size_t table, const Json& j, const std::string& at)
{
    if (!j.is_object()) {
        fail(at, "debe ser un objeto { … }");
        return std::nullopt;
    }
    const auto& columns = configTables()[table].columns;
    std::vector<const char*> names;
    for (const auto& column : columns)
        names.push_back(column.name);
    bool whole = members(j, at, names);
    ConfigRow row;
    for (std::size_t c = 0; c < columns.size(); ++c) {
        const auto member = j.find(columns[c].name);
        std::optional<Value> value;
        if (member != j.end())
            value = rules()[table][c](*this, *member, at + pointerPart(columns[c].name));
        whole = whole && value;
        row.push_back(value.value_or(Value()));
    }
    if (!whole)
        return std::nullopt;
    return row;
}

/// The first byte of a text that is not strict UTF-8, or nothing.
std::optional<std::size_t> firstNotUtf8(std::string_view text)
{
    // Well-formed text takes the fast path. Otherwise the scan returns the offset where
    // nextCharacter first returns a value at or above kNotUtf8.
    if (db::isUtf8(text))
        return std::nullopt;
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t at = i;
        if (db::nextCharacter(text, i) >= db::kNotUtf8)
            return at;
    }
    return std::nullopt;
}

std::string bytes(std::uintmax_t n)
{
    return std::to_string(n) + " bytes";
}

// Builds a check holding only this one problem. The pointer is empty when the problem concerns the
// document as a whole.
ImportCheck refusedAt(std::string pointer, std::string reason)
{
    ImportCheck check;
    check.problems.push_back({ std::move(pointer), std::move(reason) });
    return check;
}

ImportCheck refusedDocument(std::string reason)
{
    return refusedAt({}, std::move(reason));
}

std::string tooLarge(std::uintmax_t size)
{
    return "el documento ocupa " + bytes(size) + " y se aceptan hasta " + bytes(kMaxDocumentBytes) + " (16 MB)";
}

/// The rows of one section, each checked, no key twice; the place of each
/// row taken, by its key.
std::map<Value, std::string, KeyOrder> readSection(
    Checker& checker, const Json& document, std::size_t table, TableRows& into)
{
    // document.at cannot fail here, because checkImport returns before this when a section member
    // is missing. Only rows that are accepted and not duplicated enter both into and the map. For
    // example, code 5 at /impresoras/0 and again at /impresoras/3 refuses the second row, with its
    // key member saying "ya está en /impresoras/0".
    std::map<Value, std::string, KeyOrder> places;
    const std::string at = pointerPart(kSections[table]);
    const Json& section = document.at(kSections[table]);
    if (!section.is_array()) {
        checker.fail(at, "debe ser una lista [ … ]");
        return places;
    }
    for (std::size_t i = 0; i < section.size(); ++i) {
        const std::string where = at + "/" + std::to_string(i);
        auto row = checker.row(table, section[i], where);
        if (!row)
            continue;
        const Value key = row->front();
        const auto [first, fresh] = places.emplace(key, where);
        if (!fresh) {
            checker.fail(where + pointerPart(configTables()[table].columns[0].name),
                "el código " + keyText(key) + " ya está en " + first->second);
            continue;
        }
        into.emplace(key, std::move(*row));
    }
    return places;
}

// ---------------------------------------------------------------------------
// Writing

std::string rowQuery(std::size_t table, const Value& key)
{
    // Any table other than printers and terminals is treated as the scale table; the engine table
    // is never passed. Scale codes were checked to be between 0 and 32767, so they fit
    // std::int16_t.
    switch (table) {
    case kPrinterTable:
        return printerRowQuery(keyText(key));
    case kTerminalTable:
        return terminalRowQuery(keyText(key));
    default:
        return scaleRowQuery(static_cast<std::int16_t>(key.toInt()));
    }
}

// Chooses the table the same way rowQuery does, for the removal statement.
std::string removal(std::size_t table, const Value& key)
{
    switch (table) {
    case kPrinterTable:
        return printerRemoval(keyText(key));
    case kTerminalTable:
        return terminalRemoval(keyText(key));
    default:
        return scaleRemoval(static_cast<std::int16_t>(key.toInt()));
    }
}

/// Insert-or-update on the key, every column written as the row has it,
/// the way a save of the screens writes it.
void writeRow(db::Connection& cn, std::size_t table, const ConfigRow& row)
{
    // A row that already exists keeps its stored key, and only columns 1 and onwards are
    // rewritten. A new row gets its key first, then the same columns.
    const auto& columns = configTables()[table].columns;
    db::Recordset rs;
    rs.open(rowQuery(table, row.front()), cn, db::LockType::Optimistic);
    if (rs.eof()) {
        rs.addNew();
        rs.setField(columns.front().name, row.front());
    }
    for (std::size_t c = 1; c < columns.size(); ++c)
        rs.setField(columns[c].name, row[c]);
    rs.update();
}

} // namespace

// Because of ordered_json, the members come out in insertion order: format, version, motor,
// catalogoCompleto, impresoras, terminales, basculas and puertos. That order matches the allowed
// list in checkImport.
std::string exportConfiguration(db::Connection& cnSistema, const PortMapping& ports, bool wholeCatalogue)
{
    const ConfigurationRows rows = readConfiguration(cnSistema);
    Json document = Json::object();
    document["format"] = kDocumentFormat;
    document["version"] = kDocumentVersion;

    // The engine row as the program reads it: a server or catalogue left
    // null is empty.
    Json engine = Json::object();
    const auto& engineColumns = configTables()[kEngineTable].columns;
    const TableRows& con = rows.tables[kEngineTable];
    for (std::size_t c = 0; c < engineColumns.size(); ++c) {
        // When con has no row, every engine value is null. Column 0 is then exported as null, and
        // the others as empty text through textOf.
        const Value value = con.empty() ? Value() : con.begin()->second[c];
        const std::string where = pointerPart(kSections[kEngineTable]) + pointerPart(engineColumns[c].name);
        engine[engineColumns[c].name] = c == 0 ? toJson(value, where) : toJson(Value::text(textOf(value)), where);
    }
    document[kSections[kEngineTable]] = std::move(engine);
    document[kWholeCatalogue] = wholeCatalogue;

    // These are the printer codes the terminals point to, taken from column 1 of the terminal
    // rows. Unless the whole catalogue is asked for, only these printers are exported.
    std::set<Value, KeyOrder> used;
    for (const auto& [code, row] : rows.tables[kTerminalTable]) {
        if (!row[1].isNull())
            used.insert(row[1]);
    }
    for (const std::size_t table : { kPrinterTable, kTerminalTable, kScaleTable }) {
        Json list = Json::array();
        for (const auto& [key, row] : rows.tables[table]) {
            if (table == kPrinterTable && !wholeCatalogue && !used.count(key))
                continue;
            // The index in the pointer is the row's position in the exported list, not in the
            // table. Rows skipped from the catalogue therefore do not shift the pointer named in a
            // UTF-8 refusal.
            list.push_back(rowJson(table, row, pointerPart(kSections[table]) + "/" + std::to_string(list.size())));
        }
        document[kSections[table]] = std::move(list);
    }

    Json devices = Json::object();
    for (const auto& [name, device] : ports)
        devices[name] = toJson(Value::text(device), pointerPart(kPorts) + pointerPart(name));
    document[kPorts] = std::move(devices);
    // Indented by two spaces, with a final newline.
    return document.dump(2) + "\n";
}

// The document is written to a temporary file and renamed onto the target, so a reader sees either
// the old file or the whole new one. The rename is tried only after the write succeeded, and
// placed() is called last.
void writeDocument(const fs::path& file, const std::string& document)
{
    db::FileInTheMaking temporary(file);
    std::string why = db::writeWhole(temporary.path(), document);
    if (why.empty() && ::rename(temporary.path().c_str(), file.c_str()) != 0)
        why = db::writeError(errno);
    if (!why.empty())
        db::cannotCreate(file, why);
    temporary.placed();
}

// For example, /terminales/0/pconfPuerto: falta. A problem with an empty pointer shows only its
// reason.
std::string describeProblem(const DocumentProblem& problem)
{
    return problem.pointer.empty() ? problem.reason : problem.pointer + ": " + problem.reason;
}

ImportCheck checkImport(
    std::string_view document, db::Connection& cnSistema, const PortLookup& ports, const PortMapping& here)
{
    // The order of these checks matters: size first, then UTF-8, then parsing. Each failure
    // returns one problem only, since nothing after it can be trusted to read.
    if (document.size() > kMaxDocumentBytes)
        return refusedDocument(tooLarge(document.size()));
    if (const auto at = firstNotUtf8(document))
        return refusedDocument("el documento no es texto UTF-8 válido (byte " + std::to_string(*at) + ")");
    Json parsed;
    try {
        parsed = Json::parse(document.begin(), document.end());
    } catch (const Json::parse_error& e) {
        return refusedDocument("el documento no es JSON válido (byte " + std::to_string(e.byte) + ")");
    }

    // Of this format and of a version this program reads, or nothing else
    // in it means anything.
    if (!parsed.is_object())
        return refusedDocument("el documento no es un objeto JSON { … }");
    const auto format = parsed.find("format");
    if (format == parsed.end())
        return refusedAt("/format", std::string("falta: se espera \"") + kDocumentFormat + "\"");
    if (!format->is_string() || format->get_ref<const std::string&>() != kDocumentFormat)
        return refusedAt("/format",
            "no es una configuración de tpvconf: se espera \"" + std::string(kDocumentFormat) + "\", no "
                + db::excerpt(format->dump(), 60));
    const auto version = parsed.find("version");
    if (version == parsed.end() || !version->is_number_integer() || version->get<std::int64_t>() < 1)
        return refusedAt("/version", "debe ser el número de versión del formato (1)");
    if (version->get<std::int64_t>() > kDocumentVersion)
        return refusedAt("/version",
            "el documento es de la versión " + std::to_string(version->get<std::int64_t>())
                + " del formato, posterior a esta aplicación, que lee hasta la versión "
                + std::to_string(kDocumentVersion) + ": impórtelo con una versión más reciente de tpvconf");

    Checker checker(ports);
    // A missing member ends the check here, because the steps after it read every member with
    // at(). An unknown member is only recorded, and the check goes on.
    if (!checker.members(parsed, "",
            { "format", "version", kSections[kEngineTable], kWholeCatalogue, kSections[kPrinterTable],
                kSections[kTerminalTable], kSections[kScaleTable], kPorts }))
        return { std::move(checker.problems), std::nullopt };

    ImportPlan plan;
    ConfigurationRows& rows = plan.document;
    const std::string enginePlace = pointerPart(kSections[kEngineTable]);
    // con holds a single row, so the engine row is kept under a null key.
    if (auto engine = checker.row(kEngineTable, parsed.at(kSections[kEngineTable]), enginePlace))
        rows.tables[kEngineTable].emplace(Value(), std::move(*engine));
    const Json& whole = parsed.at(kWholeCatalogue);
    if (!whole.is_boolean())
        checker.fail(pointerPart(kWholeCatalogue),
            "debe ser true (el catálogo entero) o false (las impresoras que usan los terminales)");
    // A value that is not a boolean counts as false, but its problem has already been recorded, so
    // the plan is refused in the end.
    plan.wholeCatalogue = whole.is_boolean() && whole.get<bool>();
    readSection(checker, parsed, kPrinterTable, rows.tables[kPrinterTable]);
    // Only the terminals' places are kept, for the checks across rows below.
    const auto terminalPlaces = readSection(checker, parsed, kTerminalTable, rows.tables[kTerminalTable]);
    readSection(checker, parsed, kScaleTable, rows.tables[kScaleTable]);

    // What a terminal's row says of other things: its printer is there
    // once imported, its port leads somewhere, a drawer on a serial port
    // has the port.
    const ConfigurationRows now = readConfiguration(cnSistema);
    // The rows as they will be after the import. When the catalogue is partial, the printers
    // installed now are merged in, so a terminal may point to one of them. emplace leaves any
    // printer that the document brings in place.
    plan.rows = importedRows(plan, now);
    for (const auto& [code, at] : terminalPlaces) {
        const ConfigRow& row = rows.tables[kTerminalTable].at(code);
        // Columns follow the order of rules(): 1 is the printer code, 2 the port, 3 the drawer
        // mode and 4 the drawer port. at(code) cannot fail, because terminalPlaces holds only rows
        // that were accepted.
        if (!plan.rows.tables[kPrinterTable].count(row[1]))
            checker.fail(at + "/pconfCod",
                "la impresora " + keyText(row[1])
                    + (plan.wholeCatalogue ? " no está en el documento"
                                           : " no está ni en el documento ni en esta instalación"));
        checker.port(row[2], at + "/pconfPuerto");
        // The drawer mode is stored as a digit of text, so it is compared with the text of
        // kDrawerOnSerialPort. The drawer port is nullable, and null is what is refused here.
        if (row[3].textRef() == std::to_string(kDrawerOnSerialPort) && row[4].isNull())
            checker.fail(at + "/pconfCajPuerto",
                "con el cajón en un puerto serie (\"2\") hace falta su puerto, de \"1\" a \"9\"");
    }

    // The devices of the machine it came from: said, never applied here.
    const Json& devices = parsed.at(kPorts);
    if (!devices.is_object()) {
        checker.fail(pointerPart(kPorts), "debe ser un objeto { \"COM1\": \"/dev/ttyS0\", … }");
    } else {
        // Only port names are checked. A device that differs from this machine's becomes a note,
        // and the mapping here is left unchanged.
        for (const auto& [name, device] : devices.items()) {
            const std::string at = pointerPart(kPorts) + pointerPart(name);
            if (!checker.portName(name)) {
                checker.fail(at, "no es un nombre de puerto (COM1 a COM9, LPT1 a LPT3)");
                continue;
            }
            if (!device.is_string()) {
                checker.fail(at, "debe ser la ruta de un dispositivo entre comillas");
                continue;
            }
            const auto mine = here.find(name);
            if (mine != here.end() && mine->second != device.get_ref<const std::string&>())
                plan.notes.push_back(name + ": en el documento es " + device.get<std::string>()
                    + "; en esta máquina sigue siendo " + mine->second + " (se cambia en la ventana de puertos)");
        }
    }

    // Any problem refuses the whole document. The changes against the current rows are computed
    // only for a document that passes.
    if (!checker.problems.empty())
        return { std::move(checker.problems), std::nullopt };
    plan.changes = compareConfigurations(now, plan.rows);
    return { {}, std::move(plan) };
}

ImportCheck checkImportFile(
    const fs::path& file, db::Connection& cnSistema, const PortLookup& ports, const PortMapping& here)
{
    // The file is opened read-only. O_NOCTTY keeps a terminal device from becoming the controlling
    // terminal, and the Close guard closes the descriptor on every return.
    const int fd = ::open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY);
    if (fd < 0)
        return refusedDocument("no se puede leer " + file.string() + ": " + db::fileError(errno));
    struct Close {
        int fd;
        ~Close() { ::close(fd); }
    } const closing { fd };
    struct stat info { };
    // When fstat fails, the read goes ahead anyway. The early size test applies only to regular
    // files, since other kinds of file report no useful size.
    if (::fstat(fd, &info) == 0) {
        if (S_ISDIR(info.st_mode))
            return refusedDocument(file.string() + " es una carpeta, no un documento");
        if (S_ISREG(info.st_mode) && static_cast<std::uintmax_t>(info.st_size) > kMaxDocumentBytes)
            return refusedDocument(tooLarge(static_cast<std::uintmax_t>(info.st_size)));
    }
    // Never more than one byte past the bound, whatever the file is (a
    // pipe says nothing of its size).
    std::string document;
    std::vector<char> buffer(65536);
    // A read interrupted by a signal is retried, and a read of zero bytes ends the file. Reading
    // stops once the text passes kMaxDocumentBytes.
    while (document.size() <= kMaxDocumentBytes) {
        const ssize_t n = ::read(fd, buffer.data(), buffer.size());
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return refusedDocument("no se puede leer " + file.string() + ": " + db::fileError(errno));
        if (n == 0)
            break;
        document.append(buffer.data(), static_cast<std::size_t>(n));
    }
    if (document.size() > kMaxDocumentBytes)
        return refusedDocument(
            "el documento ocupa más de " + bytes(kMaxDocumentBytes) + " (16 MB), el máximo que se acepta");
    return checkImport(document, cnSistema, ports, here);
}

// When the plan has the whole catalogue, the document's printers replace the installed ones
// entirely. Otherwise the installed printers are added under any codes the document lacks.
ConfigurationRows importedRows(const ImportPlan& plan, const ConfigurationRows& now)
{
    ConfigurationRows rows = plan.document;
    if (!plan.wholeCatalogue) {
        for (const auto& [code, row] : now.tables[kPrinterTable])
            rows.tables[kPrinterTable].emplace(code, row);
    }
    return rows;
}

// The backup is made before the try block, so its own DbError, which already begins with notDone,
// reaches the caller as it is. Inside the transaction the current rows are read again instead of
// reusing plan.changes, so what is written matches the database as it is at that moment.
ImportDone applyImport(AppContext& context, const ImportPlan& plan)
{
    const std::string notDone = "No se ha importado la configuración";
    const fs::path backup = backupBefore(context, notDone);
    db::Connection& cn = context.cnSistema;
    try {
        db::Transaction transaction(cn);
        const ConfigurationRows now = readConfiguration(cn);
        const ConfigurationRows target = importedRows(plan, now);
        auto changes = compareConfigurations(now, target);
        // The engine row is rewritten only when some change in it is detected.
        if (!changes[kEngineTable].none()) {
            const ConfigRow& row = target.tables[kEngineTable].begin()->second;
            cn.execute(engineUpdate(row[0].toText(), row[1].toText(), row[2].toText()));
        }
        // For each table in turn, rows that are missing from the target are removed first. Target
        // rows that are new, or that differ in any column under sameValue, are then written, and
        // identical rows are not touched.
        for (const std::size_t table : { kPrinterTable, kTerminalTable, kScaleTable }) {
            for (const auto& [key, row] : now.tables[table]) {
                if (!target.tables[table].count(key))
                    cn.execute(removal(table, key));
            }
            for (const auto& [key, row] : target.tables[table]) {
                const auto stored = now.tables[table].find(key);
                if (stored == now.tables[table].end()
                    || !std::equal(row.begin(), row.end(), stored->second.begin(), stored->second.end(), sameValue))
                    writeRow(cn, table, row);
            }
        }
        transaction.commit();
        return { std::move(changes), backup };
    } catch (const db::DbError& e) {
        // Every database error is passed on with its number, and its description is prefixed with
        // notDone. The change is only committed at transaction.commit(), which is never reached on
        // this path.
        throw db::DbError(e.number(), notDone + ": no se ha cambiado nada. " + e.description());
    }
}

} // namespace tpv::data
