// The SQL Server path through ODBC, against a real PostgreSQL server on
// loopback reached with its ODBC driver, and FreeTDS against a closed port.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/db/Text.h"
#include "support/DriveRoot.h"
#include "support/Loopback.h"
#include "support/PgServer.h"

#include <algorithm>
#include <chrono>
#include <gtest/gtest.h>

using namespace tpv;
using db::DbError;

namespace {

// Builds the SQL Server text as the program stores it, with the blank before Pwd left in. The
// password argument lets a test make the login fail while everything else matches.
std::string sqlString(const std::string& server, const std::string& password = "PLUD6")
{
    return "Provider=SQLNCLI;Server=" + server + ";Database=QRVN001;Uid=quorvane; Pwd=" + password + ";";
}

// Returns the DbError number raised by open, or 0 when the connection opens; an exception of any
// other type passes through to the test.
long openError(const std::string& connection)
{
    db::Connection cn;
    try {
        cn.open(connection);
    } catch (const DbError& e) {
        return e.number();
    }
    return 0;
}

// Each test here runs with a test::DriveRoot built from test::kPgDriver, on top of what
// test::OnPgServer provides, and reaches the server through sqlString(test::pgServer()).
class OdbcPostgres : public test::OnPgServer {
protected:
    test::DriveRoot drives { test::kPgDriver };
};

} // namespace

TEST_F(OdbcPostgres, OpensTheCatalogueAndReadsRows)
{
    db::Connection cn;
    cn.open(sqlString(test::pgServer()));
    db::Recordset rs;
    rs.open("SELECT Nomtpv, telecomanda FROM icierre WHERE cierreCod = '5'", cn);
    ASSERT_FALSE(rs.eof());
    EXPECT_EQ(rs.field("Nomtpv").toText(), "PDA camareros");
    EXPECT_TRUE(rs.field("telecomanda").toBool());
    rs.close();

    // The expected vector fixes both the rows and their order, so idperfil 1 must come before 12.
    rs.open("SELECT * FROM PerfilEnvio ORDER BY idperfil", cn);
    std::vector<std::pair<int, std::string>> profiles;
    for (; !rs.eof(); rs.moveNext())
        profiles.emplace_back(rs.field("idperfil").toInt(), rs.field("Descripcion").toText());
    EXPECT_EQ(profiles, (std::vector<std::pair<int, std::string>> { { 1, "Cocina" }, { 12, "Postres" } }));
    rs.close();

    // Returns a long on both paths (0L) so the lambda has one return type. The recordset is closed
    // only after a successful open, so the next call can reuse it.
    auto errorOf = [&](const char* statement) {
        try {
            rs.open(statement, cn);
        } catch (const DbError& e) {
            return e.number();
        }
        rs.close();
        return 0L;
    };
    EXPECT_EQ(errorOf("SELECT * FROM ghost"), db::err::NoSuchTable);
    EXPECT_EQ(errorOf("SELECT ghost FROM icierre"), db::err::NoSuchColumn);
}

TEST_F(OdbcPostgres, RefusedLoginAndNothingListening)
{
    // A refused login and a port with nothing behind it must give different numbers, so the two
    // failures can be told apart.
    EXPECT_EQ(openError(sqlString(test::pgServer(), "wrong")), db::err::LoginRefused);
    EXPECT_EQ(openError(sqlString("127.0.0.1," + std::to_string(test::refusedPort()))), db::err::CannotOpen);
}

TEST(OdbcFreeTds, NothingListeningFailsWithinTheLoginTimeout)
{
    test::DriveRoot drives("FreeTDS");
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(openError(sqlString("127.0.0.1," + std::to_string(test::refusedPort()))), db::err::CannotOpen);
    // The open must fail with CannotOpen and also return within five seconds, so a slow failure
    // fails the test even when the number is right.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(3 + 2));
}

