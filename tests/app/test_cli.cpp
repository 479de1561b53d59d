// The command line: a new installation, the check run and the trace.
#include "support/Cli.h"
#include "support/Files.h"

#include <fstream>
#include <sys/stat.h>

using tpv::test::bytesOf;
using tpv::test::Cli;
using tpv::test::has;
using tpv::test::Outcome;
using tpv::test::sqlite;

TEST_F(Cli, InitLaysOutAnInstallationAndNeverOverwrites)
{
    // Made under a umask that lets the group and others read: the files
    // are theirs to read too, as any new file here would be.
    Outcome run = tpvconf("--init --demo", "umask 022;");
    ASSERT_EQ(run.status, 0) << run.output;
    // Each file of the demo installation must be a regular file with mode exactly 0644. Masking
    // with perms::all leaves out the set-id and sticky bits, which the comparison does not cover.
    for (const char* file : { "c/quorvane.MDB", "c/quorvane/tpv/QRVNSYS.MDB", "c/quorvane/tpv/wdb.mdb",
             "c/quorvane/tpv/QRVN001.MDB", "c/quorvane/tpv/p.inf" }) {
        EXPECT_TRUE(std::filesystem::is_regular_file(root / file)) << file;
        using p = std::filesystem::perms;
        EXPECT_EQ(std::filesystem::status(root / file).permissions() & p::all,
            p::owner_read | p::owner_write | p::group_read | p::others_read)
            << file;
    }

    // The printer list is replaced with one line of its own. A second --init must succeed, say "ya
    // existía", and leave those bytes untouched.
    std::ofstream(root / "c/quorvane/tpv/p.inf") << "1|Mine*0\r\n";
    run = tpvconf("--init --demo");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "ya existía")) << run.output;
    EXPECT_EQ(bytesOf(root / "c/quorvane/tpv/p.inf"), "1|Mine*0\r\n");
}

TEST_F(Cli, CheckUpgradesThenFindsNothingToDo)
{
    ASSERT_EQ(tpvconf("--init").status, 0);
    // An installation holding only icierre and a two-line p.inf. The first check creates printer,
    // pconfig and bascula and imports both p.inf lines.
    sqlite(root / "c/quorvane/tpv/QRVN001.MDB", "CREATE TABLE icierre (cierreCod VARCHAR(2));");
    std::ofstream(root / "c/quorvane/tpv/p.inf") << "1|Epson TM-T20II*0\r\n2|Star SP742*1\r\n";
    Outcome run = tpvconf("--check");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla printer")) << run.output;
    EXPECT_TRUE(has(run.output, "Importadas 2 impresoras")) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla pconfig")) << run.output;
    EXPECT_TRUE(has(run.output, "Creada la tabla bascula")) << run.output;

    // Run again on what the first check left, the check reports "Sin cambios", so every change it
    // makes is done once.
    run = tpvconf("--check");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Sin cambios")) << run.output;
}

TEST_F(Cli, TheDemoIsAnInstallationWithNothingWrong)
{
    // Its terminals are configured and registered, on printers of its
    // catalogue, and the first start finds the tables it expects.
    ASSERT_EQ(tpvconf("--init --demo").status, 0);
    Outcome run = tpvconf("--check");
    EXPECT_EQ(run.status, 0) << run.output;
    // The demo's printers are still imported from its p.inf. pconfig is not created, because the
    // demo already has it.
    EXPECT_TRUE(has(run.output, "Importadas 36 impresoras")) << run.output;
    EXPECT_FALSE(has(run.output, "Creada la tabla pconfig")) << run.output;
    run = tpvconf("--report");
    EXPECT_EQ(run.status, 0) << run.output;
    // The report names the demo's terminals and printers.
    for (const char* name : { "Barra", "Comedor", "Terraza", "PDA camareros", "Epson TM-T20II", "Cocina" })
        EXPECT_TRUE(has(run.output, name)) << name << "\n" << run.output;
}

