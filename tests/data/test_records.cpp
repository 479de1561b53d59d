// The record modules on their own: find, save and remove against real
// database files, with the statements they send.
#include "data/AppContext.h"
#include "data/Printers.h"
#include "data/Records.h"
#include "data/Scales.h"
#include "data/Terminals.h"
#include "platform/db/DbError.h"
#include "platform/trace/Trace.h"
#include "support/DriveRoot.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>

using namespace tpv;
using Rows = std::vector<std::vector<std::string>>;
using Sent = std::vector<std::string>;

namespace {

// Fixture for the printer and scale modules: a system database with printer and bascula tables,
// and a connection that the module functions use, while checks read the stored rows through drives
// and the sent statements through trace.
class Records : public ::testing::Test {
protected:
    void SetUp() override
    {
        // prnCod is declared INT, so a saved code lands as an integer; the first printer test
        // checks this through typeof.
        drives.database(test::kSystemDb,
            { "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), prnTipo VARCHAR(1))",
                "CREATE TABLE bascula (BasCod INT,BasCom INT,BasVel INT,BasBd  INT,BasPar VARCHAR(1),BasStop INT)" });
        cn.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    }
    // Reads straight from the database file through drives rather than through cn, so a check sees
    // what was stored, not what the module would read back.
    Rows rows(const std::string& query) { return drives.rows(test::kSystemDb, query); }
    // Keeps only the traced statements that start with INSERT or UPDATE; rfind with position 0 is
    // a prefix test.
    std::vector<std::string> inserts() const
    {
        std::vector<std::string> out;
        for (const auto& s : trace.sent()) {
            if (s.rfind("INSERT", 0) == 0 || s.rfind("UPDATE", 0) == 0)
                out.push_back(s);
        }
        return out;
    }

    test::DriveRoot drives;
    // Declared after drives because members are built in declaration order, and the trace path
    // needs drives.root().
    test::TraceFile trace { drives.root() / "trace.log" };
    // Declared last, so it is destroyed first, before the trace and the drive folder.
    db::Connection cn;
};

} // namespace

TEST_F(Records, APrinterIsFoundSavedAndRemovedByItsCode)
{
    // The table is empty, so the lookup finds nothing.
    EXPECT_FALSE(data::findPrinter(cn, "12"));
    // The apostrophe, percent sign and underscore must come back unchanged in the row below.
    data::savePrinter(cn, "12", "Epson's TM-T20 100%_", 2);
    EXPECT_EQ(rows("SELECT prnCod, prnDes, prnTipo, typeof(prnCod) FROM printer"),
        (Rows { { "12", "Epson's TM-T20 100%_", "2", "integer" } }));
    const auto found = data::findPrinter(cn, "12");
    ASSERT_TRUE(found);
    EXPECT_EQ(found->description, "Epson's TM-T20 100%_");
    EXPECT_EQ(found->type, 2);

    // An existing code keeps its row: description and type change.
    data::savePrinter(cn, "12", "Epson TM-T20III", 1);
    // Saving an existing code updates that row, so there is still one row.
    EXPECT_EQ(rows("SELECT prnCod, prnDes, prnTipo FROM printer"), (Rows { { "12", "Epson TM-T20III", "1" } }));
    // "07" is looked up as typed and stored as the number.
    data::savePrinter(cn, "07", "Siete", 0);
    // The saved code is the number 7, while the sent SELECT keeps "07" as typed (checked in the
    // statement list below).
    EXPECT_EQ(rows("SELECT prnCod FROM printer WHERE prnDes = 'Siete'"), (Rows { { "7" } }));
    data::savePrinter(cn, "-5", "Negativo", 0);
    EXPECT_EQ(rows("SELECT prnCod FROM printer WHERE prnDes = 'Negativo'"), (Rows { { "-5" } }));

    data::removePrinter(cn, "12");
    EXPECT_EQ(rows("SELECT count(*) FROM printer WHERE prnCod = 12"), (Rows { { "0" } }));
    // Removing 12 leaves the rows for 7 and -5, hence 2.
    EXPECT_EQ(rows("SELECT count(*) FROM printer"), (Rows { { "2" } }));

    // Four saves (12 twice, 07 and -5) and one removal give 5 BEGIN IMMEDIATE and 5 COMMIT.
    const Sent sent = trace.sent();
    for (const char* statement : { "SELECT * FROM printer WHERE prnCod = 12", "SELECT * FROM printer WHERE prnCod = 07",
             "SELECT * FROM printer WHERE prnCod = -5", "DELETE * FROM printer WHERE prnCod = 12" })
        EXPECT_NE(std::find(sent.begin(), sent.end(), statement), sent.end()) << statement;
    // Each save and delete runs in a transaction of its own.
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "BEGIN IMMEDIATE"), 5);
    EXPECT_EQ(std::count(sent.begin(), sent.end(), "COMMIT"), 5);
}

