// Programs that save the same records as the screens do: two at once, one
// killed in the middle of its saves, one kept waiting by another writer,
// one on a full disk. Every save that is reported made is there, whole;
// every failure is reported; the rows are always one save's, never a mix.
#include "faults/Faults.h"
#include "faults/Pattern.h"
#include "support/DriveRoot.h"
#include "support/Files.h"

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

using namespace tpv;
namespace fs = std::filesystem;
using Row = std::vector<std::string>;
using Rows = std::vector<Row>;

namespace {

const std::string kTerminalRows = std::string("SELECT ") + faults::kTerminalColumns + " FROM pconfig ORDER BY rowid";

/// A first start on the installation has made its tables: the saving
/// program runs start-up's database steps as the program does.
class Savers : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.standard();
        drives.file(test::kPrinterFile, "1|Epson TM-T20II*0\r\n");
    }

    std::unique_ptr<test::Child> saver(
        const std::vector<std::string>& arguments, std::optional<rlim_t> fileSizeLimit = std::nullopt) const
    {
        std::vector<std::string> argv { TPVCONF_FAULT_SAVER };
        argv.insert(argv.end(), arguments.begin(), arguments.end());
        return std::make_unique<test::Child>(
            argv, std::vector<std::string> { "TPVCONF_DRIVE_ROOT=" + drives.root().string() }, fileSizeLimit);
    }

    /// Serves the commands one by one; the answers in order.
    std::vector<std::string> serve(
        const std::vector<std::string>& commands, std::optional<rlim_t> fileSizeLimit = std::nullopt) const
    {
        return serve(saver({ "serve" }, fileSizeLimit), commands);
    }

    /// The same, with the installation's files on a disk that has only
    /// room bytes free.
    std::vector<std::string> serveOnSmallDisk(const std::vector<std::string>& commands, std::uintmax_t room) const
    {
        return serve(std::make_unique<test::Child>(
                         test::SmallDisk::command(drives.root() / "c", room, { TPVCONF_FAULT_SAVER, "serve" }),
                         std::vector<std::string> { "TPVCONF_DRIVE_ROOT=" + drives.root().string() }),
            commands);
    }

    static std::vector<std::string> serve(std::unique_ptr<test::Child> child, const std::vector<std::string>& commands)
    {
        std::vector<std::string> answers;
        for (const auto& c : commands) {
            child->send(c);
            answers.push_back(child->line().value_or("(no answer)"));
        }
        child->closeInput();
        EXPECT_EQ(child->wait(), 0);
        return answers;
    }

    Rows terminals() const { return drives.rows(test::kSystemDb, kTerminalRows); }
    Rows terminals(const std::string& code) const
    {
        return drives.rows(test::kSystemDb,
            std::string("SELECT ") + faults::kTerminalColumns + " FROM pconfig WHERE pconfTpv = '" + code + "'");
    }
    Rows printers(int code) const
    {
        return drives.rows(test::kSystemDb,
            "SELECT prnCod, prnDes, prnTipo FROM printer WHERE prnCod = " + std::to_string(code) + " ORDER BY rowid");
    }

    test::DriveRoot drives;
};

