#pragma once

#include "platform/db/ResultSet.h"
#include "platform/db/Value.h"

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace tpv::db {

class Backend;
class Connection;

/// Whether the rows of a recordset can be changed through it: optimistic
/// locking lets a single-table query add and change rows.
enum class LockType { ReadOnly, Optimistic };

/// The rows of one statement, with a current row. A recordset object is
/// reused: opened with a statement, closed, opened again with another.
/// With optimistic locking on a single-table query, rows can be added
/// (addNew, setField, update) and the current row changed (setField,
/// update). A row added is written at once and is the current row until
/// the cursor moves; the recordset does not keep the rows added through it,
/// so that adding any number of them takes no more memory than one.
class Recordset {
public:
    Recordset() = default;
    Recordset(const Recordset&) = delete;
    Recordset& operator=(const Recordset&) = delete;

    /// The statement is read once here: with optimistic locking, for the
    /// table whose rows it gives.
    void open(const std::string& statement, const Connection& connection, LockType lock = LockType::ReadOnly);
    bool isOpen() const { return m_backend != nullptr; }
    void close();

    bool eof() const;
    void moveFirst();
    void moveNext();

    /// The value of a field of the current row; the name is matched without
    /// regard to case.
    Value field(std::string_view name) const;

    void addNew();
    void setField(std::string_view name, Value value);
    void update();

private:
    std::size_t columnIndex(std::string_view name) const;
    /// The values of the current row as stored (the row added last, or a row read).
    const std::vector<Value>& currentRow() const;
    void requireOpen() const;
    void requireCurrent() const;
    void requireUpdatable() const;

    std::shared_ptr<Backend> m_backend;
    ResultSet m_result;
    std::size_t m_current = 0;
    std::optional<std::string> m_table; // set when rows can be added or changed

    // The row added last: the current row until the cursor moves.
    struct Added {
        std::vector<Value> values;
        std::int64_t key = 0;
    };
    std::optional<Added> m_added;

    // A pending change: a new row (addNew) or edits to the current row.
    bool m_adding = false;
    std::vector<std::string> m_pendingColumns;
    std::vector<Value> m_pendingValues;
};

} // namespace tpv::db
