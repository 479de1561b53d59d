// Hostile files and a broken disk, tried on the program itself: each ends
// with a message and a stated status, and nothing is written where nothing
// should be.
#include "support/Cli.h"
#include "support/Files.h"

#include <chrono>
#include <fstream>
#include <functional>
#include <future>
#include <stdexcept>
#include <sys/stat.h>
#include <unistd.h>

using namespace tpv::test;
namespace fs = std::filesystem;

namespace {

using Rows = std::vector<std::vector<std::string>>;

/// The rows of a query, none when the file is no database.
Rows rows(const fs::path& file, const std::string& query)
{
    // Opening a pipe would wait for a writer.
    std::error_code ec;
    // The error_code overload of is_regular_file follows links and answers false instead of
    // throwing, so a folder, a FIFO, a link loop or a missing path all come back as no rows before
    // anything tries to open them.
    if (!fs::is_regular_file(file, ec))
        return {};
    // A runtime_error from rowsOf counts as no rows, so the question can still be asked after a
    // case that left a truncated, garbage or unreadable system database.
    try {
        return rowsOf(file, query);
    } catch (const std::runtime_error&) {
        return {};
    }
}

// Each path is built from root whenever it is asked for, so a case that moves root moves all of
// them too; the test loop sets root back to top before it uses them again.
class Hostile : public Cli {
protected:
    fs::path tpv() const { return root / "c/quorvane/tpv"; }
    fs::path systemDb() const { return tpv() / "QRVNSYS.MDB"; }
    fs::path printerFile() const { return tpv() / "p.inf"; }
    // True only when the system database is a regular file, opens as a database and its schema
    // lists an object named printer; every kind of failure reads as false.
    bool hasPrinterTable() const
    {
        return !rows(systemDb(), "SELECT 1 FROM sqlite_master WHERE name = 'printer'").empty();
    }
};

} // namespace

