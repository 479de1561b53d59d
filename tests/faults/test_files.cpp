// The files of an installation failing before or during start-up: a system
// database that is garbage or cut short, a printer file with a bad line
// among thousands, a disk that fills up during the import, the program
// killed while it imports. Each time the program says so in its own words,
// and the next start finds every database whole.
#include "faults/Faults.h"
#include "support/DriveRoot.h"
#include "support/Files.h"
#include "support/Launch.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <gtest/gtest.h>
#include <map>
#include <optional>
#include <random>
#include <sqlite3.h>
#include <string>
#include <thread>
#include <vector>

using namespace tpv;
namespace fs = std::filesystem;
using Rows = std::vector<std::vector<std::string>>;

namespace {

// The exit status of a finished program and its output, with a newline after each line.
struct Ran {
    int status;
    std::string output;
};

std::vector<std::string> command(const test::DriveRoot& d, const std::vector<std::string>& arguments)
{
    // TPVCONF_BINARY names the program under test; without it, the bare name tpvconf is used.
    const char* binary = std::getenv("TPVCONF_BINARY");
    std::vector<std::string> argv { binary ? binary : "tpvconf", "--drive-root", d.root().string() };
    argv.insert(argv.end(), arguments.begin(), arguments.end());
    return argv;
}

/// The program itself on the drive root, run to its end.
Ran tpvconf(const test::DriveRoot& d, const std::vector<std::string>& arguments,
    std::optional<rlim_t> fileSizeLimit = std::nullopt)
{
    test::Child child(command(d, arguments), {}, fileSizeLimit);
    std::string output;
    for (const auto& line : child.lines())
        output += line + "\n";
    return { child.wait(), output };
}

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

void write(const fs::path& file, const std::string& bytes)
{
    // Truncates the file, so shorter content replaces it whole instead of overwriting only its
    // start.
    std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

/// Printers 1 to count, one a line.
std::vector<std::string> printerLines(int count)
{
    std::vector<std::string> lines;
    for (int i = 1; i <= count; ++i)
        lines.push_back(std::to_string(i) + "|Impresora " + std::to_string(i) + "*" + std::to_string(i % 3));
    return lines;
}

std::string joined(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

/// A demo installation laid out by the program itself, whose printer
/// table is still to be made.
class Installation : public ::testing::Test {
protected:
    // Each test starts from a freshly initialised demo installation; a failed init stops the test.
    void SetUp() override { ASSERT_EQ(tpvconf(drives, { "--init", "--demo" }).status, 0); }

    fs::path systemDb() const { return drives.path(test::kSystemDb); }
    fs::path journal() const { return systemDb().string() + "-journal"; }
    std::string count(const char* table) const
    {
        return drives.rows(test::kSystemDb, std::string("SELECT count(*) FROM ") + table).at(0).at(0);
    }
    /// Every database of the installation passes SQLite's own check.
    void expectWhole() const
    {
        // Checks the extra wdb.mdb database by its drive path, alongside the three standard ones.
        for (const char* db : { test::kSystemDb, test::kDriveDb, test::kBusinessDb, "C:\\quorvane\\tpv\\wdb.mdb" })
            EXPECT_EQ(test::integrity(drives.path(db)), "ok") << db;
    }

    test::DriveRoot drives;
};

const char* const kNoConnectionText
    = "No existe conexión con las Bases de Datos. Existe un problema en la red. La Aplicación no podrá continuar.";
const char* const kNoConnection = "Error de conexión: No existe conexión con las Bases de Datos.";

} // namespace

TEST_F(Installation, ASystemDatabaseThatIsGarbageOrCutShortEndsWithTheConnectionMessageAndIsLeftAsItWas)
{
    // The first --check creates the tables, so that pconfig exists for the insert below.
    ASSERT_EQ(tpvconf(drives, { "--check" }).status, 0);
    drives.exec(test::kSystemDb, "INSERT INTO pconfig (pconfTpv, pconfCod, pconfPuerto) VALUES ('1', 1, 'COM1')");
    const std::string terminals = count("pconfig");
    const std::string whole = test::bytesOf(systemDb());
    // Reads the big-endian 16-bit value at offsets 16 and 17, where the SQLite file format keeps
    // the page size; bytes 0x10 0x00 give 4096.
    const std::size_t page = (static_cast<unsigned char>(whole[16]) << 8) | static_cast<unsigned char>(whole[17]);
    // With at least four pages, every case below that takes a page prefix or drops part of a page
    // stays inside the file.
    ASSERT_GE(whole.size(), 4 * page);
    std::mt19937 random(test::faultSeed());
    // Each byte is the low 8 bits of one mt19937 draw, so the whole run repeats under the same
    // seed.
    const auto garbage = [&random](std::size_t n) {
        std::string bytes(n, '\0');
        for (char& c : bytes)
            c = static_cast<char>(random());
        return bytes;
    };
    const struct {
        const char* name;
        std::function<std::string()> make;
    } cases[] = {
        { "random bytes of the same size", [&] { return garbage(whole.size()); } },
        { "its first 16 bytes, then random", [&] { return whole.substr(0, 16) + garbage(whole.size() - 16); } },
        { "its first 100 bytes, then random", [&] { return whole.substr(0, 100) + garbage(whole.size() - 100); } },
        { "its first page, then random", [&] { return whole.substr(0, page) + garbage(whole.size() - page); } },
        { "its first page, then zeros",
            [&] { return whole.substr(0, page) + std::string(whole.size() - page, '\0'); } },
        { "cut to 100 bytes", [&] { return whole.substr(0, 100); } },
        { "cut to its first page", [&] { return whole.substr(0, page); } },
        { "cut in the middle of a page", [&] { return whole.substr(0, whole.size() - page / 2); } },
        { "one page short", [&] { return whole.substr(0, whole.size() - page); } },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        write(systemDb(), c.make());
        // The file listing taken before the run lets the test check that neither start changed,
        // added or removed anything under the root.
        const auto before = test::filesUnder(drives.root());

        const Ran run = tpvconf(drives, { "--check" });
        EXPECT_EQ(run.status, 1) << run.output;
        EXPECT_TRUE(has(run.output, kNoConnection)) << run.output;
        EXPECT_TRUE(has(run.output, "QRVNSYS.MDB")) << run.output;
        EXPECT_TRUE(has(run.output, "La aplicación terminaría.")) << run.output;
        EXPECT_TRUE(test::filesUnder(drives.root()) == before);

        // The window's start says the same in its box and ends.
        const test::Launch start;
        EXPECT_EQ(start.ended, 1);
        ASSERT_EQ(start.host.messages.size(), 1u);
        EXPECT_EQ(start.host.messages[0].title, "Error de conexión");
        EXPECT_EQ(start.host.messages[0].text, kNoConnectionText);
        EXPECT_TRUE(test::filesUnder(drives.root()) == before);
    }
    // Puts the original bytes back; the untouched database must still open and keep the inserted
    // row.
    write(systemDb(), whole);
    EXPECT_EQ(tpvconf(drives, { "--check" }).status, 0);
    EXPECT_EQ(count("pconfig"), terminals);
}

TEST(PrinterFileImport, ABadLineAmongTenThousandImportsNoneAndTheCorrectedFileImportsThemAll)
{
    test::DriveRoot drives;
    drives.standard();
    std::mt19937 random(test::faultSeed());
    const std::vector<std::string> good = printerLines(10000);
    const struct {
        std::string line;
        std::string says;
    } cases[] = {
        { "+-5|Dos signos*0", "el código \"+-5\" no es un número entero válido" },
        { "99999999999|Código que no cabe*1", "el código \"99999999999\" no es un número entero válido" },
        { "Sin barra ni tipo", "falta la barra \"|\" que separa el código de la descripción" },
        { "12|Sin tipo", "falta el asterisco \"*\" que separa la descripción del tipo" },
        { "13|Tipo largo*01", "el tipo \"01\" debe ser un solo carácter" },
        { "14|" + std::string(300, 'x') + "*0", "la descripción tiene 300 caracteres y el máximo es 255" },
        { "15|" + std::string(5000, 'x') + "*0", "tiene más de 4096 bytes" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.says);
        const int line = std::uniform_int_distribution<int>(2000, 8000)(random);
        std::vector<std::string> lines = good;
        lines.insert(lines.begin() + (line - 1), c.line);
        drives.file(test::kPrinterFile, joined(lines));

        const test::Launch start;
        EXPECT_EQ(start.ended, 1);
        ASSERT_EQ(start.host.messages.size(), 1u);
        const auto& message = start.host.messages[0];
        EXPECT_EQ(message.icon, ui::Icon::Critical);
        EXPECT_EQ(message.title, "Importación de impresoras");
        EXPECT_TRUE(has(message.text, c.says)) << message.text;
        EXPECT_TRUE(has(message.text, "línea " + std::to_string(line))) << message.text;
        EXPECT_TRUE(has(message.text, "No se ha importado ninguna impresora")) << message.text;
        // No catalogue at all, rather than the lines before the bad one;
        // start-up stopped there.
        for (const char* table : { "printer", "pconfig", "bascula" })
            EXPECT_FALSE(drives.hasTable(test::kSystemDb, table)) << table;
    }

    drives.file(test::kPrinterFile, joined(good));
    const test::Launch start;
    EXPECT_FALSE(start.ended);
    EXPECT_TRUE(start.host.messages.empty());
    // Each sum counts the rows where its comparison holds, so 10000 in every column means that
    // every code, description and type follows the pattern.
    EXPECT_EQ(drives.rows(test::kSystemDb,
                  "SELECT count(*), min(prnCod), max(prnCod), sum(prnDes = 'Impresora ' || prnCod), "
                  "sum(prnTipo = prnCod % 3) FROM printer"),
        (Rows { { "10000", "1", "10000", "10000", "10000" } }));
}

TEST_F(Installation, AFullDiskDuringTheImportSaysSoAndLeavesNoCatalogue)
{
    // Every table but the printer table made already: the import is all
    // that the start writes.
    drives.file(test::kPrinterFile, "");
    ASSERT_EQ(tpvconf(drives, { "--check" }).status, 0);
    drives.exec(test::kSystemDb, "DROP TABLE printer");
    // VACUUM shrinks the file after the drop, so before is the smallest starting point and growth
    // measures the import alone.
    drives.exec(test::kSystemDb, "VACUUM");
    drives.file(test::kPrinterFile, joined(printerLines(20000)));
    const std::string before = test::bytesOf(systemDb());
    const std::string schema = drives.schema(test::kSystemDb);
    // How much the file grows when the import goes through.
    ASSERT_EQ(tpvconf(drives, { "--check" }).status, 0);
    const std::uintmax_t growth = fs::file_size(systemDb()) - before.size();
    // Resets to the bytes before the import, so each disk case starts with no printer table.
    write(systemDb(), before);

    // A file system with only so much room left; a file size limit where
    // there is none to be had (the files may not grow past the room).
    struct Disk {
        const char* name;
        std::function<Ran(std::uintmax_t room)> run;
    };
    std::vector<Disk> disks {
        { "file size limit",
            [&](std::uintmax_t room) { return tpvconf(drives, { "--check" }, rlim_t(before.size() + room)); } },
    };
    if (test::SmallDisk::available())
        disks.insert(disks.begin(),
            { "small file system", [&](std::uintmax_t room) {
                 // The c folder of the drive root is what the tmpfs covers; the program's own
                 // command line runs inside the namespace.
                 test::Child child(test::SmallDisk::command(drives.root() / "c", room, command(drives, { "--check" })));
                 std::string output;
                 for (const auto& line : child.lines())
                     output += line + "\n";
                 return Ran { child.wait(), output };
             } });
    else
        std::printf("no user namespaces here: the disk fills only as a file size limit\n");

    for (const auto& disk : disks) {
        // Rooms range from none up to one page short of the full growth. For example, a growth of
        // 800000 gives 0, 4096, 400000 and 795904, and each one leaves the import too little
        // space.
        for (const std::uintmax_t room : { std::uintmax_t(0), std::uintmax_t(4096), growth / 2, growth - 4096 }) {
            SCOPED_TRACE(std::string(disk.name) + ", room " + std::to_string(room));
            const Ran run = disk.run(room);
            EXPECT_EQ(run.status, 1) << run.output;
            EXPECT_TRUE(has(run.output, "Error -")) << run.output;
            // Either SQLite message is accepted, since a full disk can surface as an I/O error or
            // as a full database.
            EXPECT_TRUE(has(run.output, "disk I/O error") || has(run.output, "database or disk is full")) << run.output;
            EXPECT_TRUE(has(run.output, "La aplicación terminaría.")) << run.output;
            EXPECT_FALSE(has(run.output, "Importadas")) << run.output;
            // As the next start finds it: whole, and as it was.
            expectWhole();
            // A schema equal to the one before the import shows that the printer table was rolled
            // back, not left half made.
            EXPECT_EQ(drives.schema(test::kSystemDb), schema);
        }
    }
    // With no limit, the same start imports all 20000 printers.
    const Ran run = tpvconf(drives, { "--check" });
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Importadas 20000 impresoras")) << run.output;
    EXPECT_EQ(count("printer"), "20000");
}

TEST_F(Installation, KilledDuringTheImportTheNextStartFindsEveryDatabaseWhole)
{
    // Sixty thousand printers make a run long enough for random kills to land inside the import.
    constexpr int kPrinters = 60000;
    constexpr int kKills = 20;
    drives.file(test::kPrinterFile, joined(printerLines(kPrinters)));
    const std::string before = test::bytesOf(systemDb());
    // The kills fall anywhere within a whole run.
    const auto started = std::chrono::steady_clock::now();
    // Times one full run; its length bounds the random kill delays below.
    ASSERT_EQ(tpvconf(drives, { "--check" }).status, 0);
    const auto whole
        = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started);
    std::mt19937 random(test::faultSeed());

    int halfWritten = 0; // kills that left a transaction to undo
    int importedAgain = 0; // next starts that found no catalogue
    for (int kill = 0; kill < kKills; ++kill) {
        // Every second kill falls while a transaction goes into the file,
        // a short moment that a kill at random seldom meets.
        const bool whileWriting = kill % 2 == 1;
        SCOPED_TRACE(std::to_string(kill) + (whileWriting ? ", while writing" : ", at random"));
        // Each kill starts from the same state; a journal left by the previous kill would
        // otherwise be applied to the restored file when it is next opened.
        fs::remove(journal());
        write(systemDb(), before);
        {
            test::Child check(command(drives, { "--check" }));
            if (whileWriting) {
                // Polls every 50 µs until the journal header shows a transaction under way, or
                // until the child ends, then waits a further 0 to 3000 µs.
                while (check.running() && !test::hotJournal(systemDb()))
                    std::this_thread::sleep_for(std::chrono::microseconds(50));
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<long>(0, 3000)(random)));
            } else {
                std::this_thread::sleep_for(
                    std::chrono::microseconds(std::uniform_int_distribution<long>(0, whole.count())(random)));
            }
            // Waiting after the kill reaps the child before the next start opens the files.
            check.kill();
            check.wait();
        }
        halfWritten += test::hotJournal(systemDb()) ? 1 : 0;

