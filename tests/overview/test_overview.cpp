// The installation at a glance: the problem rules on small installations,
// the screen that shows them, and the sheet it keeps.
#include "data/AppContext.h"
#include "data/Overview.h"
#include "data/OverviewReport.h"
#include "data/Schema.h"
#include "devices/PortFacts.h"
#include "overview/OverviewPanel.h"
#include "overview/OverviewSheet.h"
#include "platform/hardware/Ports.h"
#include "support/DriveRoot.h"
#include "support/Files.h"
#include "support/Started.h"

#include <QAccessible>
#include <QAccessibleTableInterface>
#include <QFileDialog>
#include <QListWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <tuple>

using namespace tpv;

namespace {

using Severity = data::Problem::Severity;

/// Printers 1 and 4 in the catalogue; terminal 1 on COM1 with profile 1,
/// terminal 2 on a network printer, both registered; scale 1 on COM2.
/// Nothing is wrong with it.
void layOutSound(test::DriveRoot& drives)
{
    // Both registered terminals carry the same text codes '1' and '2' as the pconfig rows below,
    // so the sound layout raises neither a not-configured nor a not-registered problem. The "none"
    // case in the rule test relies on this.
    drives.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('1', 'Barra', 0), ('2', 'Comedor', 0)");
    // Send profile 1 exists, so terminal 1's profile reference resolves and its cell reads "1
    // Cocina". The rule test breaks it by setting idperfil to 7.
    drives.exec(test::kBusinessDb, "INSERT INTO PerfilEnvio VALUES (1, 'Cocina')");
    // The statements run in order on the system file. The catalogue comes before the pconfig rows
    // that reference printers 1 and 4. The pconfig table and its two added columns are built from
    // the program's own schema constants, so each row's twelve values match the table the program
    // reads.
    for (const char* statement : { "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), prnTipo VARCHAR(1))",
             "INSERT INTO printer VALUES (1, 'Epson TM-T20II', '0'), (4, 'Star SP742', '1')", data::kCreatePconfig,
             data::kAddAgruparcargos, data::kAddIdperfil,
             "INSERT INTO pconfig VALUES ('1', 1, 'COM1', '0', NULL, -1, 0, '0', -1, 0, -1, 1), "
             "('2', 4, '127.0.0.1:9100', '1', NULL, 0, 0, '1', -1, 0, -1, 0)",
             "CREATE TABLE bascula (BasCod INT,BasCom INT,BasVel INT,BasBd  INT,BasPar VARCHAR(1),BasStop INT)",
             "INSERT INTO bascula VALUES (1, 2, 9600, 8, 'n', 1)" })
        drives.exec(test::kSystemDb, statement);
}

/// COM1 and COM2 stand for devices that are there, COM3 for one that is not.
void mapPorts(const test::DriveRoot& drives)
{
    // Every known port is first pointed at a path under the drive root that is never created. Any
    // port not remapped below therefore reads as a device that is not there. COM3 keeps that path,
    // which is why the expected port cell ends in "no-device/COM3" and ", no existe".
    for (const QString& name : hardware::portNames())
        hardware::mapPort(name, QString::fromStdString((drives.root() / "no-device" / name.toStdString()).string()));
    // COM1 and COM2 are then pointed at device files that exist on any such system. Terminal 1's
    // printer port and the scale's port 2 therefore count as present.
    hardware::mapPort(QStringLiteral("COM1"), QStringLiteral("/dev/null"));
    hardware::mapPort(QStringLiteral("COM2"), QStringLiteral("/dev/zero"));
}

// One problem, reduced to what the rule tests compare. The text is left out because the tests only
// check that it is not empty.
struct Found {
    std::string subject, kind;
    Severity severity;
    bool operator<(const Found& o) const { return std::tie(subject, kind) < std::tie(o.subject, o.kind); }
    // Equality also compares severity, so a rule that reports the right kind at the wrong severity
    // still fails EXPECT_EQ.
    bool operator==(const Found& o) const { return subject == o.subject && kind == o.kind && severity == o.severity; }
};

// Lets a failed EXPECT_EQ on vectors of Found print each entry as subject, kind and severity name.
std::ostream& operator<<(std::ostream& out, const Found& f)
{
    return out << f.subject << " " << f.kind << " " << data::severityName(f.severity);
}

/// The overview of the installation under the drive root now, read as
/// the program reads it, ports looked up on this machine.
data::Overview readHere()
{
    // A fresh context on every call, so each read sees the files as they are at that moment and
    // carries nothing over from an earlier read.
    data::AppContext context;
    // The business connection string is kept in the context as well as opened. The drive-letter
    // path is resolved under the test's drive root, as the open tests in test_db show.
    context.cadenaDatos = "Provider=Microsoft.Jet.OLEDB.4.0;Data Source=C:\\quorvane\\tpv\\QRVN001.MDB";
    context.cnDatos.open(context.cadenaDatos);
    // The blank after "Data Source=" is a spelling the connection accepts as the same file.
    context.cnSistema.open("Provider=Microsoft.Jet.OLEDB.4.0;Data Source= C:\\quorvane\\tpv\\QRVNSYS.MDB");
    // Ports are looked up through the lookup the program itself uses, so the mapPort remappings
    // made beforehand are in effect.
    return data::readOverview(context, devices::portLookup());
}

// Each test starts from the standard files, the sound installation and the port map. It then
// breaks one thing and reads the overview.
class Installation : public ::testing::Test {
protected:
    void SetUp() override
    {
        // This must run first, because layOutSound inserts into icierre and PerfilEnvio without
        // creating those tables.
        drives.standard();
        layOutSound(drives);
        mapPorts(drives);
    }
    data::Overview read() { return readHere(); }
    // Owns the temporary root for the whole test; readHere reads under it.
    test::DriveRoot drives;
};

} // namespace

