/*
 * Reads the four configuration tables into maps of rows by key, compares two such readings column
 * by column, and words the differences for the operator. configTables fixes the tables and their
 * column order, and both reading and comparing index rows by that order, so position c in a row
 * always means the table's column c. KeyOrder orders each table's map, and sameValue decides
 * whether a column counts as changed. describeChanges turns compareConfigurations' output, one
 * entry per table, into one line per table.
 */
#include "data/ConfigurationRows.h"

#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"

namespace tpv::data {
namespace {

using Kind = ColumnKind;

/// How many codes a line of changes names before it says how many more.
constexpr std::size_t kKeysNamed = 20;

/// A key's place among numbers and texts: 0 for a number, 1 for a text.
int rank(const db::Value& v)
{
    // Integer and Number keys rank 0; every other kind, null and text included, ranks 1.
    return v.kind() == db::Value::Kind::Integer || v.kind() == db::Value::Kind::Number ? 0 : 1;
}

// Joins at most the first kKeysNamed keys with commas; with 25 keys it names 20 and ends in " … y
// 5 más".
std::string keyList(const std::vector<std::string>& keys)
{
    std::string list;
    for (std::size_t i = 0; i < keys.size() && i < kKeysNamed; ++i)
        list += (i ? ", " : "") + keys[i];
    if (keys.size() > kKeysNamed)
        list += " … y " + std::to_string(keys.size() - kKeysNamed) + " más";
    return list;
}

// Each row becomes "key: col, col", joined by "; "; with keyed false the key is left out, as for
// con's single row.
std::string changedList(const std::vector<ChangedRow>& rows, bool keyed)
{
    std::string list;
    for (std::size_t i = 0; i < rows.size() && i < kKeysNamed; ++i) {
        std::string columns;
        for (const auto& column : rows[i].columns)
            columns += (columns.empty() ? "" : ", ") + column;
        list += (i ? "; " : "") + (keyed ? rows[i].key + ": " : std::string()) + columns;
    }
    if (rows.size() > kKeysNamed)
        list += " … y " + std::to_string(rows.size() - kKeysNamed) + " más";
    return list;
}

} // namespace

const std::vector<ConfigTable>& configTables()
{
    static const std::vector<ConfigTable> tables = {
        { "con", "Motor de datos", false, false,
            { { "ConTipo", Kind::Text }, { "ConServer", Kind::Text }, { "catalogo", Kind::Text } } },
        { "printer", "Impresoras", true, true,
            { { "prnCod", Kind::Integer }, { "prnDes", Kind::Text }, { "prnTipo", Kind::Text } } },
        // In the order the terminal screen's save writes them: the
        // language after the yes/no options.
        { "pconfig", "Terminales", false, true,
            { { "pconfTpv", Kind::Text }, { "pconfCod", Kind::Integer }, { "pconfPuerto", Kind::Text },
                { "pconfCajon", Kind::Text }, { "pconfCajPuerto", Kind::Text }, { "pconflogo", Kind::YesNo },
                { "pconfsiempre", Kind::YesNo }, { "Enviarsp", Kind::YesNo }, { "Suprcargos", Kind::YesNo },
                { "agruparcargos", Kind::YesNo }, { "pconfidioma", Kind::Text }, { "idperfil", Kind::Integer } } },
        { "bascula", "Básculas", true, true,
            { { "BasCod", Kind::Integer }, { "BasCom", Kind::Integer }, { "BasVel", Kind::Integer },
                { "BasBd", Kind::Integer }, { "BasPar", Kind::Text }, { "BasStop", Kind::Integer } } },
    };
    return tables;
}

// Numbers come before texts and compare by value, so 2 sorts before 10 where the texts "10" and
// "2" would not. Among rank 1, a null comes before any text and two nulls are equivalent, which
// puts con's single row under one null key.
bool KeyOrder::operator()(const db::Value& a, const db::Value& b) const
{
    if (rank(a) != rank(b))
        return rank(a) < rank(b);
    // Nulls are only ever rank 1, so this test keeps them from reaching toText below.
    if (a.isNull() || b.isNull())
        return a.isNull() && !b.isNull();
    if (rank(a) == 0)
        return a.toNumber() < b.toNumber();
    return a.toText() < b.toText();
}

ConfigurationRows readConfiguration(db::Connection& connection)
{
    ConfigurationRows rows;
    const auto& tables = configTables();
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const ConfigTable& table = tables[t];
        db::Recordset rs;
        try {
            rs.open(std::string("SELECT * FROM ") + table.name, connection);
        } catch (const db::DbError& e) {
            // A missing table is left with no rows; any other database error goes on to the
            // caller.
            if (e.number() == db::err::NoSuchTable)
                continue;
            throw;
        }
        for (; !rs.eof(); rs.moveNext()) {
            ConfigRow row;
            row.reserve(table.columns.size());
            for (const ConfigColumn& column : table.columns) {
                try {
                    row.push_back(rs.field(column.name));
                } catch (const db::DbError& e) {
                    if (e.number() != db::err::ItemNotFound)
                        throw;
                    // A missing column reads as null, keeping every row as wide as table.columns
                    // so that position c lines up in compareConfigurations.
                    row.emplace_back();
                }
            }
            const db::Value key = table.keyed ? row.front() : db::Value();
            // Keyed tables drop rows without a key.
            if (table.keyed && key.isNull())
                continue;
            // emplace keeps the first row with a key; a later row with the same key is ignored.
            rows.tables[t].emplace(key, std::move(row));
            if (!table.keyed)
                break;
        }
    }
    return rows;
}

