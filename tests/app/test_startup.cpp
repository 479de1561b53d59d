// Start-up on real installations: what each kind of installation ends with.
#include "support/DriveRoot.h"
#include "support/Files.h"
#include "support/Launch.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>

using namespace tpv;
using test::DriveRoot;
using test::kBusinessDb;
using test::kDriveDb;
using test::kPrinterFile;
using test::kSystemDb;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The terminal table as it stood up to pconflogo, six columns; the upgrade is expected to add
// pconfsiempre, pconfidioma, Enviarsp, Suprcargos, agruparcargos and idperfil.
const char* const kOldPconfig
    = "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconfCod INT, pconfPuerto VARCHAR(30), pconfCajon VARCHAR(1), "
      "pconfCajPuerto VARCHAR(1), pconflogo BIT)";

// A message the host must show; only the start of its text is compared, so the rest, such as paths
// or error detail, may vary.
struct Expected {
    ui::Icon icon;
    std::string title;
    std::string textStart;
};

// messages is the exact sequence the host must show, ended is the status start-up stops with
// (nullopt when it goes on), and check, if set, inspects the databases and the launch afterwards.
struct Case {
    const char* name;
    std::function<void(DriveRoot&)> setup;
    std::vector<Expected> messages;
    std::optional<int> ended;
    std::function<void(DriveRoot&, const test::Launch&)> check;
};

const Expected kNoConnection { ui::Icon::Information, "Error de conexión",
    "No existe conexión con las Bases de Datos. Existe un problema en la red. La Aplicación "
    "no podrá continuar." };

// Used where start-up must stop before any configuration work: none of the three configuration
// tables may exist in the system database.
void noConfigurationTables(DriveRoot& d, const test::Launch&)
{
    for (const char* table : { "printer", "pconfig", "bascula" })
        EXPECT_FALSE(d.hasTable(kSystemDb, table)) << table;
}