TEST(OverviewRules, EachRuleFindsItsOneFault)
{
    // One broken thing: the database it touches, the single statement that breaks it, and exactly
    // the problems expected, in report order.
    struct Case {
        const char* fault;
        const char* database;
        const char* statement;
        std::vector<Found> expected;
    };
    const char* const sys = test::kSystemDb;
    const char* const business = test::kBusinessDb;
    const Case cases[] = {
        { "none", sys, "SELECT 1", {} },
        { "registered, never configured", business, "INSERT INTO icierre VALUES ('3', 'Terraza', 0)",
            { { "TPV 3", "not-configured", Severity::Error } } },
        { "configured, never registered", sys,
            "INSERT INTO pconfig VALUES ('4', 1, 'COM1', '0', NULL, 0, 0, '0', -1, 0, -1, 0)",
            { { "TPV 4", "not-registered", Severity::Warning } } },
        { "no printer", sys, "UPDATE pconfig SET pconfCod = NULL WHERE pconfTpv = '1'",
            { { "TPV 1", "no-printer", Severity::Error } } },
        { "a printer the catalogue no longer has", sys, "UPDATE pconfig SET pconfCod = 12 WHERE pconfTpv = '1'",
            { { "TPV 1", "printer-not-in-catalogue", Severity::Error } } },
        { "no port", sys, "UPDATE pconfig SET pconfPuerto = '' WHERE pconfTpv = '1'",
            { { "TPV 1", "no-port", Severity::Error } } },
        { "a port that is no port", sys, "UPDATE pconfig SET pconfPuerto = 'COM10' WHERE pconfTpv = '1'",
            { { "TPV 1", "port-unknown", Severity::Error } } },
        { "a port whose device is not here", sys, "UPDATE pconfig SET pconfPuerto = 'COM3' WHERE pconfTpv = '1'",
            { { "TPV 1", "device-missing", Severity::Error } } },
        { "a device path that is not here", sys,
            "UPDATE pconfig SET pconfPuerto = '/dev/no-such-printer' WHERE pconfTpv = '1'",
            { { "TPV 1", "device-missing", Severity::Error } } },
        { "a serial drawer without its port", sys, "UPDATE pconfig SET pconfCajon = '2' WHERE pconfTpv = '1'",
            { { "TPV 1", "drawer-no-port", Severity::Error } } },
        { "a serial drawer on the printer's port", sys,
            "UPDATE pconfig SET pconfCajon = '2', pconfCajPuerto = '1' WHERE pconfTpv = '1'",
            { { "TPV 1", "drawer-on-printer-port", Severity::Error } } },
        { "a serial drawer whose device is not here", sys,
            "UPDATE pconfig SET pconfCajon = '2', pconfCajPuerto = '3' WHERE pconfTpv = '1'",
            { { "TPV 1", "drawer-device-missing", Severity::Error } } },
        { "a send profile that is gone", sys, "UPDATE pconfig SET idperfil = 7 WHERE pconfTpv = '1'",
            { { "TPV 1", "profile-missing", Severity::Error } } },
        { "a scale without a port", sys, "UPDATE bascula SET BasCom = NULL",
            { { "Báscula 1", "scale-no-port", Severity::Error } } },
        { "a scale on a port whose device is not here", sys, "UPDATE bascula SET BasCom = 3",
            { { "Báscula 1", "scale-device-missing", Severity::Error } } },
        { "a scale on a port that is no port", sys, "UPDATE bascula SET BasCom = 12",
            { { "Báscula 1", "scale-port-unknown", Severity::Error } } },
    };
    // Each case builds a fresh drive root, so no case's change leaks into the next one.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.fault);
        test::DriveRoot fresh;
        fresh.standard();
        layOutSound(fresh);
        mapPorts(fresh);
        // The breaking statement is applied on top of the sound layout. "none" runs a harmless
        // SELECT 1, so its empty expectation checks the sound installation itself.
        fresh.exec(c.database, c.statement);
        const data::Overview overview = readHere();
        std::vector<Found> found;
        // Problems are collected in report order, and EXPECT_EQ compares the vectors element by
        // element, so order and count both matter.
        for (const data::Problem& p : overview.problems) {
            found.push_back({ p.subject, p.kind, p.severity });
            EXPECT_FALSE(p.text.empty()) << p.kind;
        }
        EXPECT_EQ(found, c.expected);
        // hasErrors must hold exactly when an expected problem is an Error. For example,
        // "configured, never registered" expects only a Warning, so hasErrors must be false there.
        EXPECT_EQ(overview.hasErrors(), std::any_of(c.expected.begin(), c.expected.end(), [](const Found& f) {
            return f.severity == Severity::Error;
        }));
        // The summary reads "Sin problemas." only when nothing was found; a lone warning must
        // already change it.
        EXPECT_EQ(data::summaryLine(overview) == "Sin problemas.", c.expected.empty());
    }
}