TEST_F(Cli, TheReportSaysWhatIsWrongAndEndsAccordingly)
{
    ASSERT_EQ(tpvconf("--init --demo").status, 0);
    // Pointing terminal 2 at printer 99, a code missing from the catalogue, makes the report end
    // with status 1 and say so.
    sqlite(root / "c/quorvane/tpv/QRVNSYS.MDB", "UPDATE pconfig SET pconfCod = 99 WHERE pconfTpv = '2';");
    Outcome run = tpvconf("--report");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Error  TPV 2: La impresora 99 no está en el catálogo.")) << run.output;

    const auto json = root / "resumen.json";
    run = tpvconf("--report --format json --output '" + json.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    const std::string document = bytesOf(json);
    // rfind() from position 0 is a starts-with test: the JSON must open with its format name and
    // version 1.
    EXPECT_EQ(document.rfind("{\n  \"format\": \"tpvconf-resumen\",\n  \"version\": 1,", 0), 0u) << document;
    EXPECT_TRUE(has(document, "\"kind\": \"printer-not-in-catalogue\"")) << document;

    const auto pdf = root / "hoja.pdf";
    run = tpvconf("--report --format pdf --output '" + pdf.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    // The PDF is checked only by its file signature.
    EXPECT_EQ(bytesOf(pdf).substr(0, 5), "%PDF-");

    // A bad command line is told apart from a problem of the installation.
    for (const char* bad : { "--report --format xml", "--report --format pdf", "--format json", "--report --check" }) {
        run = tpvconf(bad);
        EXPECT_EQ(run.status, 2) << bad << "\n" << run.output;
    }
}

TEST_F(Cli, CheckShowsTheMessagesAndFailsWhereStartUpWouldEnd)
{
    ASSERT_EQ(tpvconf("--init").status, 0);
    // Without QRVNSYS.MDB, the check fails as start-up would. It says which file is missing.
    std::filesystem::remove(root / "c/quorvane/tpv/QRVNSYS.MDB");
    const auto trace = root / "trace.log";
    Outcome run = tpvconf("--check --trace '" + trace.string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Error de conexión: No existe conexión con las Bases de Datos.")) << run.output;
    EXPECT_TRUE(has(run.output, "QRVNSYS.MDB': el archivo no existe")) << run.output;

    const std::string lines = bytesOf(trace);
    // The trace names databases by their drive path, with C: standing for the drive root's c
    // folder. It also logs each query, each message shown and the final status.
    EXPECT_TRUE(has(lines, " SQL C:\\quorvane.MDB SELECT * FROM quorvane WHERE cod = '4'\n")) << lines;
    EXPECT_TRUE(has(lines, " MSG info Error de conexión | No existe conexión")) << lines;
    EXPECT_TRUE(has(lines, " END 1\n")) << lines;
}

TEST_F(Cli, CheckListsEveryChangeItMadeAlsoWhenItStops)
{
    // A SQL engine from before the catalogue column: the column is added
    // and the program would end, before any server is reached.
    ASSERT_EQ(tpvconf("--init").status, 0);
    std::filesystem::remove(root / "c/quorvane/tpv/QRVNSYS.MDB");
    // A con table without the catalogo column. The check adds the column, then stops with status
    // 1. The change it made is still listed.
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

TEST_F(Cli, TheCommandLineInSpanish)
{
    // Each case gives the arguments, the expected status and a text the output must contain.
    // Status 0 covers help and version, and 2 covers usage errors.
    struct Case {
        const char* arguments;
        int status;
        const char* said;
    } cases[] = {
        { "--help", 0, "Uso: tpvconf [opciones]" },
        { "-h", 0, "--drive-root <DIR>" },
        { "--version", 0, "tpvconf 0.1.0" },
        { "-style fusion --version", 0, "tpvconf 0.1.0" }, // Qt's own options are accepted
        { "--nope", 2, "tpvconf: Opción desconocida «nope»." },
        { "--demo", 2, "tpvconf: --demo solo se usa con --init" },
        { "--init --check", 2, "tpvconf: --init y --check no se pueden usar a la vez" },
        { "--browse 'a,,b' --check", 2, "tpvconf: --browse espera HOST[:PUERTO],...: a,,b" },
        { "--trace /no/such/folder/trace.log --check", 2,
            "tpvconf: no se puede abrir el archivo de traza /no/such/folder/trace.log" },
        { "sobrante --check", 2, "tpvconf: Argumento inesperado: sobrante" },
    };
    for (const auto& c : cases) {
        const Outcome run = tpvconf(c.arguments);
        EXPECT_EQ(run.status, c.status) << c.arguments << "\n" << run.output;
        EXPECT_TRUE(has(run.output, c.said)) << c.arguments << "\n" << run.output;
    }
    // The usage line names the program, and every option is described in Spanish.
    const Outcome help = tpvconf("--help");
    // The first "Uso:" in the help must be the full usage line naming tpvconf, not a generic one.
    EXPECT_EQ(help.output.find("Uso: tpvconf [opciones]"), help.output.find("Uso:")) << help.output;
    // Words from Qt's stock English help text must not appear.
    for (const char* english : { "Usage", "Options:", "Show", "Folder", "Displays" })
        EXPECT_FALSE(has(help.output, english)) << english << "\n" << help.output;
}

TEST_F(Cli, TheTraceGoesToAFileOrADeviceAndNothingElse)
{
    const auto fifo = top / "fifo";
    // Created with mode 0600 and never opened by the test, so nothing ever reads it.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(top / "folder");
    struct Case {
        std::filesystem::path trace;
        int status; // -1: the check's own (a trace that works)
        const char* said;
    } cases[] = {
        { fifo, 2, "es una tubería (FIFO) que nadie lee" },
        { top / "folder", 2, "no es un archivo normal ni un dispositivo" },
        { "/dev/null", -1, "La aplicación terminaría." },
        { top / "trace.log", -1, "La aplicación terminaría." },
    };
    for (const auto& c : cases) {
        // Nobody reads the FIFO: a program that waited for a reader would
        // be stopped here, and fail.
        const Outcome run = tpvconf("--check --trace '" + c.trace.string() + "'", "timeout 30");
        // A working trace leaves the check its own status, 1 here, since the drive root holds no
        // installation.
        EXPECT_EQ(run.status, c.status < 0 ? 1 : c.status) << c.trace << "\n" << run.output;
        EXPECT_TRUE(has(run.output, c.said)) << c.trace << "\n" << run.output;
    }
    // The trace sent to a regular file is written through to the final status line.
    EXPECT_TRUE(has(bytesOf(top / "trace.log"), "END 1"));
}

TEST_F(Cli, WhereToLookForServersMattersOnlyToTheWindow)
{
    // Set for the window, the variable is no business of a run without it.
    for (const char* arguments : { "--init", "--check", "--version" }) {
        // The variable holds a list that --browse would reject. Runs that open no window must
        // neither fail with status 2 nor mention --browse.
        const Outcome run = tpvconf(arguments, "TPVCONF_BROWSE='a,,b'");
        EXPECT_NE(run.status, 2) << arguments << "\n" << run.output;
        EXPECT_FALSE(has(run.output, "--browse")) << arguments << "\n" << run.output;
    }
}

TEST_F(Cli, AFirstStartOnAnEmptyDriveRootSaysWhereItLookedAndHowToBegin)
{
    // With nothing under the drive root, the check fails with status 1. It names the drive folder
    // and the database path it tried, and points to --init.
    const Outcome run = tpvconf("--check");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Error de conexión: No existe conexión con las Bases de Datos.")) << run.output;
    EXPECT_TRUE(has(run.output, "Carpeta de unidades: " + root.string())) << run.output;
    EXPECT_TRUE(has(run.output, (root / "c" / "quorvane.MDB").string())) << run.output;
    EXPECT_TRUE(has(run.output, "Para preparar una instalación nueva: tpvconf --init")) << run.output;
}
