#pragma once

#include <memory>
#include <string>
#include <vector>

namespace tpv::db {

class Backend;

/// A connection to one database, opened with a connection string that names
/// its provider: "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\..." for a
/// database file, "Provider=SQLNCLI;Server=..;Database=..;Uid=..;Pwd=..;"
/// for a SQL Server catalogue. Every failure is a DbError.
class Connection {
public:
    Connection();
    ~Connection();
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    /// The login, when there is one, is in the string.
    void open(const std::string& connectionString);
    bool isOpen() const { return m_backend != nullptr; }
    void close();

    /// Runs a statement whose result is not used.
    void execute(const std::string& statement);

    /// Learns whether a query can run: its table and columns exist, or the
    /// error says which does not. No row is read, however many there are:
    /// a database file only prepares the query, in a time that does not
    /// depend on the table's size or order; a server runs it and no row is
    /// fetched.
    void probe(const std::string& statement);

    /// The first column of each index of a table (see Backend).
    std::vector<std::string> indexedColumns(const std::string& table);

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    /// The open back end, shared with the recordsets opened on it so that
    /// they stay usable after the connection object is replaced.
    std::shared_ptr<Backend> backend() const;

private:
    std::shared_ptr<Backend> m_backend;
};

/// A transaction on a connection that is rolled back unless it was
/// committed: work either lands whole or not at all.
class Transaction {
public:
    explicit Transaction(Connection& connection);
    ~Transaction();
    Transaction(const Transaction&) = delete;
    Transaction& operator=(const Transaction&) = delete;

    void commit();

private:
    Connection& m_connection;
    bool m_done = false;
};

} // namespace tpv::db