TEST_F(Installation, TheCellsSayWhatEachCodeStandsFor)
{
    // Terminal 1 is broken three ways at once: printer 12 is not in the catalogue, COM3 has no
    // device, and profile 7 does not exist.
    drives.exec(
        test::kSystemDb, "UPDATE pconfig SET pconfCod = 12, pconfPuerto = 'COM3', idperfil = 7 WHERE pconfTpv = '1'");
    // Terminal 4 is configured but absent from icierre. Its expected cells below show how its
    // other codes read: a drawer on COM2 and language 3.
    drives.exec(test::kSystemDb, "INSERT INTO pconfig VALUES ('4', 4, 'COM1', '2', '2', 0, -1, '3', 0, -1, 0, 0)");
    const data::Overview overview = read();
    // Three rows come back, the two registered terminals and the unregistered 4, in the order 1,
    // 2, 4.
    ASSERT_EQ(overview.terminals.size(), 3u);

    // cellsOf receives the whole problem list but keeps only this terminal's problems, which is
    // why terminal 2's problems cell below is empty.
    const auto one = data::cellsOf(overview.terminals[0], overview.problems);
    EXPECT_EQ(one.name, "Barra");
    EXPECT_EQ(one.printer, "12 no está en el catálogo");
    // The port cell names the port, the device path it is mapped to, and that the device is
    // missing.
    EXPECT_EQ(one.port, "COM3 (" + (drives.root() / "no-device/COM3").string() + "), no existe");
    EXPECT_EQ(one.drawer, "0 - No hay");
    EXPECT_EQ(one.options, "Logo, Comanda siempre, Agrupar cargos");
    EXPECT_EQ(one.language, "0 - Castellano");
    EXPECT_EQ(one.profile, "7 perfil inexistente");
    // A search rather than equality, because terminal 1's cell holds several problems, each
    // prefixed by its severity.
    EXPECT_NE(one.problems.find("Error: La impresora 12 no está en el catálogo."), std::string::npos) << one.problems;

    const auto two = data::cellsOf(overview.terminals[1], overview.problems);
    EXPECT_EQ(two.printer, "4 Star SP742");
    // A network address is shown as it stands, with no device path added.
    EXPECT_EQ(two.port, "127.0.0.1:9100");
    EXPECT_EQ(two.drawer, "1 - Conectado impresora");
    EXPECT_EQ(two.profile, "Ninguno");
    EXPECT_EQ(two.problems, "");

    const auto four = data::cellsOf(overview.terminals[2], overview.problems);
    EXPECT_EQ(four.code, "4");
    EXPECT_EQ(four.name, "no registrado");
    EXPECT_EQ(four.drawer, "2 - Conectado puerto serie, COM2 (/dev/zero)");
    EXPECT_EQ(four.options, "Ticket siempre, Suprimir cargos");
    EXPECT_EQ(four.language, "3 - Galego");

    ASSERT_EQ(overview.scales.size(), 1u);
    const auto scale = data::cellsOf(overview.scales[0], overview.problems);
    // columns flattens the scale's cells into table order. The final empty string is the problems
    // cell, since the scale is sound.
    EXPECT_EQ(data::columns(scale),
        (std::vector<std::string> { "1", "COM 2", "COM2 (/dev/zero)", "9600", "8", "Ninguno", "1", "" }));
}