// Every case starts from a fresh demo installation, spoils one thing and then runs --check once,
// which must end with status 1, a bounded output, the case's own messages and no printer catalogue
// left behind.
TEST_F(Hostile, FilesThatAreNotWhatTheyClaimEndWithAMessage)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
        std::vector<const char*> said; // what the output must say
        // When true, the whole tree under c is captured after prepare and must compare equal after
        // the run.
        bool unchanged; // every file byte for byte as it was
        // Passed to tpvconf ahead of the command; it stays empty unless a case needs to drop
        // privileges.
        std::string runAs = {}; // a prefix to the command
    };
    // Expected in every case that fails while opening a database, alongside that case's own
    // detail.
    const std::string connection = "Error de conexión: No existe conexión con las Bases de Datos.";
    // Permissions hold for anybody but the superuser: as the superuser, the
    // program runs as nobody where they count.
    const std::string unprivileged = ::geteuid() == 0 ? "setpriv --reuid=65534 --regid=65534 --clear-groups" : "";
    const std::vector<Case> cases = {
        { "a system database that is a folder",
            [this] {
                // The demo installation left a file here, and create_directory would not replace
                // it, so the file is removed first.
                fs::remove(systemDb());
                fs::create_directory(systemDb());
            },
            { connection.c_str(), "QRVNSYS.MDB': es una carpeta, no un archivo" }, true },
        { "a system database that is a pipe",
            [this] {
                fs::remove(systemDb());
                ::mkfifo(systemDb().c_str(), 0600);
            },
            { connection.c_str(), "QRVNSYS.MDB': no es un archivo normal: es una tubería (FIFO)" }, true },
        { "a system database linked to itself",
            [this] {
                fs::remove(systemDb());
                // The relative target is the link's own name, so resolving the link comes back to
                // itself and never ends.
                fs::create_symlink("QRVNSYS.MDB", systemDb());
            },
            { connection.c_str(), "QRVNSYS.MDB es un enlace que forma un bucle" }, true },
        { "a folder that cannot be searched",
            [this] {
                // top is opened to everyone so that the unprivileged user can reach the tree at
                // all, and the drive-letter database is made readable so that the first refusal
                // comes from the tpv folder and not from an earlier step.
                fs::permissions(top, fs::perms::all);
                fs::permissions(root / "c/quorvane.MDB", fs::perms::others_read, fs::perm_options::add);
                fs::permissions(tpv(), fs::perms::none);
            },
            { connection.c_str(), "no se tiene permiso para entrar en la carpeta" }, false, unprivileged },
        { "a system database that may not be read",
            [this] {
                fs::permissions(top, fs::perms::all);
                fs::permissions(root / "c/quorvane.MDB", fs::perms::others_read, fs::perm_options::add);
                // The same opening of the tree as the case above, so that the only refusal left is
                // reading the system database itself.
                fs::permissions(systemDb(), fs::perms::none);
            },
            { connection.c_str(), "QRVNSYS.MDB': no se tiene permiso para abrirlo" }, true, unprivileged },
        { "a drive root that is a file of 100 KB",
            [this] {
                // root now names a 100 KB regular file, so the program's drive root is not a
                // folder; the loop resets root to top before it restores permissions or compares
                // files.
                root = top / "drives.img";
                std::ofstream(root, std::ios::binary) << std::string(100 * 1024, 'x');
            },
            { connection.c_str(), "drives.img no es una carpeta" }, true },
        { "a printer file linked to itself",
            [this] {
                fs::remove(printerFile());
                fs::create_symlink("p.inf", printerFile());
            },
            { "no se puede importar: ", "p.inf es un enlace que forma un bucle" }, false },
        { "an empty system database", [this] { std::ofstream(systemDb(), std::ios::trunc).close(); },
            { connection.c_str(), "QRVNSYS.MDB': el archivo no es una base de datos" }, true },
        { "an empty drive-letter database", [this] { std::ofstream(root / "c/quorvane.MDB", std::ios::trunc).close(); },
            { connection.c_str(), "quorvane.MDB': el archivo no es una base de datos" }, true },
        { "an empty business database", [this] { std::ofstream(tpv() / "QRVN001.MDB", std::ios::trunc).close(); },
            { connection.c_str(), "QRVN001.MDB': el archivo no es una base de datos" }, true },
        { "a printer file that is a folder",
            [this] {
                fs::remove(printerFile());
                fs::create_directory(printerFile());
            },
            { "p.inf (", "no se puede importar: es una carpeta, no un archivo" }, false },
        { "a printer file that is a pipe",
            [this] {
                fs::remove(printerFile());
                ::mkfifo(printerFile().c_str(), 0600);
            },
            { "no se puede importar: no es un archivo normal: es una tubería (FIFO)" }, false },
        { "a printer file that leads to a device",
            [this] {
                fs::remove(printerFile());
                // Reading /dev/zero would never end; the link target lies outside the drive root,
                // and that is what the expected message names.
                fs::create_symlink("/dev/zero", printerFile());
            },
            { "no se puede importar: lleva fuera de la carpeta de las unidades" }, false },
        { "a printer line of 40,000 characters with a password in it",
            [this] {
                std::ofstream(printerFile(), std::ios::binary)
                    << "1|Uno*0\r\n2|password=" << std::string(40000, 'x') << "*0\r\n";
            },
            { "no se puede importar: la línea 2 tiene más de 4096 bytes" }, false },
        { "a printer field of 20 MB",
            [this] { std::ofstream(printerFile(), std::ios::binary) << "1|" << std::string(20u << 20, 'x') << "*0"; },
            { "la línea 1 tiene más de 4096 bytes" }, false },
        { "a code with two signs",
            [this] { std::ofstream(printerFile(), std::ios::binary) << "1|Uno*0\r\n+-5|Dos*0\r\n"; },
            { "en la línea 2: el código \"+-5\" no es un número entero válido" }, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A previous case may have pointed root at a file, so root goes back to top before
        // anything below uses it.
        root = top;
        // Removing c and the trace, then running --init --demo, gives each case the same starting
        // tree, so no case sees another's leftovers.
        fs::remove_all(top / "c");
        fs::remove(top / "trace.log");
        ASSERT_EQ(tpvconf("--init --demo").status, 0);
        c.prepare();
        // The snapshot is taken after prepare, so only what the run itself does is judged.
        const auto before = c.unchanged ? filesUnder(top / "c") : std::map<std::string, std::string> {};
        const auto start = std::chrono::steady_clock::now();
        // The trace goes to top, outside c, so writing it never counts as a change to the compared
        // tree; the path is single-quoted for the shell.
        const Outcome run = tpvconf("--check --trace '" + (top / "trace.log").string() + "'", c.runAs);
        EXPECT_EQ(run.status, 1) << run.output.substr(0, 2000);
        // A cap on the output: a hostile input must produce a message, never a dump of its own
        // bytes.
        EXPECT_LT(run.output.size(), 4000u);
        for (const char* part : c.said)
            EXPECT_TRUE(has(run.output, part)) << part << "\n" << run.output.substr(0, 2000);
        // Each says what is true of it, not what is true of other files.
        for (const char* untrue : { "el archivo no existe", "la ruta no está dentro", "lleva fuera de la carpeta" }) {
            // The device case is the one expected to say it leads outside the folder, so these
            // three phrases are checked only for the other cases.
            if (std::string(c.name) != "a printer file that leads to a device") {
                EXPECT_FALSE(has(run.output, untrue)) << untrue << "\n" << run.output.substr(0, 2000);
            }
        }
        EXPECT_TRUE(has(run.output, "La aplicación terminaría.")) << run.output.substr(0, 2000);
        // Never a hang: a pipe is not waited on, a device is not read.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        // tpv gets back owner rwx and group and others r-x after the permission cases, so that the
        // comparison and the next case's remove_all can read and delete it.
        root = top;
        fs::permissions(tpv(),
            fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec | fs::perms::others_read
                | fs::perms::others_exec);
        if (c.unchanged) {
            EXPECT_TRUE(filesUnder(top / "c") == before);
        }
        // Whatever was refused, no catalogue is left half made: the next
        // start tries the printer file again.
        EXPECT_FALSE(hasPrinterTable());
    }
}

