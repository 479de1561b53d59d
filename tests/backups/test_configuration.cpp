// The configuration carried in a file and the backups, from the command
// line: an export imported into a new installation exports the same bytes
// again; a bad document is refused with where and why, and nothing is
// written; only a run that writes makes a backup; a damaged backup, or a
// database that is not a system database, is refused with its reason.
#include "backups/Shop.h"
#include "support/Cli.h"
#include "support/Files.h"

#include <fstream>
#include <functional>
#include <nlohmann/json.hpp>

using namespace tpv;
using test::bytesOf;
using test::has;
using test::Outcome;
using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;

namespace {

// The stream is a temporary, so it is flushed and closed at the end of this statement and the file
// is complete before the next run reads it; binary mode keeps the bytes exactly as given, with no
// newline translation.
void write(const fs::path& file, const std::string& bytes)
{
    std::ofstream(file, std::ios::binary) << bytes;
}

class Copies : public test::Cli {
protected:
    /// The demo, started once, with the shop's terminals and scale.
    void shop()
    {
        // Set before --init so the demo installation is created under this root and not under one
        // left by an earlier call.
        root = top / "shop";
        // An ASSERT in a void helper returns only from shop(), not from the test, so a failed
        // start-up here still lets the calling test carry on and fail further along.
        ASSERT_EQ(tpvconf("--init --demo").status, 0);
        ASSERT_EQ(tpvconf("--check").status, 0);
        test::addShopRows(root);
    }

    /// Runs the program on a drive root of its own.
    Outcome on(const fs::path& driveRoot, const std::string& arguments)
    {
        // Saves root so that later tpvconf calls in the same test run on the shop again. Without
        // restoring it, every command after on() would act on the fresh installation.
        const fs::path kept = root;
        root = driveRoot;
        Outcome run = tpvconf(arguments);
        root = kept;
        return run;
    }

    std::string exported(const std::string& options = {})
    {
        const fs::path file = top / "exported.json";
        // The path is quoted so that a path with spaces stays one argument. An empty options
        // string only leaves a trailing space.
        const Outcome run = tpvconf("--export '" + file.string() + "' " + options);
        // EXPECT and not ASSERT, because gtest's ASSERT cannot return from a function that returns
        // a value. On failure the bytes read are whatever the file last held.
        EXPECT_EQ(run.status, 0) << run.output;
        return bytesOf(file);
    }

    // A snapshot of the whole file. Comparing one taken before a run with one taken after proves
    // the run wrote nothing to the system database.
    std::string systemBytes() const { return bytesOf(test::systemDatabase(root)); }
};

} // namespace

TEST_F(Copies, AnExportImportedIntoANewInstallationListsEveryRowAsAddedAndExportsTheSameBytes)
{
    shop();
    struct Case {
        const char* options;
        const char* printers; // what the dry run says of them
    } cases[] = { { "", "Impresoras (printer): añadidas 5 (1, 4, 5, 13, 21); cambiadas 0; quitadas 0." },
        { "--with-catalogue", "Impresoras (printer): añadidas 36 (1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11" } };
    // Numbers the carried file and the fresh installation for each case, so the second case
    // imports into an empty installation and not one that already holds the first case's rows.
    int n = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.options);
        const std::string document = exported(c.options);
        ASSERT_TRUE(has(document, "\"format\": \"tpvconf-configuracion\"")) << document;
        const fs::path file = top / ("carried-" + std::to_string(n) + ".json");
        write(file, document);
        const fs::path fresh = top / ("fresh-" + std::to_string(n++));
        // Started without --demo, so the dry run below must report every exported row as added and
        // none as changed.
        ASSERT_EQ(on(fresh, "--init").status, 0);

        Outcome run = on(fresh, "--import '" + file.string() + "' --dry-run");
        ASSERT_EQ(run.status, 0) << run.output;
        for (const std::string& line : { std::string(c.printers), std::string("Motor de datos (con): sin cambios."),
                 std::string("Terminales (pconfig): añadidos 5 (1, 2, 3, 5, 7); cambiados 0; quitados 0."),
                 std::string("Básculas (bascula): añadidas 1 (1); cambiadas 0; quitadas 0."),
                 std::string("No se ha cambiado nada (--dry-run).") })
            EXPECT_TRUE(has(run.output, line)) << line << "\n" << run.output;
        // The dry run printed the changes but left the terminal table of the fresh installation
        // empty.
        EXPECT_TRUE(test::rowsOf(test::systemDatabase(fresh), "SELECT * FROM pconfig").empty());

        run = on(fresh, "--import '" + file.string() + "'");
        ASSERT_EQ(run.status, 0) << run.output;
        EXPECT_TRUE(has(run.output, "Importada la configuración")) << run.output;
        // The same file is reused by both cases, and each export overwrites it before it is read.
        const fs::path again = top / "again.json";
        run = on(fresh, "--export '" + again.string() + "' " + c.options);
        ASSERT_EQ(run.status, 0) << run.output;
        // The round trip must be byte-identical, not just equal as JSON.
        EXPECT_EQ(bytesOf(again), document);
    }
}