TEST_F(Records, OnlyTheFirstOfTwoPrintersSharingACodeChanges)
{
    // Two rows with the same code 3, inserted directly so the module's own save cannot prevent the
    // duplicate.
    drives.exec(test::kSystemDb, "INSERT INTO printer VALUES (3, 'Uno', '0'), (3, 'Dos', '1')");
    EXPECT_EQ(data::findPrinter(cn, "3")->description, "Uno");
    data::savePrinter(cn, "3", "Cambiada", 2);
    // Ordering by rowid shows that the save changed the first inserted row and left the second one
    // alone.
    EXPECT_EQ(rows("SELECT prnCod, prnDes, prnTipo FROM printer ORDER BY rowid"),
        (Rows { { "3", "Cambiada", "2" }, { "3", "Dos", "1" } }));
    data::removePrinter(cn, "3");
    // Removal is by code, so both rows with code 3 go.
    EXPECT_TRUE(rows("SELECT * FROM printer").empty());
}

TEST_F(Records, AStoredTypeOutsideTheListIsNone)
{
    // Stored types '7', 'x', '' and NULL fall outside what reads as a type; the integer 2 is
    // accepted; a NULL description reads as empty.
    drives.exec(test::kSystemDb,
        "INSERT INTO printer VALUES (1, 'a', '7'), (2, NULL, NULL), (3, 'c', 'x'), (4, 'd', ''), (5, 'e', 2)");
    struct Case {
        const char* code;
        std::optional<int> type;
        const char* description;
    } cases[] = { { "1", std::nullopt, "a" }, { "2", std::nullopt, "" }, { "3", std::nullopt, "c" },
        { "4", std::nullopt, "d" }, { "5", 2, "e" } };
    for (const auto& c : cases) {
        const auto printer = data::findPrinter(cn, c.code);
        ASSERT_TRUE(printer) << c.code;
        EXPECT_EQ(printer->type, c.type) << c.code;
        EXPECT_EQ(printer->description, c.description) << c.code;
    }
}

TEST_F(Records, TypedTextNeverChangesAStatementsShape)
{
    // Each text is not a printer code, so every call must throw TypeMismatch before sending
    // anything; clearing the trace per code lets the empty sent list prove that.
    for (const char* code : { "1 OR 1=1", "1;DROP TABLE printer", "", "-", "1.5", "x" }) {
        trace.clear();
        for (const auto& attempt : std::vector<std::function<void()>> { [&] { data::findPrinter(cn, code); },
                 [&] { data::savePrinter(cn, code, "x", 0); }, [&] { data::removePrinter(cn, code); } }) {
            try {
                attempt();
                // Reached only if the call returned, which the test counts as a failure.
                ADD_FAILURE() << code;
            } catch (const db::DbError& e) {
                EXPECT_EQ(e.number(), db::err::TypeMismatch) << code;
            }
        }
        EXPECT_EQ(trace.sent(), Sent {}) << code;
    }
    // The table is still there after the DROP TABLE text was offered.
    EXPECT_TRUE(drives.hasTable(test::kSystemDb, "printer"));
}

