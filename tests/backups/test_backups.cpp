// The automatic backups of the system database, in the data layer as the
// screens reach it: one a run, before its first write and never for a
// read; the newest twenty kept; a copy that cannot be made stops the write
// with why, and the row is not written.
#include "app/Startup.h"
#include "data/Backups.h"
#include "data/Engine.h"
#include "data/Printers.h"
#include "data/Terminals.h"
#include "faults/Faults.h"
#include "platform/db/DbError.h"
#include "support/DriveRoot.h"
#include "support/Files.h"
#include "support/RecordingHost.h"

#include <fstream>
#include <gtest/gtest.h>

using namespace tpv;
namespace fs = std::filesystem;

namespace {

/// An installation started without its window, as many times as a test
/// wants: each start is a run of its own.
class Runs : public ::testing::Test {
protected:
    // A standard layout with printers 1 and 4 in the printer file, which each start registers.
    void SetUp() override
    {
        drives.standard();
        drives.file(test::kPrinterFile, "1|Epson TM-T20II*0\r\n4|Epson TM-T88IV*1\r\n");
    }

    // Runs start-up with no window and no discovery; each call returns a fresh context, so each
    // call is a run of its own with its own backup.
    std::unique_ptr<data::AppContext> start()
    {
        auto context = std::make_unique<data::AppContext>();
        app::Startup(*context, nullptr, nullptr).run();
        return context;
    }

    // Maps a file inside the backup folder and takes its parent, giving the folder under the test
    // root.
    fs::path folder() const { return drives.path("C:\\quorvane\\tpv\\copias\\x").parent_path(); }

    std::vector<fs::path> backups() const
    {
        std::vector<fs::path> files;
        std::error_code ec;
        for (fs::directory_iterator it(folder(), ec), end; !ec && it != end; ++it) {
            // Only names that backupStamp accepts count, so other files in the folder are ignored.
            if (data::backupStamp(it->path().filename().string()))
                files.push_back(it->path());
        }
        // Sorted by path, backups come oldest first: the tests rely on front being the oldest and
        // back the newest.
        std::sort(files.begin(), files.end());
        return files;
    }

    std::vector<std::vector<std::string>> printers(const fs::path& file) const
    {
        return test::rowsOf(file, "SELECT prnCod, prnDes FROM printer ORDER BY prnCod");
    }

    test::RecordingHost host;
    test::DriveRoot drives;
};

// A terminal configuration on the given printer, on COM1, with drawer and language 0.
data::TerminalConfig terminalOn(int printer)
{
    data::TerminalConfig config;
    config.printer = printer;
    config.port = "COM1";
    config.drawer = 0;
    config.language = 0;
    return config;
}

} // namespace

// Start-up and reads leave no backup; the first write makes one, records its path in runBackup,
// and later writes of the same run make none.
TEST_F(Runs, ARunMakesOneBackupBeforeItsFirstWriteAndNoneForReading)
{
    auto run = start();
    ASSERT_FALSE(host.ended);
    EXPECT_TRUE(data::findPrinter(run->cnSistema, "4"));
    data::readConfiguration(run->cnSistema);
    data::listBackups();
    EXPECT_TRUE(backups().empty()) << "start-up and reads are no writes";

    const auto before = printers(drives.path(test::kSystemDb));
    data::savePrinter(run->cnSistema, "7", "Star TSP143", 2);
    ASSERT_EQ(backups().size(), 1u);
    EXPECT_EQ(run->runBackup, backups().front());
    // The backup holds the printer rows read before the save, so the copy was taken before the
    // write.
    EXPECT_EQ(printers(backups().front()), before);
    EXPECT_EQ(test::integrity(backups().front()), "ok");

    // Every other write of the run, on either connection, goes ahead
    // without another.
    data::saveTerminalConfig(run->cnSistema, "1", terminalOn(7));
    data::removePrinter(run->cnSistema, "1");
    // saveEngine works through the context rather than cnSistema; it still makes no second copy.
    data::saveEngine(*run, "0", "", "");
    EXPECT_EQ(backups().size(), 1u);
    EXPECT_EQ(printers(backups().front()), before);

    // The next run, its own.
    run = start();
    data::removeTerminalConfig(run->cnSistema, "1");
    ASSERT_EQ(backups().size(), 2u);
    EXPECT_EQ(test::rowsOf(backups().back(), "SELECT pconfTpv, pconfCod FROM pconfig"),
        (std::vector<std::vector<std::string>> { { "1", "7" } }));
}

