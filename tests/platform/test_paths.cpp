// Drive-letter paths and connection strings.
#include "platform/db/ConnectionString.h"
#include "platform/db/DrivePaths.h"
#include "platform/db/OdbcBackend.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

using namespace tpv::db;

TEST(DrivePaths, MatchesEachComponentWithoutRegardToCase)
{
    const auto root = std::filesystem::temp_directory_path() / "tpvconf-paths-test";
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c" / "Quorvane" / "tpv");
    std::ofstream(root / "c" / "Quorvane" / "tpv" / "QRVNSYS.MDB") << "x";
    const DrivePaths paths(root);

    struct Case {
        const char* windows;
        std::filesystem::path expected;
    } cases[] = {
        { "C:\\quorvane\\tpv\\QRVNSYS.MDB", root / "c" / "Quorvane" / "tpv" / "QRVNSYS.MDB" },
        { "c:\\QUORVANE\\TPV\\qrvnsys.mdb", root / "c" / "Quorvane" / "tpv" / "QRVNSYS.MDB" },
        { " C:/quorvane/tpv/QRVNSYS.mdb ", root / "c" / "Quorvane" / "tpv" / "QRVNSYS.MDB" },
        { "C:\\quorvane\\tpv\\New.MDB", root / "c" / "Quorvane" / "tpv" / "New.MDB" }, // keeps its spelling
        { "F:\\quorvane\\tpv\\QRVN001.MDB", root / "f" / "quorvane" / "tpv" / "QRVN001.MDB" },
        { "C:\\..\\..\\etc\\passwd", root / "c" / "etc" / "passwd" }, // never above the drive
    };
    for (const auto& c : cases)
        EXPECT_EQ(paths.resolve(c.windows), c.expected) << c.windows;
    for (const char* notDrive : { "", "QRVNSYS.MDB", "\\\\server\\share\\x.MDB", "/etc/passwd", "1:\\x" })
        EXPECT_FALSE(paths.resolve(notDrive)) << notDrive;
    std::filesystem::remove_all(root);
}

TEST(ConnectionStrings, KeysAndValuesWithoutTheirBlanks)
{
    auto keys = parseConnectionString("Provider=SQLNCLI;Server=SRV\\SQL2008;Database=QRVN001;Uid=quorvane; Pwd=PLUD6;");
    EXPECT_EQ(keys["provider"], "SQLNCLI");
    EXPECT_EQ(keys["server"], "SRV\\SQL2008");
    EXPECT_EQ(keys["database"], "QRVN001");
    EXPECT_EQ(keys["uid"], "quorvane");
    EXPECT_EQ(keys["pwd"], "PLUD6");
    keys = parseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    EXPECT_EQ(keys["data source"], "C:\\quorvane\\tpv\\QRVNSYS.MDB");
    keys = parseConnectionString("Pwd={a;b}}c};Uid=x");
    EXPECT_EQ(keys["pwd"], "a;b}c");
    EXPECT_EQ(keys["uid"], "x");
}

TEST(ConnectionStrings, SqlServerTextBecomesTheDriversKeys)
{
    auto odbc = [](const std::string& server, const std::string& driver) {
        return odbcConnectionString(
            parseConnectionString("Provider=SQLNCLI;Server=" + server + ";Database=QRVN001;Uid=quorvane; Pwd=PLUD6;"),
            driver);
    };
    EXPECT_EQ(odbc("127.0.0.1,5432", "PostgreSQL Unicode"),
        "Driver={PostgreSQL Unicode};Server=127.0.0.1;Port=5432;Database=QRVN001;UID=quorvane;PWD=PLUD6;");
    EXPECT_EQ(odbc("CAJA", "FreeTDS"),
        "Driver={FreeTDS};Server=CAJA;Port=1433;Database=QRVN001;UID=quorvane;PWD=PLUD6;TDS_Version=7.3;"
        "ClientCharset=UTF-8;");
    EXPECT_EQ(odbc("CAJA\\SQLEXPRESS", "FreeTDS"),
        "Driver={FreeTDS};Server=CAJA\\SQLEXPRESS;Database=QRVN001;UID=quorvane;PWD=PLUD6;TDS_Version=7.3;"
        "ClientCharset=UTF-8;");
    // A name that would break the string out of its key stays inside it.
    EXPECT_NE(odbc("x}y", "PostgreSQL Unicode").find(";Server={x}}y};"), std::string::npos);
}

TEST(ConnectionStrings, OdbcStatesBecomeTheProgramsNumbers)
{
    struct Case {
        const char* state;
        const char* message;
        long number;
    } cases[] = {
        { "28000", "Login failed for user 'quorvane'.", -2147217843 },
        { "08001", "FATAL:  password authentication failed for user \"quorvane\"", -2147217843 },
        { "08001", "could not connect to server: Connection refused", -2147467259 },
        { "08S01", "Unable to connect: Adaptive Server is unavailable or does not exist", -2147467259 },
        { "HYT00", "Login timeout expired", -2147467259 },
        { "42S02", "Invalid object name 'icierre'.", -2147217865 },
        { "42P01", "relation \"icierre\" does not exist", -2147217865 },
        { "42S22", "Invalid column name 'x'.", -2147217904 },
        { "42703", "column \"x\" does not exist", -2147217904 },
        { "42000", "Incorrect syntax", -2147217900 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbcErrorNumber(c.state, c.message), c.number) << c.state << " " << c.message;
}