TEST_F(OdbcPostgres, ValuesBeyondTheirTypeAreConversionErrors)
{
    db::Connection cn;
    cn.open(sqlString(test::pgServer()));
    struct Case {
        const char* statement;
        long number;
    } cases[] = {
        { "SELECT CAST('1e400' AS NUMERIC) AS v", db::err::Overflow },
        { "SELECT CAST('-1e400' AS NUMERIC) AS v", db::err::Overflow },
        { "SELECT CAST(12.5 AS NUMERIC) AS v", 0 },
    };
    // A DbError from either open or toNumber sets number, so each overflow case passes whichever
    // of the two raises it. 12.5 is exact as a double, so comparing it with EXPECT_EQ is sound.
    for (const auto& c : cases) {
        db::Recordset rs;
        long number = 0;
        try {
            rs.open(c.statement, cn);
            EXPECT_EQ(rs.field("v").toNumber(), 12.5) << c.statement;
        } catch (const DbError& e) {
            number = e.number();
        }
        EXPECT_EQ(number, c.number) << c.statement;
    }
}

TEST_F(OdbcPostgres, ATextIsReadNoFurtherThanItsColumnsSize)
{
    db::Connection cn;
    cn.open(sqlString(test::pgServer()));
    db::Recordset rs;
    // A text of any length from the server: whole characters, the driver's
    // size for the column at most, and never past the bound.
    rs.open("SELECT repeat('ñ€', 50000) AS t, CAST('Epson TM-m30' AS VARCHAR(20)) AS d", cn);
    const std::string text = rs.field("t").toText();
    // Bytes whose top two bits are not 10 start a UTF-8 character, so this counts characters, not
    // bytes. repeat gives 100000 characters, so the bounds of 255 and 65535 show the text was cut.
    // isUtf8 then shows it was cut between characters.
    const auto characters = std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; });
    EXPECT_GT(characters, 255);
    EXPECT_LE(characters, 65535);
    EXPECT_TRUE(db::isUtf8(text));
    // ñ takes two bytes and € three, so the first ten bytes are exactly two pairs; a cut inside a
    // character would make this differ.
    EXPECT_EQ(text.substr(0, 10), "ñ€ñ€");
    EXPECT_EQ(rs.field("d").toText(), "Epson TM-m30");
}

TEST_F(OdbcPostgres, TheIndexesOfATableAreListedByTheirFirstColumn)
{
    db::Connection cn;
    cn.open(sqlString(test::pgServer()));
    cn.execute("DROP TABLE IF EXISTS tpv_indexed");
    cn.execute("CREATE TABLE tpv_indexed (code INT, name VARCHAR(20), kind VARCHAR(1))");
    EXPECT_TRUE(cn.indexedColumns("tpv_indexed").empty());
    cn.execute("CREATE INDEX tpv_indexed_name ON tpv_indexed (name, code)");
    cn.execute("CREATE UNIQUE INDEX tpv_indexed_code ON tpv_indexed (code)");
    // Each index is listed by its first column only, so (name, code) contributes name and the
    // unique index contributes code. Sorting keeps the check independent of the listing order.
    auto columns = cn.indexedColumns("tpv_indexed");
    std::sort(columns.begin(), columns.end());
    EXPECT_EQ(columns, (std::vector<std::string> { "code", "name" }));
    cn.execute("DROP TABLE tpv_indexed");
    // A table that does not exist gives an empty list rather than an error.
    EXPECT_TRUE(cn.indexedColumns("tpv_ghost").empty());
}

TEST_F(OdbcPostgres, AStatementHeldUpBehindALockGivesUp)
{
    db::ProviderSettings settings = db::providerSettings();
    // Set before either connection opens, so the blocked SELECT below runs under a one second
    // limit.
    settings.queryTimeoutSeconds = 1;
    db::configureProviders(settings);
    // Another program holds the table in a transaction of its own.
    db::Connection other;
    other.open(sqlString(test::pgServer()));
    other.beginTrans();
    // This holds icierre until rollbackTrans, so any read of it from the second connection waits
    // on the lock.
    other.execute("LOCK TABLE icierre IN ACCESS EXCLUSIVE MODE");

    db::Connection cn;
    cn.open(sqlString(test::pgServer()));
    db::Recordset rs;
    const auto start = std::chrono::steady_clock::now();
    EXPECT_THROW(rs.open("SELECT Nomtpv, telecomanda FROM icierre WHERE cierreCod = '5'", cn), DbError);
    // Ten seconds is far above the one second limit, so only a statement that went on waiting on
    // the lock would exceed it.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(10));
    other.rollbackTrans();
    // After the rollback the same connection and recordset read the row, so a statement that gave
    // up leaves both usable.
    rs.open("SELECT Nomtpv, telecomanda FROM icierre WHERE cierreCod = '5'", cn);
    EXPECT_FALSE(rs.eof());
}