bool sameValue(const db::Value& a, const db::Value& b)
{
    if (a == b)
        return true;
    using K = db::Value::Kind;
    const auto plain = [](const db::Value& v) { return v.kind() == K::Text || v.kind() == K::Integer; };
    // Only Text and Integer are compared as text, so "0" and 0 are the same while a Number 0 and
    // "0" are not.
    return plain(a) && plain(b) && a.toText() == b.toText();
}

std::string keyText(const db::Value& key)
{
    return key.isNull() ? std::string() : key.toText();
}

std::vector<TableChanges> compareConfigurations(const ConfigurationRows& from, const ConfigurationRows& to)
{
    const auto& tables = configTables();
    std::vector<TableChanges> changes(tables.size());
    for (std::size_t t = 0; t < tables.size(); ++t) {
        const TableRows& before = from.tables[t];
        const TableRows& after = to.tables[t];
        TableChanges& change = changes[t];
        // New rows give the added and changed lists, then old rows give the removed list; each
        // list follows KeyOrder.
        for (const auto& [key, row] : after) {
            const auto old = before.find(key);
            if (old == before.end()) {
                change.added.push_back(keyText(key));
                continue;
            }
            ChangedRow changed { keyText(key), {} };
            // Reads old->second by the new row's width, so both rows are expected to have the
            // table's column count.
            for (std::size_t c = 0; c < row.size(); ++c) {
                if (!sameValue(row[c], old->second[c]))
                    changed.columns.emplace_back(tables[t].columns[c].name);
            }
            if (!changed.columns.empty())
                change.changed.push_back(std::move(changed));
        }
        for (const auto& [key, row] : before) {
            if (!after.count(key))
                change.removed.push_back(keyText(key));
        }
    }
    return changes;
}

bool anyChange(const std::vector<TableChanges>& changes)
{
    for (const auto& change : changes) {
        if (!change.none())
            return true;
    }
    return false;
}

std::vector<std::string> describeChanges(const std::vector<TableChanges>& changes)
{
    const auto& tables = configTables();
    std::vector<std::string> lines;
    // Stops at whichever of the tables and changes runs out first.
    for (std::size_t t = 0; t < tables.size() && t < changes.size(); ++t) {
        const ConfigTable& table = tables[t];
        const TableChanges& change = changes[t];
        std::string line = std::string(table.label) + " (" + table.name + "): ";
        // For con, added wins over removed, and removed over changed.
        if (!table.keyed) {
            // One row: it is there or not, the same or changed.
            if (!change.added.empty())
                line += "añadido";
            else if (!change.removed.empty())
                line += "quitado";
            else if (!change.changed.empty())
                line += "cambiado (" + changedList(change.changed, false) + ")";
            else
                line += "sin cambios";
            lines.push_back(line + ".");
            continue;
        }
        if (change.none()) {
            lines.push_back(line + "sin cambios.");
            continue;
        }
        const char* ending = table.feminine ? "as" : "os";
        const auto part = [&](const char* word, std::size_t count, const std::string& list) {
            // The ending follows table.feminine: printers with keys 1 and 4 added give "añadidas 2
            // (1, 4)", and a count of 0 gets no parenthesis.
            return std::string(word) + ending + " " + std::to_string(count) + (count ? " (" + list + ")" : "");
        };
        line += part("añadid", change.added.size(), keyList(change.added)) + "; "
            + part("cambiad", change.changed.size(), changedList(change.changed, true)) + "; "
            + part("quitad", change.removed.size(), keyList(change.removed)) + ".";
        lines.push_back(line);
    }
    return lines;
}

} // namespace tpv::data