        const Ran next = tpvconf(drives, { "--check" });
        EXPECT_EQ(next.status, 0) << next.output;
        importedAgain += has(next.output, "Importadas") ? 1 : 0;
        expectWhole();
        // The whole catalogue, never a part of it or twice over.
        EXPECT_EQ(count("printer"), std::to_string(kPrinters));
        // Twelve columns, as many as kTerminalColumns lists.
        EXPECT_EQ(drives.columns(test::kSystemDb, "pconfig").size(), 12u);
        EXPECT_TRUE(drives.hasTable(test::kSystemDb, "bascula"));
    }
    std::printf("%d kills in %lld us runs: %d left a transaction to undo, %d next starts imported again\n", kKills,
        static_cast<long long>(whole.count()), halfWritten, importedAgain);
    // At least one of the kills must leave a transaction to undo, so the rollback path is
    // exercised at least once.
    EXPECT_GT(halfWritten, 0);
}

TEST_F(Installation, AStartThatCannotAddTheIndexesGoesOnWithoutThem)
{
    // Tables as an earlier version left them: no index on their codes.
    ASSERT_EQ(tpvconf(drives, { "--check" }).status, 0);
    for (const char* index : { "printer_prnCod", "pconfig_pconfTpv", "bascula_BasCod" })
        drives.exec(test::kSystemDb, std::string("DROP INDEX ") + index);
    const auto indexes = [this] {
        return drives.rows(test::kSystemDb, "SELECT name FROM sqlite_master WHERE type = 'index' ORDER BY name");
    };
    {
        // With the database read-only, the start must report no changes and exit 0 rather than
        // fail on the indexes. Where neither method takes effect, this part is skipped with a
        // note.
        test::ReadOnly frozen(systemDb());
        if (frozen.made()) {
            const Ran run = tpvconf(drives, { "--check" });
            EXPECT_EQ(run.status, 0) << run.output;
            EXPECT_TRUE(has(run.output, "Sin cambios en las bases de datos.")) << run.output;
        } else {
            std::printf("the system database cannot be made read-only here\n");
        }
    }
    // Checked after ReadOnly's scope ends and the database is writable again.
    EXPECT_TRUE(indexes().empty());

    // Another program writing for longer than the program waits: it waits
    // once, not once an index, and goes on.
    sqlite3* other = nullptr;
    // A second connection holding BEGIN IMMEDIATE keeps the write lock for the whole run, so every
    // CREATE INDEX finds the database busy.
    ASSERT_EQ(sqlite3_open_v2(systemDb().c_str(), &other, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    Ran run = tpvconf(drives, { "--check", "--trace", (drives.root() / "trace.log").string() });
    // Released only after the run has ended, so the program never sees the lock free.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close_v2(other);
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "Sin cambios en las bases de datos.")) << run.output;
    EXPECT_TRUE(indexes().empty());
    const std::string trace = test::bytesOf(drives.root() / "trace.log");
    std::size_t tries = 0;
    // Searching again from at + 1 counts each occurrence once; exactly one means the program gave
    // up after the first busy index instead of trying all three.
    for (auto at = trace.find("CREATE INDEX"); at != std::string::npos; at = trace.find("CREATE INDEX", at + 1))
        ++tries;
    EXPECT_EQ(tries, 1u) << trace;

    // Free again, the next start adds them, plain ones that any program reads.
    run = tpvconf(drives, { "--check" });
    EXPECT_EQ(run.status, 0) << run.output;
    for (const char* added : { "Añadido a printer el índice sobre prnCod", "Añadido a pconfig el índice sobre pconfTpv",
             "Añadido a bascula el índice sobre BasCod" })
        EXPECT_TRUE(has(run.output, added)) << added << "\n" << run.output;
    EXPECT_EQ(indexes(), (Rows { { "bascula_BasCod" }, { "pconfig_pconfTpv" }, { "printer_prnCod" } }));
    // The stored SQL shows plain CREATE INDEX statements, with no UNIQUE or other clause.
    EXPECT_EQ(drives.rows(test::kSystemDb, "SELECT sql FROM sqlite_master WHERE type = 'index' ORDER BY name"),
        (Rows { { "CREATE INDEX bascula_BasCod ON bascula (BasCod)" },
            { "CREATE INDEX pconfig_pconfTpv ON pconfig (pconfTpv)" },
            { "CREATE INDEX printer_prnCod ON printer (prnCod)" } }));
    expectWhole();
}
