// The command line: a new installation, the check run and the trace.
#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sstream>

namespace {

struct Outcome {
    int status;
    std::string output;
};

class Cli : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "tpvconf-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root = pattern;
    }
    void TearDown() override { std::filesystem::remove_all(root); }

    Outcome tpvconf(const std::string& arguments) const
    {
        const char* binary = std::getenv("TPVCONF_BINARY");
        const std::string command
            = std::string(binary ? binary : "tpvconf") + " --drive-root '" + root.string() + "' " + arguments + " 2>&1";
        Outcome run { -1, {} };
        FILE* pipe = popen(command.c_str(), "r");
        if (!pipe)
            return run;
        std::array<char, 4096> buffer {};
        while (std::size_t n = fread(buffer.data(), 1, buffer.size(), pipe))
            run.output.append(buffer.data(), n);
        const int status = pclose(pipe);
        run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
        return run;
    }

    std::filesystem::path root;
};

// Lays out a database file with the sqlite3 library, as another program would.
void sqlite(const std::filesystem::path& file, const char* statements)
{
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, statements, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

TEST_F(Cli, InitLaysOutAnInstallationAndNeverOverwrites)
{
    Outcome run = tpvconf("--init --demo");
    ASSERT_EQ(run.status, 0) << run.output;
    for (const char* file : { "c/quorvane.MDB", "c/quorvane/tpv/QRVNSYS.MDB", "c/quorvane/tpv/wdb.mdb",
             "c/quorvane/tpv/QRVN001.MDB", "c/quorvane/tpv/p.inf" })
        EXPECT_TRUE(std::filesystem::is_regular_file(root / file)) << file;

    std::ofstream(root / "c/quorvane/tpv/p.inf") << "1|Mine*0\r\n";
    run = tpvconf("--init --demo");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "ya existía")) << run.output;
    std::ifstream in(root / "c/quorvane/tpv/p.inf");
    std::stringstream kept;
    kept << in.rdbuf();
    EXPECT_EQ(kept.str(), "1|Mine*0\r\n");
}

TEST_F(Cli, CheckUpgradesThenFindsNothingToDo)
{
    ASSERT_EQ(tpvconf("--init --demo").status, 0);
    Outcome run = tpvconf("--check");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla printer")) << run.output;
    EXPECT_TRUE(has(run.output, "Importadas 36 impresoras")) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla pconfig")) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla bascula")) << run.output;

    run = tpvconf("--check");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Sin cambios")) << run.output;
}

TEST_F(Cli, CheckShowsTheMessagesAndFailsWhereStartUpWouldEnd)
{
    ASSERT_EQ(tpvconf("--init").status, 0);
    std::filesystem::remove(root / "c/quorvane/tpv/QRVNSYS.MDB");
    const auto trace = root / "trace.log";
    Outcome run = tpvconf("--check --trace '" + trace.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Error de conexión: No existe conexión con las Bases de Datos.")) << run.output;
    EXPECT_TRUE(has(run.output, "QRVNSYS.MDB': the file does not exist")) << run.output;

    std::ifstream in(trace);
    std::stringstream lines;
    lines << in.rdbuf();
    EXPECT_TRUE(has(lines.str(), " SQL C:\\quorvane.MDB SELECT * FROM quorvane WHERE cod = '4'\n")) << lines.str();
    EXPECT_TRUE(has(lines.str(), " MSG info Error de conexión | No existe conexión")) << lines.str();
    EXPECT_TRUE(has(lines.str(), " END 1\n")) << lines.str();
}

TEST_F(Cli, CheckListsEveryChangeItMadeAlsoWhenItStops)
{
    // A SQL engine from before the catalogue column: the column is added
    // and the program would end, before any server is reached.
    ASSERT_EQ(tpvconf("--init").status, 0);
    std::filesystem::remove(root / "c/quorvane/tpv/QRVNSYS.MDB");
    sqlite(root / "c/quorvane/tpv/QRVNSYS.MDB",
        "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50)); INSERT INTO con VALUES ('2', 'CAJA');");
    Outcome run = tpvconf("--check");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Añadida a con la columna catalogo")) << run.output;
    EXPECT_TRUE(has(run.output, "La aplicación terminaría.")) << run.output;

    // A terminal table that cannot be upgraded: the printer table created
    // before the failing statement is listed; the failed step left nothing.
    std::filesystem::remove(root / "c/quorvane/tpv/QRVNSYS.MDB");
    sqlite(root / "c/quorvane/tpv/QRVNSYS.MDB",
        "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50), catalogo TEXT(20));"
        "INSERT INTO con VALUES ('0', '', '');"
        "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconflogo BIT, pconfidioma VARCHAR(1));");
    sqlite(root / "c/quorvane/tpv/QRVN001.MDB", "CREATE TABLE icierre (cierreCod VARCHAR(2));");
    run = tpvconf("--check");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla printer")) << run.output;
    EXPECT_TRUE(has(run.output, "duplicate column name: pconfidioma")) << run.output;
    EXPECT_FALSE(has(run.output, "pconfsiempre")) << run.output;
}

TEST_F(Cli, ABadCommandLineIsRefused)
{
    Outcome run = tpvconf("--demo");
    EXPECT_EQ(run.status, 2);
    EXPECT_TRUE(has(run.output, "--demo goes with --init")) << run.output;
    EXPECT_EQ(tpvconf("--help").status, 0);
}