TEST_F(Copies, ABadDocumentIsRefusedWithWhereAndWhyAndNothingIsWritten)
{
    shop();
    const Json good = Json::parse(exported());
    // Each case copies the unedited document, so no edit leaks into the next case. dump(2) indents
    // like the exported file.
    const auto edited = [&good](const std::function<void(Json&)>& edit) {
        Json document = good;
        edit(document);
        return document.dump(2);
    };
    // 100u << 20 is 104857600 spaces added to the document, far past the 16777216-byte limit the
    // message names.
    const std::string huge = good.dump(2) + std::string(100u << 20, ' ');
    struct Case {
        const char* name;
        std::string document;
        std::string said; // the pointer and the reason, as printed
    } cases[] = {
        { "another format", edited([](Json& d) { d["format"] = "otra-cosa"; }),
            "/format: no es una configuración de tpvconf" },
        { "a newer version", edited([](Json& d) { d["version"] = 2; }),
            "/version: el documento es de la versión 2 del formato, posterior a esta aplicación" },
        { "terminal code 10", edited([](Json& d) { d["terminales"][1]["pconfTpv"] = "10"; }),
            "/terminales/1/pconfTpv: rango válido para el código de TPV: \"1\" a \"9\"" },
        { "a terminal's printer code of three characters",
            edited([](Json& d) { d["terminales"][0]["pconfCod"] = 150; }),
            "/terminales/0/pconfCod: un código de impresora se escribe con dos caracteres como mucho (de -9 a 99): "
            "150" },
        { "port COM10", edited([](Json& d) { d["terminales"][2]["pconfPuerto"] = "COM10"; }),
            "/terminales/2/pconfPuerto: " },
        { "a description of 256 characters",
            edited([](Json& d) { d["impresoras"][0]["prnDes"] = std::string(256, 'x'); }),
            "/impresoras/0/prnDes: tiene 256 caracteres y caben 255" },
        { "a server name of 51 characters", edited([](Json& d) { d["motor"]["ConServer"] = std::string(51, 's'); }),
            "/motor/ConServer: tiene 51 caracteres y caben 50" },
        { "a missing key", edited([](Json& d) { d["terminales"][0].erase("pconfCajon"); }),
            "/terminales/0/pconfCajon: falta" },
        { "a terminal twice", edited([](Json& d) { d["terminales"].push_back(d["terminales"][0]); }),
            "/terminales/5/pconfTpv: el código 1 ya está en /terminales/0" },
        { "not UTF-8",
            [&] {
                std::string bytes = good.dump(2);
                // Relies on the export containing "Epson": if it did not, find would return npos
                // and replace would throw. A lone 0xF3 is a UTF-8 lead byte for a four-byte
                // sequence, and the following 'n' is not a continuation byte, so the bytes are
                // invalid UTF-8.
                bytes.replace(bytes.find("Epson"), 5, "Eps\xF3n");
                return bytes;
            }(),
            "el documento no es texto UTF-8 válido" },
        { "100 MB", huge, "el documento ocupa " + std::to_string(huge.size()) + " bytes y se aceptan hasta 16777216" },
    };
    // Taken once; every refused case must leave exactly these bytes.
    const std::string before = systemBytes();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = top / "bad.json";
        write(file, c.document);
        const Outcome run = tpvconf("--import '" + file.string() + "'");
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(has(run.output, "no se ha cambiado nada")) << run.output;
        EXPECT_TRUE(has(run.output, c.said)) << run.output;
        EXPECT_EQ(systemBytes(), before);
        // A refused import makes no backup at all, not even one that is later discarded.
        EXPECT_EQ(test::backupCount(root), 0);
    }
    // The port's reason is the terminal screen's own.
    const auto port = std::find_if(
        std::begin(cases), std::end(cases), [](const Case& c) { return std::string(c.name) == "port COM10"; });
    // The port case's expected text stops at the pointer, so the terminal screen's reason is
    // checked only for naming the refused value. This relies on find_if finding that case.
    write(top / "bad.json", port->document);
    EXPECT_TRUE(has(tpvconf("--import '" + (top / "bad.json").string() + "'").output, "COM10"));
}