TEST_F(Installation, TheJsonReportIsTheDocumentedShape)
{
    drives.exec(test::kSystemDb, "UPDATE pconfig SET pconfCod = 12 WHERE pconfTpv = '1'");
    const data::Overview overview = read();
    // The report info is fixed, so the output depends only on the overview.
    const data::ReportInfo info { "2026-12-13T08:00:00Z", "/srv/tpv", "0 - Access", "", "" };
    const std::string json = data::reportJson(overview, info);
    // Every key in its place, in this order, whatever the installation.
    std::vector<std::string> keys;
    // Finds each newline followed by two spaces and a quote, which marks a top-level key of the
    // indented object; nested keys sit deeper and are skipped. The key runs from at + 4 (past the
    // newline, two spaces and the quote) to the next quote. For "\n  \"format\"", that gives
    // format.
    for (std::size_t at = json.find("\n  \""); at != std::string::npos; at = json.find("\n  \"", at + 1))
        keys.push_back(json.substr(at + 4, json.find('"', at + 4) - at - 4));
    EXPECT_EQ(keys,
        (std::vector<std::string> {
            "format", "version", "generated", "installation", "terminals", "scales", "problems", "summary" }));
    EXPECT_NE(json.find("\"format\": \"tpvconf-resumen\",\n  \"version\": 1,"), std::string::npos) << json;
    EXPECT_NE(json.find("\"kind\": \"printer-not-in-catalogue\""), std::string::npos) << json;
    EXPECT_NE(json.find("\"inCatalogue\": false"), std::string::npos) << json;
    // One error, from printer 12, and no warnings.
    EXPECT_NE(json.find("\"summary\": {\n    \"errors\": 1,\n    \"warnings\": 0\n  }"), std::string::npos) << json;
    // The same overview, the same document.
    EXPECT_EQ(data::reportJson(read(), info), json);
}

