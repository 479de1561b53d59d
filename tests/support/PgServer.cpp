/*
 * Controls the throw-away PostgreSQL test server through environment variables. pgPort reads the
 * port from a file in the server's folder. ServerGone halts and resumes the server with its
 * script. RefusedLogin changes the login's password over an administrator connection and then sets
 * it back. Without the variables, the port is 0 and the script is not run.
 */
#include "support/PgServer.h"

#include "platform/db/Connection.h"

#include <cstdlib>
#include <fstream>

namespace tpv::test {
namespace {

/// Runs the test server's script with a command (halt, resume).
void server(const char* command)
{
    const char* script = std::getenv("TPVCONF_TEST_PG_SCRIPT");
    const char* dir = std::getenv("TPVCONF_TEST_PG_DIR");
    // The script's status is ignored, so a failed halt or resume shows only in the tests that
    // follow.
    if (script && dir) [[maybe_unused]]
        const int status = std::system((std::string(script) + " " + command + " '" + dir + "'").c_str());
}

/// Runs a statement on the server as its administrator.
void admin(const std::string& statement)
{
    db::Connection cn;
    cn.open("Provider=SQLNCLI;Server=" + pgServer() + ";Database=postgres;Uid=tpvadmin;Pwd=admin;");
    cn.execute(statement);
}

} // namespace

int pgPort()
{
    const char* dir = std::getenv("TPVCONF_TEST_PG_DIR");
    if (!dir)
        return 0;
    // A missing or unreadable port file leaves port at 0, the same as when no server runs.
    std::ifstream in(std::string(dir) + "/port");
    int port = 0;
    in >> port;
    return port;
}

std::string pgServer()
{
    return "127.0.0.1," + std::to_string(pgPort());
}

void OnPgServer::SetUp()
{
    ASSERT_NE(pgPort(), 0) << "the PostgreSQL test server is not running";
}

ServerGone::ServerGone()
{
    server("halt");
}

ServerGone::~ServerGone()
{
    server("resume");
}

RefusedLogin::RefusedLogin()
{
    admin("ALTER ROLE quorvane PASSWORD 'not-the-fixed-one'");
}

RefusedLogin::~RefusedLogin()
{
    admin("ALTER ROLE quorvane PASSWORD 'PLUD6'");
}

} // namespace tpv::test
