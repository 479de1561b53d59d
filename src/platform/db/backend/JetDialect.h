#pragma once

#include <optional>
#include <string>

namespace tpv::db::jet {

/// Turns a statement written for Jet into the same statement for SQLite:
/// "DELETE * FROM" loses its star; column definitions of CREATE TABLE
/// and ALTER TABLE ... ADD COLUMN get what Jet enforces by itself: a text
/// of declared size n refuses longer values, and a yes/no (BIT) column is
/// never null and starts false; and each term of a SELECT's ORDER BY sorts
/// text as Jet does, without regard to case (the collation kTextCollation,
/// named in the statement only, never in a table's definition).
std::string toSqlite(const std::string& statement);

/// The table of a plain single-table SELECT ("SELECT ... FROM t [WHERE ...]
/// [ORDER BY ...]"), the only kind of query whose rows can be added to or
/// changed through a recordset.
struct SingleTableSelect {
    std::string table;
    std::string selectList; // what stands between SELECT and FROM
    std::string rest; // from the table name on, the name included
};
std::optional<SingleTableSelect> singleTableSelect(const std::string& statement);

/// The same query with each row's key (SQLite's rowid) as one more column,
/// the last, named keyColumn.
std::string withRowKey(const SingleTableSelect& select, const std::string& keyColumn);

/// The name of the length constraint that toSqlite gives a sized text
/// column, and back.
std::string sizeConstraintName(const std::string& column);
std::optional<std::string> columnOfSizeConstraint(const std::string& constraintName);

} // namespace tpv::db::jet