namespace {

/// The demo-like installation of the window tests, with two terminals
/// configured: terminal 2 points at a printer the catalogue does not have,
/// on a port whose device is not there.
test::Started startedWithTerminals()
{
    // Terminal 2 references printer 12 on COM3, so the screen tests expect two errors, both on
    // terminal 2.
    return test::Started([](test::DriveRoot& drives) {
        drives.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('1', 'Barra', 0), ('2', 'Comedor', 0)");
        for (const char* statement : { data::kCreatePconfig, data::kAddAgruparcargos, data::kAddIdperfil,
                 "INSERT INTO pconfig VALUES ('1', 1, 'COM1', '0', NULL, -1, 0, '0', -1, 0, -1, 1), "
                 "('2', 12, 'COM3', '0', NULL, 0, 0, '0', -1, 0, -1, 0)" })
            drives.exec(test::kSystemDb, statement);
        // Ports are mapped during layout, so COM3 already reads as missing when the screen reads
        // the installation.
        mapPorts(drives);
    });
}

// Assumes the table has an item at that cell.
QString cell(test::Started& s, int row, int column)
{
    return s.find<QTableWidget>("terminalTable")->item(row, column)->text();
}

} // namespace

TEST(OverviewScreen, OneRowATerminalAndItsProblemsHighlightedAndSpoken)
{
    test::Started s = startedWithTerminals();
    s.openPanel("overviewButton");
    auto* table = s.find<QTableWidget>("terminalTable");
    ASSERT_TRUE(table->isVisible());
    // Opening the panel puts focus on the table, ready for the arrow keys.
    EXPECT_EQ(s.focus(), "terminalTable");
    ASSERT_EQ(table->rowCount(), 2);
    EXPECT_EQ(cell(s, 0, 1), "Barra");
    EXPECT_EQ(cell(s, 0, 2), "1 Epson TM-T20II");
    // Column 7 holds the profile and column 8 the problems; row 0 has no problems.
    EXPECT_EQ(cell(s, 0, 7), "1 Cocina");
    EXPECT_EQ(cell(s, 0, 8), "");
    EXPECT_EQ(cell(s, 1, 2), "12 no está en el catálogo");
    EXPECT_TRUE(cell(s, 1, 3).endsWith(QStringLiteral(", no existe"))) << cell(s, 1, 3).toStdString();

    // The row with a problem stands out, and a screen reader reads what it is.
    EXPECT_NE(table->item(1, 0)->background(), table->item(0, 0)->background());
    // A second cue besides the background: the problems cell of a faulty row carries an icon.
    EXPECT_FALSE(table->item(1, 8)->icon().isNull());
    QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(table);
    ASSERT_TRUE(accessible && accessible->tableInterface());
    // The accessible name of cell (1, 8) carries both of terminal 2's problem texts, so a screen
    // reader hears about the printer and about the port.
    const QString spoken = accessible->tableInterface()->cellAt(1, 8)->text(QAccessible::Name);
    EXPECT_TRUE(spoken.contains(QStringLiteral("La impresora 12 no está en el catálogo.")));
    EXPECT_TRUE(spoken.contains(QStringLiteral("COM3")));
    EXPECT_EQ(s.find<QWidget>("summaryLine")->property("text").toString(), QStringLiteral("2 errores y 0 avisos."));
    // Listed whole below the tables, each with its severity.
    auto* list = s.find<QListWidget>("problemList");
    // The list holds one entry per problem, not per terminal, so terminal 2 appears twice.
    ASSERT_EQ(list->count(), 2);
    EXPECT_EQ(list->item(0)->text(), QStringLiteral("Error · TPV 2: La impresora 12 no está en el catálogo."));
    EXPECT_TRUE(list->item(1)->text().startsWith(QStringLiteral("Error · TPV 2: El puerto de la impresora «COM3»")));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(list)->text(QAccessible::Name), QStringLiteral("Problemas"));
    EXPECT_EQ(accessible->text(QAccessible::Name), QStringLiteral("Terminales"));

    // Read-only, and nothing to save or delete here.
    EXPECT_EQ(table->editTriggers(), QAbstractItemView::NoEditTriggers);
    // Save and delete stay disabled while the overview is shown.
    EXPECT_FALSE(s.find<QPushButton>("cmdGuardar")->isEnabled());
    EXPECT_FALSE(s.find<QPushButton>("cmdEliminar")->isEnabled());
}

