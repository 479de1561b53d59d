// The program killed at random moments of an import and of a restore, as
// the fault suite kills it: the next start finds the system database whole,
// holding the configuration from before or the new one, never a mix.
#include "faults/Faults.h"
#include "support/DriveRoot.h"
#include "support/Files.h"

#include <chrono>
#include <fstream>
#include <gtest/gtest.h>
#include <nlohmann/json.hpp>
#include <random>
#include <sqlite3.h>
#include <thread>

using namespace tpv;
namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int kKills = 16;
/// Enough scales that an import of them takes a while.
constexpr int kScales = 8000;

/// Whether a program holds the database for writing (between its BEGIN
/// IMMEDIATE and the end of its COMMIT): another cannot begin to write.
bool beingWritten(const fs::path& database)
{
    sqlite3* db = nullptr;
    bool held = false;
    if (sqlite3_open_v2(database.c_str(), &db, SQLITE_OPEN_READWRITE, nullptr) == SQLITE_OK) {
        const int rc = sqlite3_exec(db, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr);
        held = rc == SQLITE_BUSY;
        if (rc == SQLITE_OK)
            sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
    }
    sqlite3_close(db);
    return held;
}

class Killed : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.standard();
        drives.file(test::kPrinterFile, "1|Epson TM-T20II*0\r\n4|Epson TM-T88IV*1\r\n");
        ASSERT_EQ(run({ "--check" }), 0);
        drives.exec(test::kSystemDb,
            "INSERT INTO pconfig (pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconflogo, pconfsiempre, Enviarsp, "
            "Suprcargos, agruparcargos, pconfidioma, idperfil) VALUES ('1', 4, 'COM1', '1', 0, 0, 0, 0, 0, '0', 1)");
        oldDocument = exported();
    }

    std::vector<std::string> command(const std::vector<std::string>& arguments) const
    {
        const char* binary = std::getenv("TPVCONF_BINARY");
        std::vector<std::string> argv { binary ? binary : "tpvconf", "--drive-root", drives.root().string() };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return argv;
    }

    int run(const std::vector<std::string>& arguments) const
    {
        test::Child program(command(arguments));
        const auto said = program.lines();
        const int status = program.wait();
        EXPECT_EQ(status, 0) << ::testing::PrintToString(said);
        return status;
    }

    /// The configuration as the program exports it, the whole catalogue.
    std::string exported() const
    {
        const fs::path file = drives.root() / "exported.json";
        run({ "--export", file.string(), "--with-catalogue" });
        return test::bytesOf(file);
    }

    /// A configuration far from the one before: every printer code, every
    /// terminal, kScales scales; an import of it, either way, takes a
    /// while.
    std::string largeDocument() const
    {
        nlohmann::ordered_json document = nlohmann::ordered_json::parse(oldDocument);
        document["impresoras"] = nlohmann::ordered_json::array();
        for (int code = -9; code <= 99; ++code)
            document["impresoras"].push_back(
                { { "prnCod", code }, { "prnDes", "Impresora " + std::to_string(code) }, { "prnTipo", "2" } });
        document["terminales"] = nlohmann::ordered_json::array();
        for (int code = 1; code <= 9; ++code)
            document["terminales"].push_back({ { "pconfTpv", std::to_string(code) }, { "pconfCod", 90 + code },
                { "pconfPuerto", "COM" + std::to_string(code) }, { "pconfCajon", "2" },
                { "pconfCajPuerto", std::to_string(10 - code) }, { "pconflogo", true }, { "pconfsiempre", false },
                { "Enviarsp", true }, { "Suprcargos", false }, { "agruparcargos", true }, { "pconfidioma", "2" },
                { "idperfil", code } });
        document["basculas"] = nlohmann::ordered_json::array();
        for (int code = 0; code < kScales; ++code)
            document["basculas"].push_back({ { "BasCod", code }, { "BasCom", 1 + code % 4 }, { "BasVel", 9600 },
                { "BasBd", 8 }, { "BasPar", "n" }, { "BasStop", 1 } });
        return document.dump(2) + "\n";
    }

    /// Runs the program with the arguments and kills it: at a random moment
    /// of a run as long as a whole one, or once it has begun to write the
    /// system database (a moment that a kill at random may miss). Returns
    /// whether it was killed before it ended.
    bool killed(const std::vector<std::string>& arguments, Clock::duration whole, bool whileWriting)
    {
        test::Child program(command(arguments));
        const auto db = drives.path(test::kSystemDb);
        if (whileWriting) {
            while (program.running() && !beingWritten(db))
                std::this_thread::sleep_for(std::chrono::microseconds(200));
            std::this_thread::sleep_for(
                std::chrono::microseconds(std::uniform_int_distribution<long>(0, 2000)(random)));
        } else {
            const auto us = std::chrono::duration_cast<std::chrono::microseconds>(whole).count();
            std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<long>(0, us)(random)));
        }
        const bool writing = beingWritten(db);
        const bool running = program.running();
        program.kill();
        program.wait();
        whileItWrote += writing && running ? 1 : 0;
        return running;
    }

    /// After a kill: the next start undoes what was left half-written; the
    /// database is whole and holds one of the two configurations.
    void expectOneOrTheOther(const std::string& before, const std::string& after, std::string& now)
    {
        halfWritten += test::hotJournal(drives.path(test::kSystemDb)) ? 1 : 0;
        run({ "--check" });
        EXPECT_EQ(test::integrity(drives.path(test::kSystemDb)), "ok");
        const std::string found = exported();
        EXPECT_TRUE(found == before || found == after) << found.substr(0, 2000);
        now = found;
    }

    /// Runs `option source` again and again, killed each time, towards the
    /// configuration the database does not hold: newSource gives
    /// newDocument, oldSource oldDocument. whole: how long a run takes.
    void killAgainAndAgain(const std::string& option, const fs::path& oldSource, const fs::path& newSource,
        const std::string& newDocument, const std::string& now, Clock::duration whole)
    {
        std::string holds = now;
        int stopped = 0;
        for (int kill = 0; kill < kKills; ++kill) {
            SCOPED_TRACE(kill);
            const bool towardsNew = holds == oldDocument;
            stopped += killed({ option, (towardsNew ? newSource : oldSource).string() }, whole, kill % 2 == 1);
            expectOneOrTheOther(oldDocument, newDocument, holds);
        }
        std::printf("%d kills of %lld ms runs of %s: %d before the end, %d while it wrote, %d left a transaction to "
                    "undo\n",
            kKills, static_cast<long long>(std::chrono::duration_cast<std::chrono::milliseconds>(whole).count()),
            option.c_str(), stopped, whileItWrote, halfWritten);
        EXPECT_GT(stopped, 0);
    }

    test::DriveRoot drives;
    std::string oldDocument;
    std::mt19937 random { test::faultSeed() };
    int halfWritten = 0; // kills that left a transaction in the journal
    int whileItWrote = 0; // kills while the program held the database to write
};

