#pragma once

#include "platform/db/ResultSet.h"
#include "platform/db/backend/JetDialect.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace tpv::db {

/// What a provider does for a Connection and its recordsets. Internal to
/// the access layer: the program only sees Connection and Recordset.
class Backend {
public:
    virtual ~Backend() = default;

    /// Name of the database for the trace (its path or server/catalogue).
    virtual const std::string& name() const = 0;

    virtual void execute(const std::string& statement) = 0;
    /// Whether a query's table and columns exist, learnt without reading a
    /// row: the time it takes does not depend on the table's size or order.
    virtual void probe(const std::string& statement) = 0;
    /// The rows of a query, read in full. Given the query's table as the
    /// recordset read it, each row comes with its key.
    virtual ResultSet query(const std::string& statement, const jet::SingleTableSelect* withRowKeys) = 0;
    virtual bool supportsRowKeys() const = 0;
    /// The first column of each index of a table, as the engine spells it:
    /// the columns by which a row is found without reading the whole
    /// table. None when the table has no index or does not exist.
    virtual std::vector<std::string> indexedColumns(const std::string& table) = 0;
    /// Adds a row and returns its key (0 when the provider has none).
    virtual std::int64_t insertRow(
        const std::string& table, const std::vector<std::string>& columns, const std::vector<Value>& values)
        = 0;
    virtual void updateRow(const std::string& table, std::int64_t key, const std::vector<std::string>& columns,
        const std::vector<Value>& values)
        = 0;

    virtual void begin() = 0;
    virtual void commit() = 0;
    virtual void rollback() = 0;

    /// Copies and checks of the database as a whole (see Connection): a
    /// database file can, a server refuses (DbError NotUpdatable).
    virtual void copyTo(const std::filesystem::path& file) = 0;
    virtual void replaceFrom(const std::filesystem::path& file) = 0;
    virtual std::vector<std::string> integrityProblems() = 0;
};

} // namespace tpv::db
