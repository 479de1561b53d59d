// Drive-letter paths and connection strings.
#include "platform/db/ConnectionString.h"
#include "platform/db/DrivePaths.h"
#include "platform/db/backend/OdbcBackend.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace tpv::db;
using namespace std::string_literals;

// DrivePaths(root) maps a drive-letter path onto folders under root. It matches each existing
// component without regard to case and returns that component's stored spelling. A component that
// does not exist keeps the spelling it was given, and a drive with no folder gets its lower-case
// letter, as F: shows.
TEST(DrivePaths, MatchesEachComponentWithoutRegardToCase)
{
    const auto root = std::filesystem::temp_directory_path() / "tpvconf-paths-test";
    // Removed first so folders left by an earlier run cannot change which spelling is matched.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(root / "c" / "Quorvane" / "tpv");
    // The file exists only as QRVNSYS.MDB, so the lower-case and mixed-case requests below must
    // find it by matching names.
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
    // Blanks at either end are dropped and forward slashes count as separators. Each .. above the
    // drive folder stays at the drive, so C:\..\..\etc\passwd ends under root/c.
    for (const auto& c : cases)
        EXPECT_EQ(paths.resolve(c.windows), c.expected) << c.windows;
    // Empty text, a bare name, a share path, a POSIX absolute path and a digit in place of a drive
    // letter all give no path.
    for (const char* notDrive : { "", "QRVNSYS.MDB", "\\\\server\\share\\x.MDB", "/etc/passwd", "1:\\x" })
        EXPECT_FALSE(paths.resolve(notDrive)) << notDrive;
    std::filesystem::remove_all(root);
}