// A function-local static, built once, so INSTANTIATE_TEST_SUITE_P and every test see the same
// vector and the same index for each case.
const std::vector<Case>& cases()
{
    static const std::vector<Case> all = {
        { "an empty engine table ends before any other database work",
            [](DriveRoot& d) {
                d.standard();
                // An empty con table leaves no engine defined, and that ends start-up before any
                // other database work.
                d.exec(kSystemDb, "DELETE FROM con");
            },
            { { ui::Icon::Information, "Quorvane", "No tiene definido el motor de datos" } }, 1,
            noConfigurationTables },

        { "no drive-letter row 4: the opening stops silently, the catalogue check still runs",
            [](DriveRoot& d) {
                d.standard();
                // Every drive-letter row goes, and the system database is rebuilt with a con table
                // that has no catalogo column and engine '0'.
                d.exec(kDriveDb, "DELETE FROM quorvane");
                std::filesystem::remove(d.path(kSystemDb));
                d.database(kSystemDb,
                    { "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50))",
                        "INSERT INTO con VALUES ('0', '')" });
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch& s) {
                noConfigurationTables(d, s);
                // For engine '0', catalogo is added with an empty value, and neither connection is
                // left open.
                EXPECT_EQ(d.rows(kSystemDb, "SELECT catalogo FROM con"), (Rows { { "" } }));
                EXPECT_FALSE(s.context->cnSistema.isOpen());
                EXPECT_FALSE(s.context->cnDatos.isOpen());
            } },

        { "a missing system database",
            [](DriveRoot& d) {
                d.standard();
                std::filesystem::remove(d.path(kSystemDb));
            },
            { kNoConnection }, 1, {} },

        { "a system database that is not a database",
            [](DriveRoot& d) {
                d.standard();
                d.file(kSystemDb, "Standard Jet DB, or rather not: just text");
            },
            { kNoConnection }, 1, {} },

        { "a missing drive-letter database ends even for a SQL engine",
            [](DriveRoot& d) {
                // A standard installation with different con settings; even so, without the
                // drive-letter database start-up ends with the connection message.
                d.standard("8", "127.0.0.1,1", "QRVN001");
                std::filesystem::remove(d.path(kDriveDb));
            },
            { kNoConnection }, 1, noConfigurationTables },

        { "a missing business database file",
            [](DriveRoot& d) {
                d.standard();
                std::filesystem::remove(d.path(kBusinessDb));
            },
            { kNoConnection }, 1, noConfigurationTables },

        { "a first start creates the three tables and imports the printer file",
            [](DriveRoot& d) {
                d.standard();
                // Trace: "7|Modelo A*0" gives (7, Modelo A, 0); in "12|Serie|Ticket*1" only the
                // first bar ends the code, so the description is "Serie|Ticket"; the blank line is
                // skipped; "3|*2" gives an empty description; the second 7 is kept; and the last
                // line is read without CRLF.
                d.file(kPrinterFile, "7|Modelo A*0\r\n12|Serie|Ticket*1\r\n\r\n3|*2\r\n7|Modelo A bis*0");
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch& s) {
                // All 12 columns in this order: the six of the old layout, then the six added
                // later.
                EXPECT_EQ(d.columns(kSystemDb, "pconfig"),
                    (std::vector<std::string> { "pconfTpv", "pconfCod", "pconfPuerto", "pconfCajon", "pconfCajPuerto",
                        "pconflogo", "pconfsiempre", "pconfidioma", "Enviarsp", "Suprcargos", "agruparcargos",
                        "idperfil" }));
                EXPECT_TRUE(d.rows(kSystemDb, "SELECT * FROM pconfig").empty());
                EXPECT_EQ(d.columns(kSystemDb, "bascula"),
                    (std::vector<std::string> { "BasCod", "BasCom", "BasVel", "BasBd", "BasPar", "BasStop" }));
                EXPECT_EQ(d.rows(kSystemDb, "SELECT prnCod, prnDes, prnTipo FROM printer ORDER BY rowid"),
                    (Rows { { "7", "Modelo A", "0" }, { "12", "Serie|Ticket", "1" }, { "3", "", "2" },
                        { "7", "Modelo A bis", "0" } }));
                // Codes are stored as integers, not as the text read from the file.
                EXPECT_EQ(d.rows(kSystemDb, "SELECT typeof(prnCod) FROM printer LIMIT 1"), (Rows { { "integer" } }));
                EXPECT_FALSE(s.report.changes.empty());
            } },

        { "a second start changes nothing and does not read the printer file",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "1|Uno*0\r\n");
                // A first launch inside setup creates the tables and imports "1|Uno*0"; the
                // printer file is then replaced by a line that would fail, and the schema is saved
                // so the measured second launch can be compared with it.
                const test::Launch first;
                ASSERT_FALSE(first.ended);
                d.file(kPrinterFile, "this line would fail the import\r\n");
                d.file("C:\\schema.before", d.schema(kSystemDb));
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch& s) {
                // The schema is unchanged and the single imported row remains, so the bad printer
                // file was never read.
                EXPECT_EQ(d.schema(kSystemDb), test::bytesOf(d.path("C:\\schema.before")));
                EXPECT_EQ(d.rows(kSystemDb, "SELECT prnCod, prnDes FROM printer"), (Rows { { "1", "Uno" } }));
                EXPECT_TRUE(s.report.changes.empty());
            } },

        { "an existing printer table without code 1 is not imported again",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "1|Uno*0\r\n");
                // The printer table exists but is empty: its existence, not its content, decides
                // that no import happens.
                d.exec(kSystemDb, "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), prnTipo VARCHAR(1))");
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch&) {
                EXPECT_TRUE(d.rows(kSystemDb, "SELECT * FROM printer").empty());
                EXPECT_TRUE(d.hasTable(kSystemDb, "pconfig"));
            } },

        { "each configuration table gets an index on its code: with the table, or added to an old one",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "1|Uno*0\r\n");
                // The old pconfig has no index; bascula arrives with a unique index of its own
                // whose first column is its code, written in another case.
                d.exec(kSystemDb, kOldPconfig);
                // A table with an index of its own that starts with its code.
                d.exec(kSystemDb,
                    "CREATE TABLE bascula (BasCod INT, BasCom INT, BasVel INT, BasBd INT, "
                    "BasPar VARCHAR(1), BasStop INT)");
                d.exec(kSystemDb, "CREATE UNIQUE INDEX mine ON bascula (BASCOD, BasCom)");
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch& s) {
                // Exactly three indexes: bascula keeps only its own because its first column
                // already counts as the code, and the two others are named table_column.
                EXPECT_EQ(d.rows(kSystemDb,
                              "SELECT tbl_name, name, sql FROM sqlite_master WHERE type = 'index' ORDER BY name"),
                    (Rows { { "bascula", "mine", "CREATE UNIQUE INDEX mine ON bascula (BASCOD, BasCom)" },
                        { "pconfig", "pconfig_pconfTpv", "CREATE INDEX pconfig_pconfTpv ON pconfig (pconfTpv)" },
                        { "printer", "printer_prnCod", "CREATE INDEX printer_prnCod ON printer (prnCod)" } }));
                for (const char* change :
                    { "Añadido a printer el índice sobre prnCod", "Añadido a pconfig el índice sobre pconfTpv" })
                    EXPECT_NE(
                        std::find(s.report.changes.begin(), s.report.changes.end(), change), s.report.changes.end())
                        << change;
                // A lookup by code goes straight to the row.
                for (const char* lookup : { "SELECT * FROM printer WHERE prnCod = 1",
                         "SELECT * FROM pconfig WHERE pconfTPV = '1'", "SELECT * FROM bascula WHERE BasCod=1" }) {
                    // EXPLAIN QUERY PLAN gives one row per step; the last column of the single row
                    // must name an index, and the mixed-case pconfTPV still matches the column.
                    const auto plan = d.rows(kSystemDb, std::string("EXPLAIN QUERY PLAN ") + lookup);
                    ASSERT_EQ(plan.size(), 1u) << lookup;
                    EXPECT_NE(plan[0].back().find("USING INDEX"), std::string::npos)
                        << lookup << ": " << plan[0].back();
                }
            } },

        { "an old terminal table up to pconflogo gets the values of every later column",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "");
                d.exec(kSystemDb, kOldPconfig);
                // Two terminals with pconflogo at -1 and at 0 respectively; the check below shows
                // that their existing values stay.
                d.exec(kSystemDb,
                    "INSERT INTO pconfig VALUES ('1', 4, 'COM1', '0', '1', -1), ('2', 5, 'LPT1', '2', '3', 0)");
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch&) {
                // Both rows keep their first six values and receive the same later values:
                // pconfsiempre 0, pconfidioma 0, Enviarsp -1, Suprcargos 0, agruparcargos -1,
                // idperfil 0.
                EXPECT_EQ(d.rows(kSystemDb,
                              "SELECT pconfTpv, pconflogo, pconfsiempre, pconfidioma, Enviarsp, Suprcargos, "
                              "agruparcargos, idperfil FROM pconfig ORDER BY pconfTpv"),
                    (Rows {
                        { "1", "-1", "0", "0", "-1", "0", "-1", "0" }, { "2", "0", "0", "0", "-1", "0", "-1", "0" } }));
            } },

        { "a terminal table with EnviarSp but no agruparcargos gets only the later columns",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "");
                // The table already runs up to Suprcargos, so only agruparcargos and idperfil are
                // missing.
                d.exec(kSystemDb,
                    "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconfCod INT, pconfPuerto VARCHAR(30), pconfCajon "
                    "VARCHAR(1), pconfCajPuerto VARCHAR(1), pconflogo BIT, pconfsiempre BIT, pconfidioma VARCHAR(1), "
                    "Enviarsp BIT, Suprcargos BIT)");
                d.exec(kSystemDb, "INSERT INTO pconfig VALUES ('3', 1, 'COM2', '1', '1', 0, -1, '2', 0, -1)");
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch&) {
                // The four existing later values (-1, '2', 0, -1) are kept; only agruparcargos -1
                // and idperfil 0 are added.
                EXPECT_EQ(d.rows(kSystemDb,
                              "SELECT pconfsiempre, pconfidioma, Enviarsp, Suprcargos, agruparcargos, "
                              "idperfil FROM pconfig"),
                    (Rows { { "-1", "2", "0", "-1", "-1", "0" } }));
            } },

        { "a SQL engine whose engine table lacks catalogo: column added, message, end",
            [](DriveRoot& d) {
                d.standard();
                std::filesystem::remove(d.path(kSystemDb));
                // Two identical rows with engine '2' and no catalogo column.
                d.database(kSystemDb,
                    { "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50))",
                        "INSERT INTO con VALUES ('2', 'CAJA')", "INSERT INTO con VALUES ('2', 'CAJA')" });
            },
            { { ui::Icon::Information, "Actualización quorvane Tpv",
                "La aplicación se ha actualizado. Al pulsar el boton Aceptar saldrá de la aplicación y cuando vuelva a "
                "entrar los cambios ya estaran realizados y podrá seguir trabajando." } },
            1,
            [](DriveRoot& d, const test::Launch& s) {
                // Both rows receive QRVN001, the upgrade message ends start-up with status 1, and
                // nothing further is configured.
                EXPECT_EQ(d.rows(kSystemDb, "SELECT catalogo FROM con"), (Rows { { "QRVN001" }, { "QRVN001" } }));
                EXPECT_FALSE(s.context->cnMotor.isOpen());
                noConfigurationTables(d, s);
            } },

        { "a Jet engine whose engine table lacks catalogo: column added empty, no message",
            [](DriveRoot& d) {
                d.standard();
                std::filesystem::remove(d.path(kSystemDb));
                d.database(kSystemDb,
                    { "CREATE TABLE con (ConTipo VARCHAR(1), ConServer VARCHAR(50))",
                        "INSERT INTO con VALUES ('0', 'CAJA')" });
                d.file(kPrinterFile, "");
            },
            {}, std::nullopt,
            [](DriveRoot& d, const test::Launch&) {
                // For engine '0' catalogo stays empty, no message is shown, and start-up goes on
                // to the configuration tables.
                EXPECT_EQ(d.rows(kSystemDb, "SELECT catalogo FROM con"), (Rows { { "" } }));
                EXPECT_TRUE(d.hasTable(kSystemDb, "bascula"));
            } },

        { "a missing printer file: the table is created empty and start-up goes on", [](DriveRoot& d) { d.standard(); },
            { { ui::Icon::Information, "Importación de impresoras",
                "No se encuentra el archivo de impresoras c:\\quorvane\\tpv\\p.inf (" } },
            std::nullopt,
            [](DriveRoot& d, const test::Launch&) {
                EXPECT_TRUE(d.rows(kSystemDb, "SELECT * FROM printer").empty());
                EXPECT_TRUE(d.hasTable(kSystemDb, "pconfig"));
            } },

        { "a bad printer file: nothing imported, no table left, end; the corrected file imports next time",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "1|Uno*0\r\n2 Dos*0\r\n3|Tres*0\r\n");
            },
            { { ui::Icon::Critical, "Importación de impresoras",
                "El archivo de impresoras c:\\quorvane\\tpv\\p.inf (" } },
            1,
            [](DriveRoot& d, const test::Launch& s) {
                // The critical message names the line and what is missing in it.
                EXPECT_NE(s.host.messages.at(0).text.find("en la línea 2: falta la barra"), std::string::npos)
                    << s.host.messages.at(0).text;
                noConfigurationTables(d, s);
                d.file(kPrinterFile, "1|Uno*0\r\n2|Dos*0\r\n3|Tres*0\r\n");
                // A new launch after the correction imports all three lines, because no printer
                // table was left to block it.
                const test::Launch next;
                EXPECT_FALSE(next.ended);
                EXPECT_EQ(d.rows(kSystemDb, "SELECT count(*) FROM printer"), (Rows { { "3" } }));
            } },

        { "an upgrade statement that fails ends with the error's number; its step leaves nothing, earlier steps stay",
            [](DriveRoot& d) {
                d.standard();
                d.file(kPrinterFile, "");
                d.exec(kSystemDb, kOldPconfig);
                // pconfidioma already exists, so the upgrade's own ADD for it fails with a
                // duplicate column and its error number is shown.
                d.exec(kSystemDb, "ALTER TABLE pconfig ADD COLUMN pconfidioma VARCHAR(1)");
            },
            { { ui::Icon::Critical, "Configurador TPV", "Error -2147217900: duplicate column name: pconfidioma" } }, 1,
            [](DriveRoot& d, const test::Launch& s) {
                // pconfsiempre was added and then taken back with the step.
                EXPECT_EQ(d.columns(kSystemDb, "pconfig"),
                    (std::vector<std::string> { "pconfTpv", "pconfCod", "pconfPuerto", "pconfCajon", "pconfCajPuerto",
                        "pconflogo", "pconfidioma" }));
                // printer, created in an earlier step, stays; bascula, which comes after the
                // failing step, is never created; and no reported change names pconfig.
                EXPECT_TRUE(d.hasTable(kSystemDb, "printer"));
                EXPECT_FALSE(d.hasTable(kSystemDb, "bascula"));
                EXPECT_EQ(s.report.changes.at(0), "Creada la tabla printer");
                for (const auto& change : s.report.changes)
                    EXPECT_EQ(change.find("pconfig"), std::string::npos) << change;
            } },
    };
    return all;
}

