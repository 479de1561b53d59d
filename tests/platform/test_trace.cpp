// The support trace.
#include "platform/db/Connection.h"
#include "platform/db/DbError.h"
#include "platform/db/Recordset.h"
#include "platform/trace/Trace.h"
#include "support/DriveRoot.h"
#include "support/Files.h"
#include "support/TraceFile.h"

#include <fstream>
#include <gtest/gtest.h>
#include <regex>

using namespace tpv;

TEST(Trace, PasswordsAreMasked)
{
    EXPECT_EQ(trace::maskPasswords("Provider=SQLNCLI;Server=S;Database=D;Uid=quorvane; Pwd=PLUD6;"),
        "Provider=SQLNCLI;Server=S;Database=D;Uid=quorvane; Pwd=***;");
    EXPECT_EQ(trace::maskPasswords("UID=a;PWD={x;y}};z};Port=1"), "UID=a;PWD=***;Port=1");
    EXPECT_EQ(trace::maskPasswords("password = secret"), "password = ***");
    EXPECT_EQ(trace::maskPasswords("SELECT * FROM con"), "SELECT * FROM con");
    EXPECT_EQ(trace::maskPasswords("Pwd={never closed"), "Pwd=***");
    EXPECT_EQ(trace::maskPasswords("mypwd=x;PASSWORD=y"), "mypwd=x;PASSWORD=***");
    // In a message, the value only: the words after it stay.
    const auto message = trace::Masking::Message;
    EXPECT_EQ(trace::maskPasswords("falló con password=PLUD6 en CAJA", message), "falló con password=*** en CAJA");
    EXPECT_EQ(trace::maskPasswords("cadena 'Uid=quorvane; Pwd=PLUD6;' rechazada", message),
        "cadena 'Uid=quorvane; Pwd=***;' rechazada");
    EXPECT_EQ(trace::maskPasswords("(Pwd=PLUD6) y más", message), "(Pwd=***) y más");
    EXPECT_EQ(trace::maskPasswords("Pwd={a b};resto", message), "Pwd=***;resto");
    // Any length, in one pass.
    const std::string longLine = "password=" + std::string(400000, 'x') + ";Uid=u";
    EXPECT_EQ(trace::maskPasswords(longLine), "password=***;Uid=u");
}

