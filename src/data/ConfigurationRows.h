#pragma once

#include "platform/db/Connection.h"
#include "platform/db/Value.h"

#include <cstddef>
#include <map>
#include <string>
#include <vector>

namespace tpv::data {

/// The installation's configuration as its tables in the system database
/// hold it, row by row and value by value: what a backup holds, what an
/// export writes and an import would leave, and how two of them differ.

/// The kind of value a configuration column holds.
enum class ColumnKind { Text, Integer, YesNo };

struct ConfigColumn {
    const char* name;
    ColumnKind kind;
};

/// A configuration table: its columns, the key first where it has one, in
/// the order a save of the screens writes them.
struct ConfigTable {
    const char* name; // con, printer, pconfig, bascula
    const char* label; // how the operator calls it: "Impresoras"
    bool feminine; // whether the words about its rows are ("añadidas")
    bool keyed; // rows named by the first column; con has one row, its first
    std::vector<ConfigColumn> columns;
};

/// The four tables, in this order: con, printer, pconfig, bascula.
const std::vector<ConfigTable>& configTables();
enum TableIndex : std::size_t { kEngineTable = 0, kPrinterTable = 1, kTerminalTable = 2, kScaleTable = 3 };

/// Keys in the order an operator reads them: numbers by value, texts as
/// texts, numbers first.
struct KeyOrder {
    bool operator()(const db::Value& a, const db::Value& b) const;
};

/// A row: the values of its table's columns, in the table's order.
using ConfigRow = std::vector<db::Value>;

/// The rows of a table by key: the first row with each key, the one the
/// screens show (rows without a key are none of theirs). con's first row
/// is under the null key.
using TableRows = std::map<db::Value, ConfigRow, KeyOrder>;

/// The rows of the four tables, in the order of configTables().
struct ConfigurationRows {
    std::vector<TableRows> tables = std::vector<TableRows>(4);
};

/// Reads the four tables ("SELECT * FROM con", "SELECT * FROM printer"...).
/// A table that is not there has no rows; a column that is not there reads
/// as null (a database from an older installation).
ConfigurationRows readConfiguration(db::Connection& connection);

/// Whether two stored values are the same: equal, or the same text (an
/// engine code "0" and the number 0 where con's column is a number).
bool sameValue(const db::Value& a, const db::Value& b);

/// A key as the operator reads it: "7", "3".
std::string keyText(const db::Value& key);

struct ChangedRow {
    std::string key;
    std::vector<std::string> columns; // those whose values differ
};

/// What going from one configuration to another does to a table.
struct TableChanges {
    std::vector<std::string> added;
    std::vector<ChangedRow> changed;
    std::vector<std::string> removed;
    bool none() const { return added.empty() && changed.empty() && removed.empty(); }
};

/// Table by table, in the order of configTables(): the rows the second has
/// and the first has not (added), those both have with other values
/// (changed), those only the first has (removed).
std::vector<TableChanges> compareConfigurations(const ConfigurationRows& from, const ConfigurationRows& to);

bool anyChange(const std::vector<TableChanges>& changes);

/// In the operator's words, a line a table: "Impresoras (printer):
/// añadidas 2 (1, 4); cambiadas 1 (7: prnDes); quitadas 0." A long list of
/// codes is cut ("… y 40 más").
std::vector<std::string> describeChanges(const std::vector<TableChanges>& changes);

/// How many rows (keys) a configuration has in a table.
inline std::size_t rowCount(const ConfigurationRows& rows, TableIndex table)
{
    return rows.tables[table].size();
}

} // namespace tpv::data
