// A seeded random walk over the whole window, starting locked: keys,
// awkward texts, clicks and list choices on every control of every state.
// TPVCONF_WALK_SEED=<n> replays one walk; TPVCONF_WALK_EVENTS=<n> makes
// each walk longer; TPVCONF_WALK_SHAPES=1 lists the messages shown and the
// statement shapes sent.
#include "support/Files.h"
#include "support/Started.h"
#include "support/TraceFile.h"
#include "walk/Statements.h"
#include "walk/Walker.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <map>

using namespace tpv;

namespace {

/// A walk with no driver for SQL Server: a server typed in the connection
/// settings is refused on this machine, never looked for on a network.
const char* const kNoDriver = "tpvconf sin controlador";

/// The installation the walks start from: terminals, their printers and
/// scales, profiles, and a catalogue with awkward descriptions.
void lay(test::DriveRoot& drives)
{
    drives.exec(test::kBusinessDb,
        "INSERT INTO icierre VALUES ('1', 'Barra', 0), ('2', 'Comedor', 0), ('5', 'PDA camareros', -1), "
        "('9', 'Almacén', 0)");
    std::string catalogue;
    const char* descriptions[] = { "Epson TM-T20II", "Epson's 100%_x", "Bixolon SRP-350", "Star TSP100", "O'Neil",
        "Térmica 80 mm", "Impresora de tickets modelo 7", "Citizen CT-S310", "Samsung SRP-270", "Posiflex PP-6900" };
    for (int i = 0; i < 10; ++i)
        catalogue += std::to_string(i + 1) + "|" + descriptions[i] + "*" + std::to_string(i % 3) + "\r\n";
    drives.file(test::kPrinterFile, catalogue);
}

struct Walk {
    unsigned seed;
    bool typesCode;
    int events;
};

int eventsOr(int fallback)
{
    const QByteArray events = qgetenv("TPVCONF_WALK_EVENTS");
    return events.isEmpty() ? fallback : events.toInt();
}

std::vector<Walk> walks()
{
    const QByteArray seed = qgetenv("TPVCONF_WALK_SEED");
    if (!seed.isEmpty()) {
        const unsigned n = seed.toUInt();
        return { { n, n % 2 == 0, eventsOr(1500) } };
    }
    // Even seeds may type the access code; odd ones never do.
    return { { 1, false, eventsOr(600) }, { 3, false, eventsOr(600) }, { 2, true, eventsOr(1500) },
        { 4, true, eventsOr(1500) }, { 6, true, eventsOr(1500) }, { 8, true, eventsOr(1500) } };
}

/// The statements the walk made the program send: each of a shape the
/// program sends, whatever was typed.
void audit(const test::TraceFile& trace, const std::string& replay, std::set<std::string>& shapes)
{
    for (const std::string& sent : trace.sent()) {
        const auto shape = test::statementShape(sent);
        ASSERT_TRUE(shape) << "a quote left open: " << sent << replay;
        EXPECT_TRUE(test::isProgramStatement(*shape))
            << "not a statement of the program: " << sent << "\n  shape: " << *shape << replay;
        shapes.insert(*shape);
    }
}

} // namespace

TEST(RandomWalk, NothingCrashesNothingEscapesTheGateHoldsTheFilesStayWhole)
{
    std::set<std::string> shapes;
    int events = 0, restarts = 0, dialogs = 0;
    for (const Walk& walk : walks()) {
        const std::string replay = "\n  replay: TPVCONF_WALK_SEED=" + std::to_string(walk.seed);
        SCOPED_TRACE("walk seed " + std::to_string(walk.seed));
        std::printf("walk seed %u: %d events%s\n", walk.seed, walk.events, walk.typesCode ? "" : ", code never typed");
        test::Started s(lay, "0", "", "", kNoDriver);
        s.said(); // what start-up said is not the walk's
        const auto before = test::filesUnder(s.drives.root());
        QTemporaryDir traceDir;
        test::TraceFile trace(std::filesystem::path(traceDir.path().toStdString()) / "trace.log");

        test::Walker walker(s, walk.seed, walk.typesCode);
        walker.run(walk.events);
        events += walker.events();
        restarts += walker.restarts();
        dialogs += walker.dialogs();
        EXPECT_EQ(walker.problem(), "") << replay;
        if (qEnvironmentVariableIsSet("TPVCONF_WALK_SHAPES")) {
            std::map<std::string, int> counts;
            for (const auto& m : walker.said())
                ++counts[m.substr(0, 60)];
            for (const auto& [m, n] : counts)
                std::printf("SAID %5d %s\n", n, m.c_str());
        }

        // Without the code nothing is stored: every file as it was, the
        // engine setting included.
        if (!walk.typesCode) {
            EXPECT_TRUE(test::filesUnder(s.drives.root()) == before) << "a file changed behind the gate" << replay;
            for (const std::string& sent : trace.sent())
                EXPECT_EQ(sent.rfind("SELECT", 0), 0u) << "sent behind the gate: " << sent << replay;
        }
        for (const auto& [file, bytes] : test::filesUnder(s.drives.root())) {
            if (bytes.rfind("SQLite format 3", 0) == 0) {
                EXPECT_EQ(test::integrity(file), "ok") << file << replay;
            }
        }
        audit(trace, replay, shapes);
        s.start.reset();
    }
    std::printf("%d events, %d restarts of the program, %d dialogs, %zu statement shapes\n", events, restarts, dialogs,
        shapes.size());
    if (qEnvironmentVariableIsSet("TPVCONF_WALK_SHAPES")) {
        for (const auto& shape : shapes)
            std::printf("SHAPE %s\n", shape.c_str());
    }
}

TEST(RandomWalk, StatementShapes)
{
    struct Case {
        const char* statement;
        const char* shape; // nullptr: a quote left open
    } cases[] = {
        { "SELECT * FROM printer WHERE prnCod = 12", "SELECT * FROM printer WHERE prnCod = ?" },
        { "UPDATE con SET ConTipo = '0',ConServer='O''Neil; x',catalogo=''",
            "UPDATE con SET ConTipo = ?,ConServer=?,catalogo=?" },
        { "INSERT INTO \"t1\" (\"a\") VALUES (-1, NULL, 'x')", "INSERT INTO \"t1\" (\"a\") VALUES (?, ?, ?)" },
        { "SELECT * FROM QRVN001 WHERE x = 'open", nullptr },
    };
    for (const auto& c : cases) {
        const auto shape = test::statementShape(c.statement);
        EXPECT_EQ(shape.has_value(), c.shape != nullptr) << c.statement;
        if (shape && c.shape) {
            EXPECT_EQ(*shape, c.shape);
        }
    }
    // Text that got into a statement changes its shape, and the audit
    // tells it from the program's own.
    for (const char* sent : { "SELECT * FROM printer WHERE prnCod = 12 OR 1=1",
             "SELECT * FROM printer WHERE prnCod = 1; DROP TABLE printer",
             "SELECT * FROM bascula WHERE BasCod = 'x' OR 'a'='a'" }) {
        EXPECT_FALSE(test::isProgramStatement(test::statementShape(sent).value_or(""))) << sent;
    }
    EXPECT_TRUE(test::isProgramStatement(*test::statementShape("SELECT * FROM printer WHERE prnCod = 12")));
}