TEST(OverviewScreen, EnterOpensTheRecordAsIfTypedAndEscapeComesBack)
{
    test::Started s = startedWithTerminals();
    s.typeCode(QStringLiteral("kotw3"));
    s.click("cmdSiguiente");
    // Alt+R, as the keyboard reaches it; the button is pressed as a click
    // is, animated.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_R, Qt::AltModifier);
    // Lets the animated button press finish before the table is checked.
    QTest::qWait(250);
    auto* table = s.find<QTableWidget>("terminalTable");
    ASSERT_TRUE(table->isVisible());
    // Down then Return selects row 1, which is terminal 2.
    QTest::keyClick(table, Qt::Key_Down);
    QTest::keyClick(table, Qt::Key_Return);
    ASSERT_TRUE(s.find<QWidget>("frameConfig")->isVisible());
    EXPECT_EQ(s.find<QLineEdit>("txtCodTPV")->text(), QStringLiteral("2"));
    EXPECT_EQ(s.find<QLineEdit>("txtNomPuerto")->text(), QStringLiteral("COM3"));
    // As typed: the printer the catalogue does not have is said at once.
    EXPECT_EQ(s.said(), (std::vector<std::string> { "Código de impresora no válido" }));

    // Escape is sent to whatever widget holds focus, and must return to the overview with focus on
    // the table.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    EXPECT_TRUE(table->isVisible());
    EXPECT_FALSE(s.find<QWidget>("frameConfig")->isVisible());
    EXPECT_EQ(s.focus(), "terminalTable");

    // A problem of the list opens the record it is about, as its row does.
    s.find<QLineEdit>("txtCodTPV")->clear();
    // The code field was just cleared, so the "2" checked at the end can only come from the list
    // entry. Alt+P moves focus to the problem list.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_P, Qt::AltModifier);
    ASSERT_EQ(s.focus(), "problemList");
    // Return on the first entry, which is about terminal 2.
    QTest::keyClick(s.find<QWidget>("problemList"), Qt::Key_Return);
    ASSERT_TRUE(s.find<QWidget>("frameConfig")->isVisible());
    EXPECT_EQ(s.find<QLineEdit>("txtCodTPV")->text(), QStringLiteral("2"));
}

TEST(OverviewScreen, TheSheetIsWrittenWhereTheOperatorChose)
{
    test::Started s = startedWithTerminals();
    s.openPanel("overviewButton");
    const auto sheet = s.drives.root() / "hoja.pdf";
    QString offered;
    // Stands in for the modal dialog: it records the file offered by default, chooses the sheet
    // path, and accepts.
    s.host().dialogs = [&](QDialog& dialog) {
        auto& files = dynamic_cast<QFileDialog&>(dialog);
        // value(0) yields an empty string if nothing was preselected, which then fails the
        // endsWith check.
        offered = files.selectedFiles().value(0);
        files.selectFile(QString::fromStdString(sheet.string()));
        dialog.accept();
    };
    s.click("saveSheetButton");
    // The offered default path ends in the sheet's own file name.
    EXPECT_TRUE(offered.endsWith(overview::sheetFileName())) << offered.toStdString();
    EXPECT_EQ(s.said(), (std::vector<std::string> { "Se ha guardado la hoja en " + sheet.string() }));
    // A written PDF starts with this signature.
    EXPECT_EQ(test::bytesOf(sheet).substr(0, 5), "%PDF-");
}

namespace {

/// What a command prints, and how it ended.
std::pair<int, std::string> run(const std::string& command)
{
    std::string out;
    // Standard error is discarded, so only standard output is captured.
    FILE* pipe = ::popen((command + " 2>/dev/null").c_str(), "r");
    char buffer[4096];
    // Reads in 4096-byte chunks until fread returns 0.
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        out.append(buffer, n);
    const int status = ::pclose(pipe);
    // Gives the exit code, or -1 when the command did not exit normally, for example when it was
    // killed by a signal.
    return { WIFEXITED(status) ? WEXITSTATUS(status) : -1, out };
}

bool toolAvailable(const char* name)
{
    // "command -v" exits 0 only when the name resolves to a command.
    return run(std::string("command -v ") + name).first == 0;
}

} // namespace