// The printer file starts with extra bytes before the first code, and its lines use different byte
// encodings; import must succeed, the first code must still read 1, and every description must be
// stored in the single form the expected rows give.
TEST_F(Hostile, APrinterFileInAnyEncodingIsStoredAsText)
{
    ASSERT_EQ(tpvconf("--init --demo").status, 0);
    std::ofstream(printerFile(), std::ios::binary) << "\xEF\xBB\xBF"
                                                      "1|Impresora t\xc3\xa9rmica*0\r\n"
                                                      "2|T\xe9rmica \x80*1\r\n"
                                                      "3|Cami\xc3\xb3n*2\r\n";
    const Outcome run = tpvconf("--check");
    EXPECT_EQ(run.status, 0) << run.output;
    // ORDER BY rowid keeps the file's line order, so each expected row pairs with its line.
    EXPECT_EQ(rows(systemDb(), "SELECT prnCod, prnDes, prnTipo FROM printer ORDER BY rowid"),
        (std::vector<std::vector<std::string>> { { "1", "Impresora t\xc3\xa9rmica", "0" },
            { "2", "T\xc3\xa9rmica \xe2\x82\xac", "1" }, { "3", "Cami\xc3\xb3n", "2" } }));
}

// Each stored catalogo, or server name in the second value, carries more than a bare catalogue
// name; although the business file itself would open, every variant must end with status 1 and a
// connection error.
TEST_F(Hostile, AStoredConnectionThatStepsOutOfItsKeysNeverConnects)
{
    ASSERT_EQ(tpvconf("--init --demo").status, 0);
    // An engine table as another program may have made it, without sizes.
    sqlite(systemDb(),
        "DROP TABLE con; CREATE TABLE con (ConTipo TEXT, ConServer TEXT, catalogo TEXT);"
        "INSERT INTO con VALUES ('0', '', '');");
    // The business file exists and would open if the catalogue's own
    // provider and data source were taken.
    for (const char* stored :
        { "UPDATE con SET ConTipo = '2', ConServer = 'NOWHERE', catalogo = "
          "'QRVN001;Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB;y='",
            "UPDATE con SET ConTipo = '2', ConServer = '{NOWHERE', catalogo = 'QRVN001'",
            "UPDATE con SET ConTipo = '2', ConServer = 'NOWHERE', catalogo = 'QRVN001;Server=127.0.0.1,1'" }) {
        // The con table has a single row, so each UPDATE replaces the previous variant before the
        // run.
        sqlite(systemDb(), stored);
        const Outcome run = tpvconf("--check");
        EXPECT_EQ(run.status, 1) << stored << "\n" << run.output;
        EXPECT_TRUE(has(run.output, "Error de conexión")) << stored << "\n" << run.output;
    }
}

