#include "platform/db/Connection.h"

#include "platform/db/Backend.h"
#include "platform/db/ConnectionString.h"
#include "platform/db/DbError.h"
#include "platform/db/OdbcBackend.h"
#include "platform/db/SqliteBackend.h"
#include "platform/db/Text.h"
#include "platform/trace/Trace.h"

namespace tpv::db {
namespace {

[[noreturn]] void closedConnection()
{
    throw DbError(err::ConnectionClosed,
        "The connection cannot be used to perform this operation. It is either closed or invalid "
        "in this context.");
}

} // namespace

Connection::Connection() = default;
Connection::~Connection() = default;

void Connection::open(const std::string& connectionString, const std::string& /*user*/, const std::string& /*password*/)
{
    if (m_backend)
        throw DbError(err::ObjectOpen, "Operation is not allowed when the object is open.");
    const auto parsed = parseConnectionString(connectionString);
    if (!parsed)
        throw DbError(
            err::CannotOpen, "The connection string is malformed: a key is given twice or a brace is not closed.");
    const auto& keys = *parsed;
    trace::connection(connectionString);
    const auto provider = keys.find("provider");
    const std::string name = toLower(provider == keys.end() ? std::string() : provider->second);

    if (name.rfind("microsoft.jet.oledb", 0) == 0 || name.rfind("microsoft.ace.oledb", 0) == 0) {
        const auto source = keys.find("data source");
        m_backend = openSqliteBackend(source == keys.end() ? std::string() : source->second);
    } else if (name.rfind("sqlncli", 0) == 0 || name == "sqloledb" || name.rfind("msoledbsql", 0) == 0) {
        m_backend = openOdbcBackend(keys);
    } else {
        throw DbError(err::ProviderNotFound, "Provider cannot be found. It may not be properly installed.");
    }
}

void Connection::close()
{
    if (!m_backend)
        throw DbError(err::ObjectClosed, "Operation is not allowed when the object is closed.");
    m_backend.reset();
}

void Connection::execute(const std::string& statement)
{
    if (!m_backend)
        closedConnection();
    m_backend->execute(statement);
}

void Connection::beginTrans()
{
    if (!m_backend)
        closedConnection();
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

Transaction::Transaction(Connection& connection)
    : m_connection(connection)
{
    m_connection.beginTrans();
}

Transaction::~Transaction()
{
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
    m_done = true;
}

std::shared_ptr<Backend> Connection::backend() const
{
    if (!m_backend)
        closedConnection();
    return m_backend;
}

} // namespace tpv::db