TEST_F(Records, AScaleIsFoundReadSavedAndRemovedByItsCode)
{
    // A scale code is a number here, unlike the printer code, which is text.
    EXPECT_FALSE(data::findScale(cn, 3));
    data::saveScale(cn, 3, { 2, 9600, 8, "i", 1 });
    EXPECT_EQ(rows("SELECT BasCod, BasCom, BasVel, BasBd, BasPar, BasStop FROM bascula"),
        (Rows { { "3", "2", "9600", "8", "i", "1" } }));
    // findScale returns the code it found, as a 16-bit value.
    EXPECT_EQ(data::findScale(cn, 3), std::optional<std::int16_t>(3));
    const auto scale = data::readScale(cn, 3);
    ASSERT_TRUE(scale);
    EXPECT_EQ(scale->port, 2);
    EXPECT_EQ(scale->speed, 9600);
    EXPECT_EQ(scale->dataBits, 8);
    EXPECT_EQ(scale->parity, "i");
    EXPECT_EQ(scale->stopBits, 1);

    // Saving an existing code replaces every column of its row.
    data::saveScale(cn, 3, { 4, 2400, 7, "e", 2 });
    EXPECT_EQ(rows("SELECT BasCod, BasCom, BasVel, BasBd, BasPar, BasStop FROM bascula"),
        (Rows { { "3", "4", "2400", "7", "e", "2" } }));
    data::removeScale(cn, 3);
    EXPECT_TRUE(rows("SELECT * FROM bascula").empty());

    const Sent sent = trace.sent();
    // Both the spaced and the unspaced WHERE forms must appear among the sent statements.
    for (const char* statement : { "SELECT * FROM bascula WHERE BasCod = 3", "SELECT * FROM bascula WHERE BasCod=3",
             "DELETE * FROM bascula WHERE BasCod = 3" })
        EXPECT_NE(std::find(sent.begin(), sent.end(), statement), sent.end()) << statement;
}

TEST_F(Records, ScaleCodesAreDigitsUpTo32767)
{
    struct Case {
        const char* text;
        std::optional<std::int16_t> code;
    } cases[] = { { "7", 7 }, { "007", 7 }, { "0", 0 }, { "32767", 32767 }, { "32768", std::nullopt },
        { "-1", std::nullopt }, { "", std::nullopt }, { " 7", std::nullopt }, { "7 ", std::nullopt },
        { "1.5", std::nullopt }, { "1e3", std::nullopt }, { "+7", std::nullopt }, { "x", std::nullopt } };
    for (const auto& c : cases)
        EXPECT_EQ(data::scaleCode(c.text), c.code) << c.text;
    // isPrinterCode, by contrast, allows a leading minus but not a plus.
    EXPECT_TRUE(data::isPrinterCode("-5"));
    EXPECT_TRUE(data::isPrinterCode("07"));
    for (const char* bad : { "", "-", "+5", " 5", "5.", "5,", "x" })
        EXPECT_FALSE(data::isPrinterCode(bad)) << bad;
}

TEST(Profiles, EntriesShowTheirIds)
{
    struct Case {
        int id;
        const char* description;
        const char* entry;
    } cases[] = { { 5, "Cocina", "5  Cocina" }, { 12, "Postres", "12 Postres" }, { 123, "Barra", "123Barra" },
        { 0, "Ninguno", "0  Ninguno" }, { 1234, "Largo", "1234 Largo" }, { -7, "Baja", "-7 Baja" } };
    for (const auto& c : cases)
        EXPECT_EQ(data::profileEntry(c.id, c.description), c.entry);
}

