#pragma once

#include <gtest/gtest.h>
#include <string>

namespace tpv::test {

/// The port of the throw-away PostgreSQL server that the test fixture
/// started on loopback (scripts/pg-test-server), or 0 when there is none.
int pgPort();

/// The server text for that server, as an operator would type it.
std::string pgServer();

inline const char* const kPgDriver = "PostgreSQL Unicode";

/// A test on that server: it fails at once when the server is not running.
class OnPgServer : public ::testing::Test {
protected:
    void SetUp() override;
};

/// Stops the test server for the life of the object (the business server
/// gone), and starts it again on the same port at the end.
class ServerGone {
public:
    ServerGone();
    ~ServerGone();
    ServerGone(const ServerGone&) = delete;
    ServerGone& operator=(const ServerGone&) = delete;
};

/// Changes the point-of-sale login's password on the server for the life of
/// the object, so that the fixed login is refused.
class RefusedLogin {
public:
    RefusedLogin();
    ~RefusedLogin();
    RefusedLogin(const RefusedLogin&) = delete;
    RefusedLogin& operator=(const RefusedLogin&) = delete;
};

} // namespace tpv::test
