#pragma once

#include "platform/db/Connection.h"

#include <cstdlib>
#include <fstream>
#include <string>

namespace tpv::test {

/// The port of the throw-away PostgreSQL server that the test fixture
/// started on loopback (scripts/pg-test-server), or 0 when there is none.
inline int pgPort()
{
    const char* dir = std::getenv("TPVCONF_TEST_PG_DIR");
    if (!dir)
        return 0;
    std::ifstream in(std::string(dir) + "/port");
    int port = 0;
    in >> port;
    return port;
}

/// The server text for that server, as an operator would type it.
inline std::string pgServer()
{
    return "127.0.0.1," + std::to_string(pgPort());
}

inline const char* const kPgDriver = "PostgreSQL Unicode";

/// Stops the test server for the life of the object (the business server
/// gone), and starts it again on the same port at the end.
class ServerGone {
public:
    ServerGone() { server("halt"); }
    ~ServerGone() { server("resume"); }
    ServerGone(const ServerGone&) = delete;
    ServerGone& operator=(const ServerGone&) = delete;

private:
    static void server(const char* command)
    {
        const char* script = std::getenv("TPVCONF_TEST_PG_SCRIPT");
        const char* dir = std::getenv("TPVCONF_TEST_PG_DIR");
        if (script && dir) [[maybe_unused]]
            const int status = std::system((std::string(script) + " " + command + " '" + dir + "'").c_str());
    }
};

/// Changes the point-of-sale login's password on the server for the life of
/// the object, so that the fixed login is refused.
class RefusedLogin {
public:
    RefusedLogin() { admin("ALTER ROLE quorvane PASSWORD 'not-the-fixed-one'"); }
    ~RefusedLogin() { admin("ALTER ROLE quorvane PASSWORD 'PLUD6'"); }
    RefusedLogin(const RefusedLogin&) = delete;
    RefusedLogin& operator=(const RefusedLogin&) = delete;

private:
    static void admin(const std::string& statement)
    {
        db::Connection cn;
        cn.open("Provider=SQLNCLI;Server=" + pgServer() + ";Database=postgres;Uid=tpvadmin;Pwd=admin;");
        cn.execute(statement);
    }
};

} // namespace tpv::test
