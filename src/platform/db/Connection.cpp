/*
 * Keeps one shared back end, chosen in open() by the provider key of the parsed connection string:
 * Jet or ACE providers open a database file through the SQLite back end, and SQL Server providers
 * go through ODBC. Every other method throws ConnectionClosed while no back end is open, and
 * otherwise passes the call to the back end. beginTrans runs the before-write hook before the back
 * end begins. Transaction begins on construction and rolls back in its destructor unless commit
 * returned.
 */
#include "platform/db/Connection.h"

#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/Text.h"
#include "platform/db/backend/Backend.h"
#include "platform/db/backend/OdbcBackend.h"
#include "platform/db/backend/SqliteBackend.h"
#include "platform/trace/Trace.h"

namespace tpv::db {
namespace {

[[noreturn]] void closedConnection()
{
    throw DbError(err::ConnectionClosed,
        "No se puede usar la conexión para realizar esta operación. Está cerrada o no es válida "
        "en este contexto.");
}

} // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::open(const std::string& connectionString)
{
    // Refused rather than replacing a back end that recordsets may still share.
    if (m_backend)
        throw DbError(err::ObjectOpen, "No se permite realizar esta operación si el objeto está abierto.");
    const auto parsed = parseConnectionString(connectionString);
    if (!parsed)
        throw DbError(err::CannotOpen,
            "La cadena de conexión no es válida: una clave aparece dos veces, una llave no se cierra o "
            "contiene un carácter nulo.");
    const auto& keys = *parsed;
    trace::connection(connectionString);
    const auto provider = keys.find("provider");
    // A missing provider key becomes an empty name, which matches no branch below and ends in
    // ProviderNotFound.
    const std::string name = toLower(provider == keys.end() ? std::string() : provider->second);

    // rfind(prefix, 0) == 0 is a prefix test, so "microsoft.jet.oledb.4.0" matches; "sqloledb"
    // alone must match whole.
    if (name.rfind("microsoft.jet.oledb", 0) == 0 || name.rfind("microsoft.ace.oledb", 0) == 0) {
        const auto source = keys.find("data source");
        // Without a Data Source key an empty path reaches the file back end, which decides the
        // error.
        m_backend = openSqliteBackend(source == keys.end() ? std::string() : source->second);
    } else if (name.rfind("sqlncli", 0) == 0 || name == "sqloledb" || name.rfind("msoledbsql", 0) == 0) {
        m_backend = openOdbcBackend(keys);
    } else {
        throw DbError(
            err::ProviderNotFound, "No se encuentra el proveedor. Es posible que no esté instalado correctamente.");
    }
}

void Connection::openReadOnly(const std::filesystem::path& file)
{
    if (m_backend)
        throw DbError(err::ObjectOpen, "No se permite realizar esta operación si el objeto está abierto.");
    trace::connection(file.string());
    m_backend = openSqliteFileReadOnly(file);
}

void Connection::close()
{
    if (!m_backend)
        throw DbError(err::ObjectClosed, "No se permite realizar esta operación si el objeto está cerrado.");
    // Drops only this object's share: recordsets holding the pointer from backend() keep the back
    // end alive.
    m_backend.reset();
}

void Connection::execute(const std::string& statement)
{
    if (!m_backend)
        closedConnection();
    m_backend->execute(statement);
}

void Connection::probe(const std::string& statement)
{
    if (!m_backend)
        closedConnection();
    m_backend->probe(statement);
}

std::vector<std::string> Connection::indexedColumns(const std::string& table)
{
    if (!m_backend)
        closedConnection();
    return m_backend->indexedColumns(table);
}

void Connection::beginTrans()
{
    if (!m_backend)
        closedConnection();
    // The hook runs first, so when it throws the back end's begin is never reached.
    if (m_beforeWrite)
        m_beforeWrite();
    m_backend->begin();
}

void Connection::commitTrans()
{
    if (!m_backend)
        closedConnection();
    m_backend->commit();
}

void Connection::rollbackTrans()
{
    if (!m_backend)
        closedConnection();
    m_backend->rollback();
}

void Connection::backupTo(const std::filesystem::path& file)
{
    if (!m_backend)
        closedConnection();
    m_backend->copyTo(file);
}

void Connection::restoreFrom(const std::filesystem::path& file)
{
    if (!m_backend)
        closedConnection();
    m_backend->replaceFrom(file);
}

std::vector<std::string> Connection::integrityProblems()
{
    if (!m_backend)
        closedConnection();
    return m_backend->integrityProblems();
}

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.beginTrans();
}

Transaction::~Transaction()
{
    // Set by commit, so a committed transaction is never rolled back.
    if (m_done)
        return;
    try {
        m_connection.rollbackTrans();
    } catch (const DbError&) {
        // The error that ended the work is the one to report; a back end
        // that already rolled back by itself has nothing left to undo.
    }
}

void Transaction::commit()
{
    m_connection.commitTrans();
    // Set only after commitTrans returns: when the commit throws, the destructor still tries a
    // rollback.
    m_done = true;
}

std::shared_ptr<Backend> Connection::backend() const
{
    if (!m_backend)
        closedConnection();
    // A shared copy, so the caller may keep it after close() or another open().
    return m_backend;
}

} // namespace tpv::db