TEST_F(Hostile, NoDriveLetterLeavesTheDriveRoot)
{
    // The drive root inside a folder of its own, its drive folder in upper
    // case, and the stored drive letter climbing out towards a business
    // database that would open.
    root = top / "drives";
    // With root one level below top, a path that climbs two levels from the drive folder reaches
    // top, where the reachable copy is placed.
    fs::create_directories(root);
    ASSERT_EQ(tpvconf("--init --demo").status, 0);
    fs::rename(root / "c", root / "C");
    // The copy of the business database sits under top at escape:/quorvane/tpv, outside root, and
    // the in-root original is removed so that this copy is the only one that would open.
    fs::create_directories(top / "escape:/quorvane/tpv");
    fs::copy_file(root / "C/quorvane/tpv/QRVN001.MDB", top / "escape:/quorvane/tpv/QRVN001.MDB");
    fs::remove(root / "C/quorvane/tpv/QRVN001.MDB");
    // Drive-letter row 4 is rewritten so that its unidad climbs out of the drive folder with two
    // .. steps.
    sqlite(root / "C/quorvane.MDB",
        "DROP TABLE quorvane; CREATE TABLE quorvane (cod TEXT, unidad TEXT);"
        "INSERT INTO quorvane VALUES ('4', 'C:\\..\\..\\escape');");
    const Outcome run = tpvconf("--check --trace '" + (top / "trace.log").string() + "'");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "Error de conexión")) << run.output;
    // The business database was never reached: no statement went to it.
    EXPECT_FALSE(has(bytesOf(top / "trace.log"), "SQL C:\\..\\..\\escape")) << bytesOf(top / "trace.log");
    // The program must look only inside the drive root and report that the business file there
    // does not exist.
    EXPECT_TRUE(has(run.output, "el archivo no existe")) << run.output;
}

TEST_F(Hostile, InitReportsEveryFailureWithItsPathAndNeverThrows)
{
    // A link loop where the drive folder should be.
    fs::create_directory_symlink(root / "c", root / "c");
    // A link loop where c should be blocks every file; each must be reported with its own path,
    // and none as created.
    Outcome run = tpvconf("--init --demo");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "no se ha podido crear: C:\\quorvane.MDB")) << run.output;
    EXPECT_TRUE(has(run.output, "no se ha podido crear: c:\\quorvane\\tpv\\p.inf")) << run.output;
    EXPECT_FALSE(has(run.output, "creado:")) << run.output;
    // The link is removed so that the second half starts from a plain drive root.
    fs::remove(root / "c");

    // A file where a folder must be.
    fs::create_directories(root / "c");
    // A regular file named quorvane stands where the folder must be: the drive-letter database
    // beside it is still created, but the system database beneath fails, so the status stays 1.
    std::ofstream(root / "c/quorvane").close();
    run = tpvconf("--init --demo");
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_TRUE(has(run.output, "creado: C:\\quorvane.MDB")) << run.output;
    EXPECT_TRUE(has(run.output, "no se ha podido crear: C:\\quorvane\\tpv\\QRVNSYS.MDB")) << run.output;
}

