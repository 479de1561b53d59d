#pragma once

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

}  // namespace tpv::test