TEST_F(Installation, TheSheetReadsAsTheOverviewOnAnA4Page)
{
    // The checks below shell out to these three tools, so the test stops if any is missing.
    for (const char* tool : { "pdftotext", "pdftoppm", "pdfinfo" })
        ASSERT_TRUE(toolAvailable(tool)) << tool << ": scripts/setup test installs poppler-utils";
    // This time terminal 2 is the one broken, with printer 12 on COM3.
    drives.exec(test::kSystemDb, "UPDATE pconfig SET pconfCod = 12, pconfPuerto = 'COM3' WHERE pconfTpv = '2'");
    const data::Overview overview = read();
    const data::ReportInfo info { "2026-12-13T08:00:00Z", drives.root().string(), "0 - Access", "", "" };
    const auto pdf = drives.root() / "hoja.pdf";
    QString why;
    // writeSheet returns false and fills why when it cannot write.
    ASSERT_TRUE(overview::writeSheet(overview, info, QString::fromStdString(pdf.string()), &why)) << why.toStdString();

    const auto [infoStatus, pages] = run("pdfinfo '" + pdf.string() + "'");
    ASSERT_EQ(infoStatus, 0);
    // pdfinfo prints the page size; this checks the page is A4 in portrait, not landscape.
    EXPECT_NE(pages.find("595 x 842 pts (A4)"), std::string::npos) << pages; // A4 portrait, 595 x 842 points

    const auto [textStatus, text] = run("pdftotext -layout '" + pdf.string() + "' -");
    ASSERT_EQ(textStatus, 0);
    // Layout mode keeps each cell's text together, so whole phrases can be searched for.
    for (const char* expected : { "2026-12-13", "0 - Access", "Barra", "Comedor", "Epson TM-T20II", "COM3",
             "Problemas: Error: La impresora 12 no está en el catálogo.", "Báscula", "2 errores y 0 avisos." })
        EXPECT_NE(text.find(expected), std::string::npos) << expected << "\n" << text;

    // Cells wrap at word boundaries, never inside a word.
    EXPECT_NE(text.find("Impresora"), std::string::npos) << text;
    // These whole words appear only if wrapping never split them.
    EXPECT_NE(text.find("Castellano"), std::string::npos) << text;

    // Rendered, the page has ink on it: not a blank page.
    const auto image = drives.root() / "hoja";
    // Renders only page 1, in grayscale, at 40 dpi. The output is named after the given prefix,
    // hence hoja-1.pgm. At that resolution an A4 page is about 330 by 468 pixels.
    ASSERT_EQ(run("pdftoppm -r 40 -gray -f 1 -l 1 '" + pdf.string() + "' '" + image.string() + "'").first, 0);
    const std::string pgm = test::bytesOf(drives.root() / "hoja-1.pgm");
    // Comfortably below the size of a real page, so an empty or truncated image fails here.
    ASSERT_GT(pgm.size(), 1000u);
    std::size_t dark = 0;
    // Starts a tenth of the way in to skip the header, then counts bytes below 128 as dark pixels.
    for (std::size_t i = pgm.size() / 10; i < pgm.size(); ++i)
        dark += static_cast<unsigned char>(pgm[i]) < 128 ? 1 : 0;
    EXPECT_GT(dark, 200u);

    // Where it cannot be written, it says why and leaves nothing.
    const auto nowhere = drives.root() / "hoja.pdf" / "dentro.pdf";
    // Cleared so that a non-empty why can only come from this second call.
    why.clear();
    // The target lies inside a path that is a file, so it cannot be created.
    EXPECT_FALSE(overview::writeSheet(overview, info, QString::fromStdString(nowhere.string()), &why));
    EXPECT_FALSE(why.isEmpty());
}