/// Which save of the pattern a stored terminal row is; nothing when it is
/// none (a mix of two, or a value no save wrote).
std::optional<int> terminalSave(const std::string& code, const Row& row)
{
    if (row.size() < 2)
        return std::nullopt;
    try {
        const int k = std::stoi(row[1]);
        if (row == faults::terminalRowOf(code, k))
            return k;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

std::optional<int> printerSave(int code, const Row& row)
{
    const std::string prefix = "Impresora ";
    if (row.size() < 3 || row[1].rfind(prefix, 0) != 0)
        return std::nullopt;
    try {
        const int k = std::stoi(row[1].substr(prefix.size()));
        if (row == faults::printerRowOf(code, k))
            return k;
    } catch (const std::exception&) {
    }
    return std::nullopt;
}

/// The last save a program reported of a kind ("terminal", "printer").
std::optional<int> lastReported(const std::vector<std::string>& lines, const std::string& kind)
{
    std::optional<int> last;
    for (const auto& line : lines) {
        if (line.rfind(kind + " ", 0) == 0)
            last = std::stoi(line.substr(kind.size() + 1));
    }
    return last;
}

} // namespace

TEST_F(Savers, TwoProgramsSavingTheSameTerminalAndPrinterAtOnceLeaveOneWholeRowEach)
{
    std::mt19937 random(test::faultSeed());
    for (int round = 0; round < 6; ++round) {
        SCOPED_TRACE(round);
        const std::string terminal = std::to_string(std::uniform_int_distribution<int>(1, 9)(random));
        const int printer = std::uniform_int_distribution<int>(100, 999)(random);
        const int saves = std::uniform_int_distribution<int>(20, 60)(random);
        // From a first start on, every second round: the two starts meet too.
        if (round % 2 == 0) {
            fs::remove_all(drives.root() / "c");
            SetUp();
        }
        const int firsts[] = { 1000 * (2 * round + 1), 1000 * (2 * round + 2) };
        std::unique_ptr<test::Child> programs[2];
        for (int i = 0; i < 2; ++i)
            programs[i] = saver(
                { "repeat", terminal, std::to_string(printer), std::to_string(firsts[i]), std::to_string(saves) });

        std::set<int> lastSaves;
        for (int i = 0; i < 2; ++i) {
            const auto lines = programs[i]->lines();
            EXPECT_EQ(programs[i]->wait(), 0);
            // Each save reported once, in order, and nothing else.
            std::vector<std::string> expected;
            for (int k = firsts[i]; k < firsts[i] + saves; ++k) {
                expected.push_back("terminal " + std::to_string(k));
                expected.push_back("printer " + std::to_string(k));
            }
            EXPECT_EQ(lines, expected) << "program " << i;
            lastSaves.insert(firsts[i] + saves - 1);
        }

        EXPECT_EQ(test::integrity(drives.path(test::kSystemDb)), "ok");
        // One row per code, the last save of one of the two.
        const Rows rows = terminals(terminal);
        ASSERT_EQ(rows.size(), 1u);
        const auto k = terminalSave(terminal, rows[0]);
        ASSERT_TRUE(k) << ::testing::PrintToString(rows[0]);
        EXPECT_TRUE(lastSaves.count(*k)) << *k;
        const Rows stored = printers(printer);
        ASSERT_EQ(stored.size(), 1u);
        const auto p = printerSave(printer, stored[0]);
        ASSERT_TRUE(p) << ::testing::PrintToString(stored[0]);
        EXPECT_TRUE(lastSaves.count(*p)) << *p;
    }
}

TEST_F(Savers, KilledWhileSavingTheNextStartFindsTheOldRowOrTheNewNeverAMix)
{
    constexpr int kKills = 30;
    ASSERT_EQ(serve({ "terminal 3 0", "printer 7 0" }), (std::vector<std::string> { "ok", "ok" }));
    std::mt19937 random(test::faultSeed());
    int terminal = 0, printer = 0; // the saves the rows hold now
    int halfWritten = 0;
    for (int kill = 0; kill < kKills; ++kill) {
        SCOPED_TRACE(kill);
        const int first = 1000 * (kill + 1);
        std::vector<std::string> lines;
        {
            auto program = saver({ "repeat", "3", "7", std::to_string(first), "0" });
            std::this_thread::sleep_for(std::chrono::milliseconds(std::uniform_int_distribution<int>(0, 250)(random)));
            program->kill();
            lines = program->lines();
            EXPECT_EQ(program->wait(), -1);
        }
        halfWritten += test::hotJournal(drives.path(test::kSystemDb)) ? 1 : 0;
        for (const auto& line : lines)
            EXPECT_TRUE(line.rfind("terminal ", 0) == 0 || line.rfind("printer ", 0) == 0) << line;

        // The next start: the program itself.
        const char* binary = std::getenv("TPVCONF_BINARY");
        test::Child next({ binary ? binary : "tpvconf", "--drive-root", drives.root().string(), "--check" });
        const auto said = next.lines();
        EXPECT_EQ(next.wait(), 0) << ::testing::PrintToString(said);
        EXPECT_EQ(test::integrity(drives.path(test::kSystemDb)), "ok");

        // The last save reported, or the one under way when the kill came.
        const auto reportedTerminal = lastReported(lines, "terminal");
        const auto reportedPrinter = lastReported(lines, "printer");
        const std::set<int> terminalMay { reportedTerminal.value_or(terminal),
            reportedTerminal.value_or(first - 1) + 1 };
        const std::set<int> printerMay { reportedPrinter.value_or(printer), reportedPrinter.value_or(first - 1) + 1 };
        const Rows rows = terminals();
        ASSERT_EQ(rows.size(), 1u);
        const auto k = terminalSave("3", rows[0]);
        ASSERT_TRUE(k) << ::testing::PrintToString(rows[0]);
        EXPECT_TRUE(terminalMay.count(*k)) << *k;
        const Rows stored = printers(7);
        ASSERT_EQ(stored.size(), 1u);
        const auto p = printerSave(7, stored[0]);
        ASSERT_TRUE(p) << ::testing::PrintToString(stored[0]);
        EXPECT_TRUE(printerMay.count(*p)) << *p;
        terminal = *k;
        printer = *p;
    }
    std::printf("%d kills: %d left a transaction to undo\n", kKills, halfWritten);
    EXPECT_GT(halfWritten, 0);
}

TEST_F(Savers, AWriterHoldingTheDatabaseLongerThanTheWaitFailsTheSaveInWordsThenTheNextGoesThrough)
{
    ASSERT_EQ(serve({ "terminal 4 1", "printer 9 1" }), (std::vector<std::string> { "ok", "ok" }));
    const Rows before = terminals();
    auto holder = saver({ "serve" });
    holder->send("hold");
    ASSERT_EQ(holder->line(), "held");

    // The program's own wait, longer than nothing and shorter than the hold.
    auto program = saver({ "serve" });
    program->send("terminal 4 2");
    const auto refused = program->line();
    ASSERT_TRUE(refused);
    EXPECT_EQ(refused->rfind("error -2147467259 ", 0), 0u) << *refused;
    EXPECT_TRUE(refused->find("database is locked") != std::string::npos) << *refused;

    holder->send("release");
    EXPECT_EQ(holder->line(), "released");
    EXPECT_EQ(terminals(), before);
    program->send("terminal 4 2");
    EXPECT_EQ(program->line(), "ok");
    program->send("printer 9 2");
    EXPECT_EQ(program->line(), "ok");
    program->closeInput();
    holder->closeInput();
    EXPECT_EQ(program->wait(), 0);
    EXPECT_EQ(holder->wait(), 0);
    EXPECT_EQ(terminals(), Rows { faults::terminalRowOf("4", 2) });
    EXPECT_EQ(printers(9), Rows { faults::printerRowOf(9, 2) });
}

TEST_F(Savers, ASaveOnAFullDiskIsReportedAndLeavesTheOldRowOrTheNew)
{
    ASSERT_EQ(
        serve({ "terminal 3 0", "printer 7 0", "terminal 8 0" }), (std::vector<std::string> { "ok", "ok", "ok" }));
    struct Fill {
        std::string name;
        std::function<std::vector<std::string>(const std::vector<std::string>& commands)> serve;
    };
    std::vector<Fill> fills;
    // A file system with from no room at all to room for a few pages: a
    // save may find no room for its journal, or for the row's new page.
    if (test::SmallDisk::available()) {
        for (std::uintmax_t room = 0; room <= 10 * 4096; room += 4096)
            fills.push_back({ "small file system, room " + std::to_string(room),
                [this, room](const auto& commands) { return serveOnSmallDisk(commands, room); } });
    } else {
        std::printf("no user namespaces here: the disk fills only as a file size limit\n");
    }
    // A file size limit, from nothing writable to past the file's end,
    // through each page: a write may stop in the journal, or half-way into
    // a page of the database itself.
    const rlim_t size = fs::file_size(drives.path(test::kSystemDb));
    std::vector<rlim_t> limits { 0, 100, 512, 600 };
    for (rlim_t at = 4096; at <= size + 8192; at += 4096) {
        limits.push_back(at);
        limits.push_back(at + 100);
    }
    for (const rlim_t limit : limits)
        fills.push_back({ "file size limit " + std::to_string(limit),
            [this, limit](const auto& commands) { return serve(commands, limit); } });

    int k = 0;
    int refused = 0;
    for (const auto& fill : fills) {
        SCOPED_TRACE(fill.name);
        const int next = ++k;
        const Rows terminalsBefore = terminals();
        const Rows printerBefore = printers(7);
        const auto answers = fill.serve(
            { "terminal 3 " + std::to_string(next), "printer 7 " + std::to_string(next), "remove-terminal 8" });
        ASSERT_EQ(answers.size(), 3u);
        for (const auto& answer : answers) {
            EXPECT_TRUE(answer == "ok" || answer.rfind("error -", 0) == 0) << answer;
            refused += answer == "ok" ? 0 : 1;
        }

        // As the next program finds it.
        EXPECT_EQ(test::integrity(drives.path(test::kSystemDb)), "ok");
        const Rows rows = terminals();
        const auto three = std::find_if(rows.begin(), rows.end(), [](const Row& r) { return r[0] == "3"; });
        ASSERT_NE(three, rows.end());
        const auto before3
            = std::find_if(terminalsBefore.begin(), terminalsBefore.end(), [](const Row& r) { return r[0] == "3"; });
        EXPECT_EQ(*three, answers[0] == "ok" ? faults::terminalRowOf("3", next) : *before3);
        EXPECT_EQ(printers(7), answers[1] == "ok" ? Rows { faults::printerRowOf(7, next) } : printerBefore);
        const bool eightGone = std::none_of(rows.begin(), rows.end(), [](const Row& r) { return r[0] == "8"; });
        const bool eightBefore
            = std::any_of(terminalsBefore.begin(), terminalsBefore.end(), [](const Row& r) { return r[0] == "8"; });
        EXPECT_EQ(eightGone, answers[2] == "ok" || !eightBefore);
        EXPECT_EQ(rows.size(), terminalsBefore.size() - (eightBefore && eightGone ? 1 : 0));
    }
    // Both kinds of outcome were seen.
    EXPECT_GT(refused, 0);
    EXPECT_LT(refused, static_cast<int>(3 * fills.size()));
}