TEST(Profiles, RowsWithoutAWholeIdArePassedOverAndTraced)
{
    test::DriveRoot drives;
    // Of these rows, only ids 12, 1, 3 and 1234 are whole numbers; NULL, 'x' and 2.5 must be
    // skipped, and a NULL description reads as empty.
    drives.database(test::kBusinessDb,
        { "CREATE TABLE PerfilEnvio (idperfil INT, Descripcion VARCHAR(50))",
            "INSERT INTO PerfilEnvio VALUES (12, 'Postres'), (NULL, 'Sin número'), (1, 'Cocina'), (3, NULL), "
            "('x', 'Letra'), (2.5, 'Medio'), (1234, 'Largo')" });
    const test::TraceFile trace(drives.root() / "trace.log");
    data::AppContext context;
    // Profiles come from the business database through the context's cnDatos connection.
    context.cadenaDatos = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB";
    context.cnDatos.open(context.cadenaDatos);
    const auto profiles = data::readProfiles(context);
    std::vector<std::pair<int, std::string>> read;
    for (const auto& p : profiles)
        read.emplace_back(p.id, p.description);
    EXPECT_EQ(read,
        (std::vector<std::pair<int, std::string>> {
            { 12, "Postres" }, { 1, "Cocina" }, { 3, "" }, { 1234, "Largo" } }));
    // The trace is closed before its file is read back for the NOTE lines.
    trace::close();
    // One note per skipped row, in table order, with the offending value or "nulo" in parentheses.
    EXPECT_EQ(test::traced(drives.root() / "trace.log", "NOTE"),
        (std::vector<std::string> { "PerfilEnvio: se omite un perfil cuyo idperfil no es un número entero (nulo)",
            "PerfilEnvio: se omite un perfil cuyo idperfil no es un número entero (x)",
            "PerfilEnvio: se omite un perfil cuyo idperfil no es un número entero (2.5)" }));
}

namespace {

// Fixture for terminal records: registered terminals in the business database's icierre table,
// per-terminal settings in a pconfig table of the system database, and a context holding both
// connections.
class TerminalRecords : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.standard();
        drives.exec(test::kBusinessDb,
            "INSERT INTO icierre VALUES ('1', 'Barra', 0), ('5', 'PDA camareros', -1), ('6', NULL, NULL)");
        drives.exec(test::kSystemDb,
            "CREATE TABLE pconfig (pconfTpv VARCHAR(1), pconfCod INT,pconfPuerto VARCHAR(30),pconfCajon "
            "VARCHAR(1),pconfCajPuerto VARCHAR(1),pconflogo BIT, pconfsiempre BIT, pconfidioma VARCHAR(1),Enviarsp "
            "BIT, Suprcargos BIT, agruparcargos BIT, idperfil INT)");
        context.cadenaDatos = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB";
        context.cnDatos.open(context.cadenaDatos);
        context.cnSistema.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    }
    Rows rows(const std::string& query) { return drives.rows(test::kSystemDb, query); }

    test::DriveRoot drives;
    test::TraceFile trace { drives.root() / "trace.log" };
    data::AppContext context;
};

// Builds a config with fixed printer 4, port COM1, language 1 and profile 12; options sets all
// five boolean settings to the same value.
data::TerminalConfig config(int drawer, std::optional<int> drawerPort, bool options)
{
    data::TerminalConfig c;
    c.printer = 4;
    c.port = "COM1";
    c.drawer = drawer;
    c.drawerPort = drawerPort;
    c.logo = c.ticketAlways = c.orderAlways = c.suppressCharges = c.groupCharges = options;
    c.language = 1;
    c.profile = 12;
    return c;
}

} // namespace

TEST_F(TerminalRecords, RegisteredTerminalsAndTheirFlag)
{
    const auto barra = data::findRegisteredTerminal(context, "1");
    ASSERT_TRUE(barra);
    EXPECT_EQ(barra->name, "Barra");
    EXPECT_FALSE(barra->remoteOrdering);
    EXPECT_TRUE(data::findRegisteredTerminal(context, "5")->remoteOrdering);
    const auto nulls = data::findRegisteredTerminal(context, "6");
    ASSERT_TRUE(nulls);
    EXPECT_EQ(nulls->name, "");
    EXPECT_FALSE(nulls->remoteOrdering);
    EXPECT_FALSE(data::findRegisteredTerminal(context, "2"));
    // The code is sent quoted, as text.
    EXPECT_EQ(trace.sent().front(), "SELECT Nomtpv, telecomanda FROM icierre WHERE cierreCod = '1'");
}

