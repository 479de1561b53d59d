#pragma once

#include <filesystem>
#include <functional>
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
    /// Opens a database file of this machine by its own path, for reading
    /// only (a backup, a file named on the command line), with the checks
    /// open() makes of a database file.
    void openReadOnly(const std::filesystem::path& file);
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

    /// Runs before each transaction begins, whatever is open then. It may
    /// throw: then no transaction begins and nothing is written. Kept while
    /// the connection is closed and opened again.
    void setBeforeWrite(std::function<void()> hook) { m_beforeWrite = std::move(hook); }

    void beginTrans();
    void commitTrans();
    void rollbackTrans();

    /// Copies the open database whole into a new file at a path of this
    /// machine, its folder made when missing: built under a name of its own
    /// beside it, checked with PRAGMA integrity_check, then renamed into
    /// place. A file already there is never replaced. A database file only:
    /// a server refuses (DbError).
    void backupTo(const std::filesystem::path& file);

    /// Replaces the whole contents of the open database by those of a
    /// database file, through this connection, in one transaction: a
    /// program killed at any moment leaves the old database or the new one,
    /// whole. The before-write hook does not run: whoever replaces a
    /// database makes the copy of it that they want first. Not inside a
    /// transaction; a database file only.
    void restoreFrom(const std::filesystem::path& file);

    /// What PRAGMA integrity_check finds in the open database, a line
    /// each; none when it is whole. A database file only.
    std::vector<std::string> integrityProblems();

    /// The open back end, shared with the recordsets opened on it so that
    /// they stay usable after the connection object is replaced.
    std::shared_ptr<Backend> backend() const;

private:
    std::shared_ptr<Backend> m_backend;
    std::function<void()> m_beforeWrite;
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