// Each event becomes one line: a UTC timestamp of 10+1+8+4+1 = 24 characters and a space, so the
// event text starts at offset 25, as every substr(25) below assumes.
TEST(Trace, OneTimestampedLineForEachEvent)
{
    test::DriveRoot drives;
    drives.database(test::kSystemDb, { "CREATE TABLE con (ConTipo VARCHAR(1))" });
    const auto file = drives.root() / "trace.log";
    trace::open(file.string());
    {
        db::Connection cn;
        cn.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
        cn.execute("UPDATE con SET ConTipo = '0'");
    }
    // The newline inside the text is written as a backslash and an n, so the event stays one line
    // (see 66).
    trace::message("info", "Quorvane", "line one\nline two");
    trace::connection("Provider=SQLNCLI;Server=S;Database=D;Uid=quorvane; Pwd=PLUD6;");
    // The message is 40000 characters long: the check at 68 expects the whole of it, with the
    // password masked in message mode and the word after it kept.
    trace::message("critical", "Configurador TPV", "Error 1: " + std::string(40000, 'y') + " password=PLUD6 sigue");
    trace::note("PerfilEnvio: se omite un perfil");
    trace::end(1);
    trace::close();

    std::ifstream in(file);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    // CON, SQL, MSG, CON, MSG, NOTE and END, in the order they were called.
    ASSERT_EQ(lines.size(), 7u);
    const std::regex time(R"(^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}Z )");
    for (const auto& line : lines)
        EXPECT_TRUE(std::regex_search(line.substr(0, 30), time)) << line.substr(0, 80);
    EXPECT_EQ(lines[0].substr(25), "CON Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    EXPECT_EQ(lines[1].substr(25), "SQL C:\\quorvane\\tpv\\QRVNSYS.MDB UPDATE con SET ConTipo = '0'");
    EXPECT_EQ(lines[2].substr(25), "MSG info Quorvane | line one\\nline two");
    EXPECT_EQ(lines[3].substr(25), "CON Provider=SQLNCLI;Server=S;Database=D;Uid=quorvane; Pwd=***;");
    // 25 for the prefix plus the 40000 y's plus the rest of the line with its text put back
    // together.
    EXPECT_EQ(lines[4].size(),
        25 + 40000 + std::string("MSG critical Configurador TPV | Error 1:  password=*** sigue").size());
    EXPECT_EQ(lines[5].substr(25), "NOTE PerfilEnvio: se omite un perfil");
    EXPECT_EQ(lines[6].substr(25), "END 1");
}

TEST(Trace, WrittenUpToEveryMessageCommitAndEnd)
{
    test::DriveRoot drives;
    drives.database(test::kSystemDb, { "CREATE TABLE t (id INT)" });
    const auto file = drives.root() / "trace.log";
    // Reads the file anew on each call, so each check sees only what has already reached the file.
    auto written = [&] { return test::bytesOf(file); };
    ASSERT_TRUE(trace::open(file.string()));
    db::Connection cn;
    cn.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    cn.execute("INSERT INTO t VALUES (1)");
    // Outside a transaction, at once.
    EXPECT_NE(written().find("INSERT INTO t VALUES (1)"), std::string::npos);
    {
        db::Transaction transaction(cn);
        // Statements 2 to 100 run inside one transaction; after the commit, the last of them and
        // COMMIT must already be in the file.
        for (int i = 2; i <= 100; ++i)
            cn.execute("INSERT INTO t VALUES (" + std::to_string(i) + ")");
        transaction.commit();
    }
    // A commit finds every statement before it written.
    EXPECT_NE(written().find("INSERT INTO t VALUES (100)"), std::string::npos);
    EXPECT_NE(written().find("COMMIT"), std::string::npos);
    {
        // Leaving the scope without commit() must trace the statement and a ROLLBACK.
        db::Transaction abandoned(cn);
        cn.execute("INSERT INTO t VALUES (101)");
    }
    EXPECT_NE(written().find("INSERT INTO t VALUES (101)"), std::string::npos);
    EXPECT_NE(written().find("ROLLBACK"), std::string::npos);
    trace::message("none", "Configurador TPV", "Faltan datos!!!");
    EXPECT_NE(written().find("MSG none Configurador TPV | Faltan datos!!!"), std::string::npos);
    trace::end(0);
    EXPECT_NE(written().find("END 0"), std::string::npos);
    trace::close();
    // After close() tracing is off, and open() returns false when the folder does not exist.
    EXPECT_FALSE(trace::enabled());
    EXPECT_FALSE(trace::open((drives.root() / "no" / "such" / "folder" / "trace.log").string()));
}

TEST(Trace, RowsAddedAndChangedShowTheirValues)
{
    test::DriveRoot drives;
    drives.database(test::kSystemDb, { "CREATE TABLE t (id INT, name VARCHAR(20), flag BIT)" });
    const auto file = drives.root() / "trace.log";
    ASSERT_TRUE(trace::open(file.string()));
    {
        db::Connection cn;
        cn.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
        db::Recordset rs;
        rs.open("SELECT * FROM t", cn, db::LockType::Optimistic);
        rs.addNew();
        // The value goes through the add, the store and the trace, and 130 and 138 check that the
        // last digit survives.
        rs.setField("id", db::Value::integer(9007199254740993)); // 2^53 + 1: no double holds it
        rs.setField("name", db::Value::text("O'Neil\ntwo"));
        rs.setField("flag", db::Value::yesNo(true));
        rs.update();
        rs.setField("name", db::Value());
        rs.update();
    }
    trace::close();
    // name IS NULL gives 1 after the second update, and the yes/no true is stored as -1.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT id, name IS NULL, flag FROM t"),
        (std::vector<std::vector<std::string>> { { "9007199254740993", "1", "-1" } }));

    std::vector<std::string> statements;
    for (const auto& sql : test::traced(file, "SQL"))
        statements.push_back(sql.substr(sql.find("QRVNSYS.MDB ") + 12));
    // The open's statement, the INSERT and the UPDATE.
    ASSERT_EQ(statements.size(), 3u);
    EXPECT_EQ(
        statements[1], "INSERT INTO \"t\" (\"id\", \"name\", \"flag\") VALUES (9007199254740993, 'O''Neil\\ntwo', -1)");
    // The second update() finds the added row by _rowid_ 1.
    EXPECT_EQ(statements[2], "UPDATE \"t\" SET \"name\" = NULL WHERE _rowid_ = 1");
}
