/*
 * Gives access to the rows of one statement, all read into m_result when the recordset opens. The
 * cursor is m_current, an index into the rows, or m_added while the row just inserted is current;
 * eof holds when neither applies. setField gathers changes in the pending vectors, and update
 * writes them: insertRow after addNew, or updateRow by row key for the current row. Rows can be
 * changed only when m_table is set, which happens only with optimistic locking on a statement that
 * singleTableSelect accepts.
 */
#include "platform/db/Recordset.h"

#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Text.h"
#include "platform/db/backend/Backend.h"
#include "platform/db/backend/JetDialect.h"

#include <cctype>

namespace tpv::db {

void Recordset::open(const std::string& statement, const Connection& connection, LockType lock)
{
    // Opening again requires close first.
    if (m_backend)
        throw DbError(err::ObjectOpen, "No se permite realizar esta operación si el objeto está abierto.");
    auto backend = connection.backend();
    // m_table is set even when the backend gives no row keys: addNew then works, but update
    // refuses edits to rows that were read.
    const auto select = lock == LockType::Optimistic ? jet::singleTableSelect(statement) : std::nullopt;
    // The query runs before any member changes, so if it throws, the recordset stays closed.
    m_result = backend->query(statement, select && backend->supportsRowKeys() ? &*select : nullptr);
    m_backend = std::move(backend);
    m_table = select ? std::optional(select->table) : std::nullopt;
    m_current = 0;
    m_added.reset();
    m_adding = false;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

// Closing a closed recordset throws.
void Recordset::close()
{
    requireOpen();
    m_backend.reset();
    m_result = ResultSet();
    m_table.reset();
    m_added.reset();
    m_adding = false;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

void Recordset::requireOpen() const
{
    if (!m_backend)
        throw DbError(err::ObjectClosed, "No se permite realizar esta operación si el objeto está cerrado.");
}

void Recordset::requireCurrent() const
{
    requireOpen();
    // A row is current when an added row is, or when m_current is within the rows read.
    if (!m_added && m_current >= m_result.rows.size())
        throw DbError(err::NoCurrentRecord,
            "BOF o EOF es True, o el registro actual se eliminó. La operación solicitada requiere un "
            "registro actual.");
}

void Recordset::requireUpdatable() const
{
    requireOpen();
    if (!m_table)
        throw DbError(err::NotUpdatable,
            "El Recordset actual no admite actualizaciones. Puede ser una limitación del proveedor o "
            "del tipo de bloqueo seleccionado.");
}

bool Recordset::eof() const
{
    requireOpen();
    return !m_added && m_current >= m_result.rows.size();
}

void Recordset::moveFirst()
{
    requireOpen();
    // With no rows read, eof holds at once.
    m_added.reset();
    m_current = 0;
}

void Recordset::moveNext()
{
    requireCurrent();
    if (m_added) {
        // The rows added come after those read.
        m_added.reset();
        // With 3 rows read and the added row current, m_current becomes 3, so eof is then true.
        m_current = m_result.rows.size();
        return;
    }
    ++m_current;
}

const std::vector<Value>& Recordset::currentRow() const
{
    // Callers must have passed requireCurrent first.
    return m_added ? m_added->values : m_result.rows[m_current];
}

// Exact matches are tried first, so of two columns that differ only in case, the one spelled alike
// wins; otherwise the first match ignoring case is used.
std::size_t Recordset::columnIndex(std::string_view name) const
{
    for (std::size_t i = 0; i < m_result.columns.size(); ++i) {
        if (m_result.columns[i] == name)
            return i;
    }
    for (std::size_t i = 0; i < m_result.columns.size(); ++i) {
        if (equalsIgnoringCase(m_result.columns[i], name))
            return i;
    }
    throw DbError(err::ItemNotFound,
        "No se encontró el elemento en la colección correspondiente al nombre o al ordinal pedido: "
            + std::string(name));
}

Value Recordset::field(std::string_view name) const
{
    requireOpen();
    const std::size_t column = columnIndex(name);
    // While adding, no current row is needed, and a field not yet set reads as null.
    if (m_adding) {
        for (std::size_t i = 0; i < m_pendingColumns.size(); ++i) {
            if (equalsIgnoringCase(m_pendingColumns[i], m_result.columns[column]))
                return m_pendingValues[i];
        }
        return Value();
    }
    requireCurrent();
    // Edits not yet written show before the stored value.
    for (std::size_t i = 0; i < m_pendingColumns.size(); ++i) {
        if (equalsIgnoringCase(m_pendingColumns[i], m_result.columns[column]))
            return m_pendingValues[i];
    }
    return currentRow()[column];
}

void Recordset::addNew()
{
    requireUpdatable();
    m_adding = true;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

void Recordset::setField(std::string_view name, Value value)
{
    requireUpdatable();
    if (!m_adding)
        requireCurrent();
    // The column is stored as the result spells it, so "PRECIO" and "precio" share one pending
    // entry.
    const std::string& column = m_result.columns[columnIndex(name)];
    for (std::size_t i = 0; i < m_pendingColumns.size(); ++i) {
        if (m_pendingColumns[i] == column) {
            m_pendingValues[i] = std::move(value);
            return;
        }
    }
    m_pendingColumns.push_back(column);
    m_pendingValues.push_back(std::move(value));
}

void Recordset::update()
{
    requireUpdatable();
    if (m_adding) {
        // Only the columns that were set are passed to insertRow.
        const std::int64_t key = m_backend->insertRow(*m_table, m_pendingColumns, m_pendingValues);
        // Assigned, not emplaced: some compilers judge the nested struct not
        // default-constructible, having looked before its class was complete.
        if (!m_added)
            m_added = Added {};
        // The recordset's copy holds null for every column not set, whatever the table stored.
        m_added->values.assign(m_result.columns.size(), Value());
        m_added->key = key;
        for (std::size_t i = 0; i < m_pendingColumns.size(); ++i)
            m_added->values[columnIndex(m_pendingColumns[i])] = std::move(m_pendingValues[i]);
    } else if (!m_pendingColumns.empty()) {
        requireCurrent();
        // An added row has its key from insertRow; a row that was read is keyed only if the query
        // returned keys.
        const bool keyed = m_added ? m_backend->supportsRowKeys() : m_current < m_result.keys.size();
        if (!m_backend->supportsRowKeys() || !keyed)
            throw DbError(err::NotUpdatable, "El Recordset actual no admite cambiar filas con este proveedor.");
        m_backend->updateRow(
            *m_table, m_added ? m_added->key : m_result.keys[m_current], m_pendingColumns, m_pendingValues);
        // The stored row takes the new values, so field reads them after pending edits are
        // cleared.
        std::vector<Value>& row = m_added ? m_added->values : m_result.rows[m_current];
        for (std::size_t i = 0; i < m_pendingColumns.size(); ++i)
            row[columnIndex(m_pendingColumns[i])] = m_pendingValues[i];
    }
    // An update with nothing pending only ends any addNew.
    m_adding = false;
    m_pendingColumns.clear();
    m_pendingValues.clear();
}

} // namespace tpv::db