class StartupCases : public ::testing::TestWithParam<std::size_t> { };

} // namespace

TEST_P(StartupCases, EndsAsExpected)
{
    // GetParam is an index into cases(), taken from the Range below.
    const Case& c = cases()[GetParam()];
    SCOPED_TRACE(c.name);
    // A new drive root for each case, so cases share no files.
    DriveRoot drives;
    c.setup(drives);
    // Start-up runs when the Launch is built, after setup, and the Launch keeps the host's
    // messages, the end status, the report and the context for the checks.
    const test::Launch start;
    // ASSERT rather than EXPECT, so the loop below never indexes past the messages that were
    // actually shown.
    ASSERT_EQ(start.host.messages.size(), c.messages.size());
    for (std::size_t i = 0; i < c.messages.size(); ++i) {
        EXPECT_EQ(start.host.messages[i].icon, c.messages[i].icon);
        EXPECT_EQ(start.host.messages[i].title, c.messages[i].title);
        // substr is clamped to the text's length, so a text shorter than the expected start fails
        // the comparison instead of throwing.
        EXPECT_EQ(start.host.messages[i].text.substr(0, c.messages[i].textStart.size()), c.messages[i].textStart)
            << start.host.messages[i].text;
    }
    EXPECT_EQ(start.ended, c.ended);
    if (c.check)
        c.check(drives, start);
}

// One test instance per case, numbered 0 to size - 1.
INSTANTIATE_TEST_SUITE_P(Installations, StartupCases, ::testing::Range<std::size_t>(0, cases().size()));