// Twenty older backups plus the run's own make twenty-one, so exactly the oldest goes; a file that
// is not a backup stays.
TEST_F(Runs, TheTwentyFirstBackupRemovesTheOldestOnly)
{
    auto first = start();
    fs::create_directories(folder());
    // Twenty copies of other days, and a file of someone else's.
    const auto now = std::chrono::system_clock::now();
    std::vector<fs::path> old;
    for (int day = 20; day >= 1; --day) {
        // Names come from backupName with stamps 20 down to 1 days back, so old[0] is the oldest.
        old.push_back(folder() / data::backupName(now - std::chrono::hours(24 * day), 0));
        fs::copy_file(drives.path(test::kSystemDb), old.back());
    }
    std::ofstream(folder() / "notas.txt") << "copias de la semana\n";

    data::savePrinter(first->cnSistema, "7", "Star TSP143", 2);
    auto kept = backups();
    ASSERT_EQ(kept.size(), data::kBackupsKept);
    EXPECT_FALSE(fs::exists(old[0]));
    EXPECT_EQ(kept.front(), old[1]);
    EXPECT_EQ(kept.back(), first->runBackup);
    EXPECT_TRUE(fs::exists(folder() / "notas.txt"));

    // One more run, one more gone: always the oldest.
    auto second = start();
    data::savePrinter(second->cnSistema, "8", "Star TSP654", 2);
    kept = backups();
    ASSERT_EQ(kept.size(), data::kBackupsKept);
    EXPECT_FALSE(fs::exists(old[1]));
    EXPECT_EQ(kept.front(), old[2]);
    EXPECT_EQ(kept.back(), second->runBackup);
}

TEST_F(Runs, ABackupThatCannotBeMadeStopsTheWriteWithWhyAndTheNextGoesThroughOnceItCan)
{
    struct Case {
        const char* name;
        // The fault object lives only for the inner block below, so any limit it sets ends before
        // the retry; a null pointer means no limit.
        std::function<std::unique_ptr<test::FileSizeLimit>()> fault;
        std::function<void()> repair;
        const char* why;
    } cases[] = {
        { "a file where the folder goes",
            [this] {
                // A file where the folder should be makes creating the folder fail.
                std::ofstream(folder()) << "no soy una carpeta\n";
                return nullptr;
            },
            [this] { fs::remove(folder()); }, "en el camino hay un archivo donde debería haber una carpeta" },
        { "the disk full", [] { return std::make_unique<test::FileSizeLimit>(4096); }, [] {},
            "El disco no ha permitido leer o escribir" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Clears what the previous case left, so each case starts with no backup folder.
        fs::remove_all(folder());
        auto run = start();
        const std::string before = test::bytesOf(drives.path(test::kSystemDb));
        {
            auto fault = c.fault();
            try {
                data::savePrinter(run->cnSistema, "7", "Star TSP143", 2);
                ADD_FAILURE() << "saved without a backup";
            } catch (const db::DbError& e) {
                // rfind at position 0 checks that the message begins with this text; the cause
                // then follows in it.
                EXPECT_EQ(e.description().rfind("No se ha guardado el cambio: antes del primer cambio, la aplicación "
                                                "copia la base de datos del sistema en C:\\quorvane\\tpv\\copias\\, y "
                                                "la copia no se ha podido hacer.",
                              0),
                    0u)
                    << e.description();
                EXPECT_NE(e.description().find(c.why), std::string::npos) << e.description();
            }
        }
        // A failed copy leaves the system database byte for byte as it was, sets no runBackup and
        // leaves no backup file.
        EXPECT_EQ(test::bytesOf(drives.path(test::kSystemDb)), before);
        EXPECT_TRUE(run->runBackup.empty());
        EXPECT_TRUE(backups().empty());
        c.repair();
        // Within the same run, once the cause is gone, the next write makes the run's backup and
        // goes through.
        data::savePrinter(run->cnSistema, "7", "Star TSP143", 2);
        EXPECT_EQ(backups().size(), 1u);
        EXPECT_TRUE(data::findPrinter(run->cnSistema, "7"));
        // Printer 7 is removed, so the next case saves it again from the same rows.
        data::removePrinter(run->cnSistema, "7");
    }
}