TEST_F(Hostile, InitAfterAFullDiskCompletesWhatIsMissing)
{
    // No byte can be written (a write past the limit fails as on a full
    // disk): nothing may be reported as created, and no half-made file is
    // left where the program looks for one.
    Outcome run = tpvconf("--init --demo", "trap '' XFSZ; ulimit -f 0;");
    // The prefix ignores SIGXFSZ and sets the file size limit to zero, so every write fails with
    // an error instead of killing the process.
    EXPECT_EQ(run.status, 1) << run.output;
    EXPECT_FALSE(has(run.output, "creado:")) << run.output;
    EXPECT_FALSE(fs::exists(root / "c/quorvane.MDB"));
    EXPECT_FALSE(fs::exists(printerFile()));
    // Folders may stay, but no regular file may remain anywhere under root: a file cut short by a
    // failed write must be removed.
    for (const auto& entry : fs::recursive_directory_iterator(root))
        EXPECT_FALSE(entry.is_regular_file()) << entry.path();

    // A business database that an older run left without its tables.
    ASSERT_EQ(tpvconf("--init").status, 0);
    // user_version 1 marks the file as already set up even though its tables are missing, yet
    // --init --demo must notice, create them, and fill icierre with 4 rows and PerfilEnvio with 3.
    sqlite(tpv() / "QRVN001.MDB", "PRAGMA user_version = 1;");
    run = tpvconf("--init --demo");
    EXPECT_EQ(run.status, 0) << run.output;
    EXPECT_TRUE(has(run.output, "completado, se han creado las tablas que faltaban: C:\\quorvane\\tpv\\QRVN001.MDB"))
        << run.output;
    EXPECT_EQ(rows(tpv() / "QRVN001.MDB", "SELECT count(*) FROM icierre"),
        (std::vector<std::vector<std::string>> { { "4" } }));
    EXPECT_EQ(rows(tpv() / "QRVN001.MDB", "SELECT count(*) FROM PerfilEnvio"),
        (std::vector<std::vector<std::string>> { { "3" } }));
    // The completed installation must then pass a normal check.
    EXPECT_EQ(tpvconf("--check").status, 0);
}

TEST_F(Hostile, TwoFirstStartsAtOnceBothSucceed)
{
    std::string catalogue;
    // 20000 lines whose type cycles through i % 3; for example, i = 5 gives "5|Impresora 5*2".
    for (int i = 1; i <= 20000; ++i)
        catalogue += std::to_string(i) + "|Impresora " + std::to_string(i) + "*" + std::to_string(i % 3) + "\r\n";
    // Four rounds, each from a fresh installation, give an overlap more than one chance to show.
    for (int round = 0; round < 4; ++round) {
        SCOPED_TRACE(round);
        fs::remove_all(root / "c");
        ASSERT_EQ(tpvconf("--init --demo").status, 0);
        std::ofstream(printerFile(), std::ios::binary) << catalogue;
        // std::launch::async starts each check on its own thread at once, so both first starts
        // race on the same empty system database; get waits for each.
        auto first = std::async(std::launch::async, [this] { return tpvconf("--check"); });
        auto second = std::async(std::launch::async, [this] { return tpvconf("--check"); });
        const Outcome a = first.get(), b = second.get();
        EXPECT_EQ(a.status, 0) << a.output;
        EXPECT_EQ(b.status, 0) << b.output;
        // Exactly 20000 rows: the catalogue is imported once, neither twice nor half, and pconfig
        // has all 12 of its columns, none doubled or missing.
        EXPECT_EQ(
            rows(systemDb(), "SELECT count(*) FROM printer"), (std::vector<std::vector<std::string>> { { "20000" } }));
        EXPECT_EQ(rows(systemDb(), "SELECT count(*) FROM pragma_table_info('pconfig')"),
            (std::vector<std::vector<std::string>> { { "12" } }));
    }
}