TEST(ConnectionStrings, KeysAndValuesWithoutTheirBlanks)
{
    // Keys come back in lower case and lose the blanks around them, as the blank before Pwd shows;
    // a value keeps everything up to its semicolon.
    auto keys
        = *parseConnectionString("Provider=SQLNCLI;Server=SRV\\SQL2008;Database=QRVN001;Uid=quorvane; Pwd=PLUD6;");
    EXPECT_EQ(keys["provider"], "SQLNCLI");
    EXPECT_EQ(keys["server"], "SRV\\SQL2008");
    EXPECT_EQ(keys["database"], "QRVN001");
    EXPECT_EQ(keys["uid"], "quorvane");
    EXPECT_EQ(keys["pwd"], "PLUD6");
    // A space inside a key is kept, so the key is data source, while the blank after = is dropped
    // from the value.
    keys = *parseConnectionString("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    EXPECT_EQ(keys["data source"], "C:\\quorvane\\tpv\\QRVNSYS.MDB");
    // Inside braces a semicolon belongs to the value and a doubled closing brace stands for one,
    // so {a;b}}c} reads as a;b}c and the next key still follows.
    keys = *parseConnectionString("Pwd={a;b}}c};Uid=x");
    EXPECT_EQ(keys["pwd"], "a;b}c");
    EXPECT_EQ(keys["uid"], "x");
}

TEST(ConnectionStrings, TextThatLeavesItsKeyMakesTheStringMalformed)
{
    auto sql = [](const std::string& server, const std::string& catalog) {
        return "Provider=SQLNCLI;Server=" + server + ";Database=" + catalog + ";Uid=quorvane; Pwd=PLUD6;";
    };
    // Each text is refused as a whole. A server or catalogue that carries its own ;Key= repeats a
    // key already present, and a brace opened in a value and never closed takes in the rest.
    const std::string malformed[] = {
        sql("CAJA", "QRVN001;Server=127.0.0.1,47222"), // a second server
        sql("NOWHERE", "QRVN001;Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB;y="),
        sql("{CAJA", "QRVN001"), // a brace that swallows the rest
        "Provider=SQLNCLI;PROVIDER=SQLNCLI", // keys compare without regard to case
    };
    for (const auto& text : malformed)
        EXPECT_FALSE(parseConnectionString(text)) << text;
    // A backslash, a comma and an empty catalogue are ordinary values and keep the text valid.
    EXPECT_TRUE(parseConnectionString(sql("CAJA\\SQLEXPRESS", "QRVN001")));
    EXPECT_TRUE(parseConnectionString(sql("127.0.0.1,1433", "")));

    // isPlainValue accepts blanks, backslashes, commas, non-ASCII letters and the empty text. It
    // refuses the characters that end a part, start a value or open or close a brace, plus tab,
    // newline and DEL.
    for (const char* plain : { "CAJA", "CAJA\\SQLEXPRESS", "127.0.0.1,1433", "Año 2000", "" })
        EXPECT_TRUE(isPlainValue(plain)) << plain;
    for (const char* refused : { "a;b", "a=b", "{a", "a}", "a\tb", "a\nb", "a\x7f" })
        EXPECT_FALSE(isPlainValue(refused)) << refused;
}

// resolve follows links and gives a path only when what it reaches stays under root. The returned
// path keeps a link's own name, as root/f shows.
TEST(DrivePaths, NothingLeavesTheDriveFolder)
{
    const auto root = std::filesystem::temp_directory_path() / "tpvconf-escape-test";
    std::filesystem::remove_all(root);
    // An upper-case drive folder, a share mounted through a link, a link
    // that leads out of its drive and a link loop.
    std::filesystem::create_directories(root / "C" / "quorvane" / "tpv");
    std::filesystem::create_directories(root / "share" / "quorvane" / "tpv");
    std::filesystem::create_directories(root / "outside");
    std::filesystem::create_directory_symlink(root / "share", root / "f");
    std::filesystem::create_symlink("/dev/zero", root / "C" / "quorvane" / "tpv" / "p.inf");
    std::filesystem::create_directory_symlink(root / "outside", root / "C" / "quorvane" / "out");
    std::filesystem::create_directory_symlink(root / "C" / "loop", root / "C" / "loop");
    const DrivePaths paths(root);

    // All three .. from C: stop at the drive folder, so outside becomes a folder under C rather
    // than the one beside it.
    EXPECT_EQ(paths.resolve("C:\\..\\..\\..\\outside\\x.MDB"), root / "C" / "outside" / "x.MDB");
    // quorvane\.. returns to the drive folder and the second .. stays there, so the path lands
    // back in quorvane\tpv.
    EXPECT_EQ(paths.resolve("c:\\quorvane\\..\\..\\quorvane\\tpv\\QRVNSYS.MDB"),
        root / "C" / "quorvane" / "tpv" / "QRVNSYS.MDB");
    EXPECT_EQ(paths.resolve("F:\\quorvane\\tpv\\QRVN001.MDB"), root / "f" / "quorvane" / "tpv" / "QRVN001.MDB");
    // The stored drive letter of the business database, tampered with.
    EXPECT_EQ(paths.resolve("C:\\..\\..:\\quorvane\\tpv\\QRVN001.MDB"),
        root / "C" / "..:" / "quorvane" / "tpv" / "QRVN001.MDB");
    // The first link leads to a device outside root, the second to a folder outside root and the
    // third into itself, so none gives a path.
    for (const char* escapes : { "C:\\quorvane\\tpv\\p.inf", "C:\\quorvane\\out\\x.MDB", "C:\\loop\\x.MDB" })
        EXPECT_FALSE(paths.resolve(escapes)) << escapes;
    // The system reads a path up to a zero byte: "..<zero>x" would open as
    // "..", above a drive that has no folder yet.
    EXPECT_FALSE(paths.resolve("Z:\\..\0x"s));
    std::filesystem::remove_all(root);
}

// locate gives a problem text along with the path, empty when the path can be used; the loop below
// asserts that resolve has a value exactly when that text is empty.
TEST(DrivePaths, APathThatLeadsNowhereSaysWhy)
{
    const auto base = std::filesystem::temp_directory_path() / "tpvconf-reasons-test";
    std::filesystem::remove_all(base);
    const auto root = base / "drives";
    const auto tpv = root / "c" / "quorvane" / "tpv";
    std::filesystem::create_directories(tpv);
    std::filesystem::create_directories(base / "outside");
    // A relative target is read from the link's own folder, so this link names itself.
    std::filesystem::create_symlink("p.inf", tpv / "p.inf"); // linked to itself
    std::filesystem::create_symlink("b.MDB", tpv / "a.MDB"); // two links round in a loop
    std::filesystem::create_symlink("a.MDB", tpv / "b.MDB");
    std::filesystem::create_directory_symlink(base / "outside", tpv / "out");
    // A drive folder that is a link to itself, so even the drive letter leads into a loop.
    std::filesystem::create_directory_symlink(root / "d", root / "d");
    // A plain file, used below as if it were a folder in the middle of a path.
    std::ofstream(tpv / "notes.txt") << "a file, not a folder";
    // A drive root that is a file of 100 KB.
    std::ofstream(base / "drives.img") << std::string(100 * 1024, 'x');

    struct Case {
        std::filesystem::path root;
        std::string windows;
        std::string reason; // what the problem says; empty when the path is usable
    } cases[] = {
        { root, "C:\\quorvane\\tpv\\QRVNSYS.MDB", "" }, // missing, yet a place for it
        { root, "C:\\quorvane\\tpv\\p.inf", (tpv / "p.inf").string() + " es un enlace que forma un bucle" },
        { root, "C:\\quorvane\\tpv\\A.mdb", (tpv / "a.MDB").string() + " es un enlace que forma un bucle" },
        { root, "D:\\QRVN001.MDB", (root / "d").string() + " es un enlace que forma un bucle" },
        { root, "C:\\quorvane\\tpv\\out\\x.MDB", "lleva fuera de la carpeta de las unidades" },
        { root, "C:\\quorvane\\tpv\\notes.txt\\x.MDB", (tpv / "notes.txt").string() + " no es una carpeta" },
        { base / "drives.img", "C:\\quorvane\\tpv\\QRVNSYS.MDB",
            "la carpeta de unidades " + (base / "drives.img").string() + " no es una carpeta" },
        { root, "QRVNSYS.MDB", "no es una ruta con letra de unidad (C:\\...)" },
        { root, "C:\\quorvane\\..\0x"s, "la ruta contiene un carácter nulo" },
    };
    // A.mdb is matched to a.MDB without regard to case, and the expected message names the stored
    // spelling.
    for (const auto& c : cases) {
        // A fresh DrivePaths is built on each case's own root, so the drives.img case can give a
        // file as the root.
        const DrivePath located = DrivePaths(c.root).locate(c.windows);
        EXPECT_EQ(located.problem, c.reason) << c.windows;
        EXPECT_EQ(DrivePaths(c.root).resolve(c.windows).has_value(), c.reason.empty()) << c.windows;
    }

    // A folder that cannot be searched, where permissions count (not for
    // the superuser).
    std::filesystem::permissions(tpv, std::filesystem::perms::none);
    // When the process can still enter the folder, as the superuser can, no problem is expected,
    // so the check is skipped.
    if (::access(tpv.c_str(), X_OK) != 0) {
        EXPECT_EQ(DrivePaths(root).locate("C:\\quorvane\\tpv\\QRVNSYS.MDB").problem,
            "no se tiene permiso para entrar en la carpeta " + tpv.string());
    }
    // Search permission is given back first so remove_all can enter tpv and delete what it holds.
    std::filesystem::permissions(tpv, std::filesystem::perms::owner_all);
    std::filesystem::remove_all(base);
}

// odbcConnectionString turns parsed keys into the driver's own. A host,port server is split into
// Server and Port, and FreeTDS gets Port=1433 when none is given, plus TDS_Version and
// ClientCharset. A named instance with a backslash gets no Port.
TEST(ConnectionStrings, SqlServerTextBecomesTheDriversKeys)
{
    auto odbc = [](const std::string& server, const std::string& driver) {
        return odbcConnectionString(
            *parseConnectionString("Provider=SQLNCLI;Server=" + server + ";Database=QRVN001;Uid=quorvane; Pwd=PLUD6;"),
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

// A part that is empty or has no = is skipped, so ;; and Uid give no key, and the braced Pwd keeps
// its leading tab.
TEST(ConnectionStrings, TheDriverIsGivenTheValuesAsStored)
{
    // A part without "=" ends at its own ";": it takes no key with it.
    const auto keys = parseConnectionString("Provider=SQLNCLI;Server=CAJA;;Database=QRVN001;Uid;Pwd={\tPLUD6};");
    // ASSERT rather than EXPECT, since the at calls below would throw on an empty result.
    ASSERT_TRUE(keys);
    EXPECT_EQ(keys->at("database"), "QRVN001");
    EXPECT_EQ(keys->at("pwd"), "\tPLUD6");
    EXPECT_EQ(keys->count("uid"), 0u);
    // A tab at either end of a value reaches the driver, as a blank does.
    const auto driver = parseConnectionString(odbcConnectionString(*keys, "FreeTDS"));
    ASSERT_TRUE(driver);
    EXPECT_EQ(driver->at("pwd"), "\tPLUD6");
    EXPECT_EQ(driver->at("database"), "QRVN001");
    // The driver would read the string only up to a zero byte.
    EXPECT_FALSE(parseConnectionString("Provider=SQLNCLI;Server=CAJA\0;Database=QRVN001"s));
}

// odbcErrorNumber decides from the state and, where the state alone is not enough, from the
// message. Both 08001 cases share a state yet give different numbers, and the password one gets
// the same number as 28000. Both spellings of a missing table or column give one number each.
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
        { "08S01", "Communication link failure", -2147467259 },
        { "57P01", "The connection is down", -2147467259 },
        { "42S02", "Invalid object name 'icierre'.", -2147217865 },
        { "42P01", "relation \"icierre\" does not exist", -2147217865 },
        { "42S22", "Invalid column name 'x'.", -2147217904 },
        { "42703", "column \"x\" does not exist", -2147217904 },
        { "42000", "Incorrect syntax", -2147217900 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(odbcErrorNumber(c.state, c.message), c.number) << c.state << " " << c.message;
}