TEST_F(Copies, TheCatalogueKeepsCodesThePrinterFileBroughtThatNoScreenCouldType)
{
    // A catalogue imported from a printer file may hold printer 150; its
    // export must import again.
    shop();
    // With the catalogue, every other printer is already exported, so importing adds only the row
    // pushed below.
    Json document = Json::parse(exported("--with-catalogue"));
    document["impresoras"].push_back(
        { { "prnCod", 150 }, { "prnDes", "Impresora de la lista del proveedor" }, { "prnTipo", "2" } });
    const fs::path file = top / "catalogue.json";
    write(file, document.dump(2));
    const Outcome run = tpvconf("--import '" + file.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "añadidas 1 (150)")) << run.output;
    EXPECT_EQ(test::rowsOf(test::systemDatabase(root), "SELECT prnDes FROM printer WHERE prnCod = 150"),
        (std::vector<std::vector<std::string>> { { "Impresora de la lista del proveedor" } }));
}

TEST_F(Copies, OnlyARunThatWritesMakesABackupOfTheDatabaseAsItWasBefore)
{
    shop();
    const fs::path same = top / "same.json";
    write(same, exported());
    const fs::path copy = top / "copy.MDB";
    fs::copy_file(test::systemDatabase(root), copy);
    const std::string before = systemBytes();
    // Each of these commands either only reads or finds nothing to change: importing the shop's
    // own export and dry-running a restore of an identical copy. So none of them may write or back
    // up.
    for (const std::string& reading : { std::string("--backups"), "--export '" + (top / "x.json").string() + "'",
             "--import '" + same.string() + "' --dry-run", "--import '" + same.string() + "'",
             "--restore '" + copy.string() + "' --dry-run", std::string("--check") }) {
        SCOPED_TRACE(reading);
        const Outcome run = tpvconf(reading);
        EXPECT_EQ(run.status, 0) << run.output;
        EXPECT_EQ(test::backupCount(root), 0);
        EXPECT_EQ(systemBytes(), before);
    }
    EXPECT_TRUE(has(tpvconf("--backups").output, "No hay copias de seguridad"));

    // Without the scale: the import writes, after a copy with the scale.
    Json changed = Json::parse(bytesOf(same));
    // Emptying the scales removes the demo's one scale, so this import has a change to write.
    changed["basculas"] = Json::array();
    write(top / "changed.json", changed.dump(2));
    Outcome run = tpvconf("--import '" + (top / "changed.json").string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    ASSERT_EQ(test::backupCount(root), 1);
    EXPECT_TRUE(test::rowsOf(test::systemDatabase(root), "SELECT * FROM bascula").empty());
    // The first entry in the folder is the backup, since the count above is exactly 1.
    const fs::path backup = fs::directory_iterator(test::backupFolder(root))->path();
    // The backup holds scale 1, so it was taken before the import removed it.
    EXPECT_EQ(test::rowsOf(backup, "SELECT BasCod FROM bascula"), (std::vector<std::vector<std::string>> { { "1" } }));
    EXPECT_EQ(test::integrity(backup), "ok");

    // Listed with what it holds; restored, after a copy of the database as
    // it is, the scale is back.
    run = tpvconf("--backups");
    EXPECT_TRUE(has(run.output, "36 impresoras, 5 terminales, 1 báscula")) << run.output;
    EXPECT_TRUE(has(run.output, backup.filename().string())) << run.output;
    // The restore backs up the database as it is, which brings the count to 2.
    run = tpvconf("--restore '" + backup.string() + "'");
    ASSERT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Básculas (bascula): añadidas 1 (1)")) << run.output;
    EXPECT_EQ(test::backupCount(root), 2);
    // After the restore, the export is again the one taken before the scale was removed.
    EXPECT_EQ(exported(), bytesOf(same));
}

TEST_F(Copies, ADamagedBackupOrOneThatIsNotASystemDatabaseIsRefusedWithItsReason)
{
    shop();
    const std::string whole = systemBytes();
    ASSERT_GT(whole.size(), 4u * 4096u);
    // A bit of the index on the printer codes flipped: the rows still
    // read, only the check finds it.
    const auto index = test::rowsOf(test::systemDatabase(root),
        "SELECT rootpage, (SELECT page_size FROM pragma_page_size) FROM sqlite_master WHERE name = 'printer_prnCod'");
    // Exactly one index has that name in the schema.
    ASSERT_EQ(index.size(), 1u);
    std::string flipped = whole;
    // SQLite numbers pages from 1, so rootpage times page_size minus 1 is the last byte of the
    // index's root page. For example, root page 3 with 4096-byte pages gives byte 12287.
    flipped[std::stoul(index[0][0]) * std::stoul(index[0][1]) - 1] ^= 1;
    struct Case {
        const char* name;
        std::string bytes;
        const char* reason;
    } cases[] = {
        { "cut short", whole.substr(0, whole.size() / 2), "La base de datos está dañada" },
        { "a bit flipped", flipped, "la copia está dañada: row 1 missing from index printer_prnCod" },
        { "not a database", "printer 4: Epson TM-T88IV\n", "el archivo no es una base de datos" },
        { "empty", "", "el archivo no es una base de datos" },
        { "the drive database", bytesOf(root / "c/quorvane.MDB"), "no es una base de datos del sistema" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path file = top / "QRVNSYS-copia.MDB";
        write(file, c.bytes);
        // Refused the same way with and without --dry-run. Neither attempt may touch the database
        // or make a backup.
        for (const char* dry : { " --dry-run", "" }) {
            const Outcome run = tpvconf("--restore '" + file.string() + "'" + dry);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_TRUE(has(run.output, "No se puede reponer la copia '" + file.string() + "': ")) << run.output;
            EXPECT_TRUE(has(run.output, c.reason)) << run.output;
            EXPECT_EQ(systemBytes(), whole);
            EXPECT_EQ(test::backupCount(root), 0);
        }
    }
}

TEST_F(Copies, ACommandLineThatMixesThemUpIsRefusedBeforeAnythingIsOpened)
{
    shop();
    const std::string before = systemBytes();
    struct Case {
        const char* arguments;
        const char* said;
    } cases[] = {
        { "--dry-run", "--dry-run solo se usa con --restore o --import" },
        { "--export a.json --dry-run", "--dry-run solo se usa con --restore o --import" },
        { "--with-catalogue", "--with-catalogue solo se usa con --export" },
        { "--import a.json --with-catalogue", "--with-catalogue solo se usa con --export" },
        { "--import a.json --export b.json", "--export y --import no se pueden usar a la vez" },
        { "--backups --check", "--check y --backups no se pueden usar a la vez" },
        { "--restore=", "--restore necesita el nombre de un fichero" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.arguments);
        const Outcome run = tpvconf(c.arguments);
        // Status 2 is kept apart from the 1 given to a refused document or backup. The named files
        // do not exist, which shows the arguments are rejected before any file is opened.
        EXPECT_EQ(run.status, 2) << run.output;
        EXPECT_TRUE(has(run.output, std::string("tpvconf: ") + c.said)) << run.output;
        EXPECT_EQ(systemBytes(), before);
        EXPECT_EQ(test::backupCount(root), 0);
    }
}