Clock::duration timed(const std::function<void()>& work)
{
    const auto started = Clock::now();
    work();
    return Clock::now() - started;
}

} // namespace

TEST_F(Killed, KilledWhileImportingTheNextStartFindsTheOldConfigurationOrTheNew)
{
    const fs::path oldFile = drives.root() / "old.json";
    const fs::path newFile = drives.root() / "new.json";
    std::ofstream(oldFile) << oldDocument;
    std::ofstream(newFile) << largeDocument();
    // Imported whole once: what the new configuration exports as.
    const auto whole = timed([&] { run({ "--import", newFile.string() }); });
    const std::string newDocument = exported();
    ASSERT_NE(newDocument, oldDocument);
    killAgainAndAgain("--import", oldFile, newFile, newDocument, newDocument, whole);
    EXPECT_GT(whileItWrote, 0);
}

TEST_F(Killed, KilledWhileRestoringTheNextStartFindsTheOldConfigurationOrTheNew)
{
    // Two copies to restore, one of each configuration.
    const fs::path oldCopy = drives.root() / "old.MDB";
    const fs::path newCopy = drives.root() / "new.MDB";
    fs::copy_file(drives.path(test::kSystemDb), oldCopy);
    const fs::path newFile = drives.root() / "new.json";
    std::ofstream(newFile) << largeDocument();
    run({ "--import", newFile.string() });
    const std::string newDocument = exported();
    fs::copy_file(drives.path(test::kSystemDb), newCopy);
    const auto whole = timed([&] { run({ "--restore", oldCopy.string() }); });
    ASSERT_EQ(exported(), oldDocument);
    killAgainAndAgain("--restore", oldCopy, newCopy, newDocument, oldDocument, whole);
}