TEST_F(TerminalRecords, OneRowPerTerminalWithTheDrawersPortOnlyForASerialDrawer)
{
    // With drawer 2 the drawer port 4 is stored; true settings are stored as -1, false ones as 0.
    data::saveTerminalConfig(context.cnSistema, "3", config(2, 4, true));
    const char* const query = "SELECT pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, "
                              "pconfsiempre, Enviarsp, Suprcargos, agruparcargos, pconfidioma, idperfil FROM pconfig";
    EXPECT_EQ(rows(query), (Rows { { "3", "4", "COM1", "2", "4", "-1", "-1", "-1", "-1", "-1", "1", "12" } }));
    // On the printer: the drawer's port stays as it was.
    data::saveTerminalConfig(context.cnSistema, "3", config(1, std::nullopt, false));
    EXPECT_EQ(rows(query), (Rows { { "3", "4", "COM1", "1", "4", "0", "0", "0", "0", "0", "1", "12" } }));
    // A new row on the printer: no port at all.
    data::saveTerminalConfig(context.cnSistema, "4", config(1, 7, false));
    EXPECT_EQ(rows("SELECT pconfCajPuerto FROM pconfig WHERE pconfTpv = '4'"), (Rows { { "NULL" } }));

    const auto read = data::findTerminalConfig(context.cnSistema, "3");
    ASSERT_TRUE(read);
    EXPECT_EQ(read->printer, 4);
    EXPECT_EQ(read->drawer, 1);
    // Reading returns the stored port 4 even though the drawer is now 1.
    EXPECT_EQ(read->drawerPort, 4);
    EXPECT_EQ(read->language, 1);
    EXPECT_EQ(read->profile, 12);
    EXPECT_FALSE(read->logo);

    data::removeTerminalConfig(context.cnSistema, "3");
    EXPECT_EQ(rows("SELECT pconfTpv FROM pconfig"), (Rows { { "4" } }));
    const Sent sent = trace.sent();
    // The statements differ only in the case of pconfTPV and pconfTpv, and both must have been
    // sent.
    for (const char* statement : { "SELECT * FROM pconfig WHERE pconfTPV = '3'",
             "SELECT * FROM pconfig WHERE pconfTpv = '3'", "DELETE * FROM pconfig WHERE pconfTPV = '3'" })
        EXPECT_NE(std::find(sent.begin(), sent.end(), statement), sent.end()) << statement;
}

TEST_F(TerminalRecords, NullsAndValuesOutsideTheListsReadAsNothing)
{
    // Row 7 has drawer '5', drawer port '0' and language 'x', which read as nothing, and a NULL
    // profile, which reads as 0; row 8 has drawer port 'a', which reads as nothing, while drawer
    // 2, language '3' and profile 77 are kept.
    drives.exec(test::kSystemDb,
        "INSERT INTO pconfig VALUES ('7', NULL, NULL, '5', '0', NULL, NULL, 'x', NULL, NULL, NULL, NULL),"
        "('8', 3, 'LPT1', '2', 'a', -1, 0, '3', -1, 0, -1, 77)");
    const auto nulls = data::findTerminalConfig(context.cnSistema, "7");
    ASSERT_TRUE(nulls);
    EXPECT_FALSE(nulls->printer);
    EXPECT_EQ(nulls->port, "");
    EXPECT_FALSE(nulls->drawer);
    EXPECT_FALSE(nulls->drawerPort);
    EXPECT_FALSE(nulls->language);
    EXPECT_EQ(nulls->profile, 0);
    EXPECT_FALSE(
        nulls->logo || nulls->ticketAlways || nulls->orderAlways || nulls->suppressCharges || nulls->groupCharges);
    const auto odd = data::findTerminalConfig(context.cnSistema, "8");
    ASSERT_TRUE(odd);
    EXPECT_EQ(odd->drawer, 2);
    EXPECT_FALSE(odd->drawerPort);
    EXPECT_EQ(odd->language, 3);
    EXPECT_EQ(odd->profile, 77);
    EXPECT_TRUE(odd->logo);
    EXPECT_FALSE(odd->ticketAlways);
}

TEST_F(TerminalRecords, TerminalCodesAreOneOrTwoDigitsFromOneToNine)
{
    // Only one or two digits whose value is 1 to 9 count, so "01" passes while "0", "10" and "001"
    // fail.
    for (const char* good : { "1", "9", "01", "09" })
        EXPECT_TRUE(data::isTerminalCode(good)) << good;
    for (const char* bad : { "", "0", "00", "10", "99", "x", "-1", " 1", "1.", "001" })
        EXPECT_FALSE(data::isTerminalCode(bad)) << bad;
}
