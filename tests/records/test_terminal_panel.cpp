// The terminal configuration panel, typed into as an operator would.
#include "support/PgServer.h"
#include "support/Started.h"
#include "support/TraceFile.h"

#include <QAccessible>
#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <gtest/gtest.h>

using namespace tpv;
using Rows = std::vector<std::vector<std::string>>;
using Said = std::vector<std::string>;

namespace {

// The columns are named one by one, so each expected row lists terminal, printer, port name,
// drawer, drawer port, the five option flags, language and profile in that order. ORDER BY rowid
// makes back() the latest row inserted.
const char* const kRow = "SELECT pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, pconfsiempre, "
                         "Enviarsp, Suprcargos, agruparcargos, pconfidioma, idperfil FROM pconfig ORDER BY rowid";

/// Registered: 1 Barra, 2 Comedor, 3 Terraza, 9 Almacén (no remote
/// ordering), 5 PDA camareros (remote ordering). Configured: 2 (printer 1,
/// drawer on serial port com3, profile 12), 3 (drawer on the printer, a
/// printer no longer in the catalogue), 9 (nothing but nulls and values
/// outside the lists).
class TerminalPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Each icierre row carries a code, a name and the remote-ordering flag, which is -1 for
        // terminal 5 only. The pconfig rows are the stored configurations, and both tables are
        // filled before the panel opens.
        s.drives.exec(test::kBusinessDb,
            "INSERT INTO icierre VALUES ('1', 'Barra', 0), ('2', 'Comedor', 0), ('3', 'Terraza', 0), "
            "('5', 'PDA camareros', -1), ('9', 'Almacén', 0)");
        s.drives.exec(test::kSystemDb,
            "INSERT INTO pconfig VALUES ('2', 1, 'COM1', '2', '3', -1, 0, '1', -1, 0, -1, 12), "
            "('3', 40, 'LPT1', '1', '5', 0, 0, '0', 0, 0, 0, 0), "
            "('9', NULL, NULL, '7', NULL, 0, 0, NULL, 0, 0, 0, 77)");
        s.openPanel("PushButton2");
    }
    QLineEdit* field(const char* name) { return s.find<QLineEdit>(name); }
    QComboBox* list(const char* name) { return s.find<QComboBox>(name); }
    QString label(const char* name) { return s.find<QLabel>(name)->text(); }
    bool enabled(const char* name) { return s.find<QWidget>(name)->isEnabled(); }
    bool checked(const char* name) { return s.find<QAbstractButton>(name)->isChecked(); }
    void enter(const char* name, const QString& text)
    {
        s.typeInto(name, text);
        // Return goes to whatever has focus after typing. When the panel has sent focus elsewhere,
        // the key lands there and not in the named field.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    Rows configs() { return s.drives.rows(test::kSystemDb, kRow); }

    test::Started s;
};

} // namespace

TEST_F(TerminalPanel, TerminalCodesOutsideOneToNineAreRefused)
{
    // Each refusal empties the field and keeps focus there, so the next code needs no clear. "00"
    // is refused like 0.
    for (const char* code : { "", "0", "10", "x", "-1", "00" }) {
        SCOPED_TRACE(code);
        enter("txtCodTPV", QString::fromLatin1(code));
        EXPECT_EQ(s.said(), Said { "Rango válido para el código de TPV: 1..9" });
        EXPECT_TRUE(field("txtCodTPV")->text().isEmpty());
        EXPECT_EQ(s.focus(), "txtCodTPV");
    }
    // The bounds 1 and 9 are accepted and show a terminal name. An accepted code stays in the
    // field, hence the clear.
    for (const char* code : { "1", "9" }) {
        field("txtCodTPV")->clear();
        enter("txtCodTPV", QString::fromLatin1(code));
        EXPECT_TRUE(s.said().empty()) << code;
        EXPECT_FALSE(label("lbNomTPV").isEmpty()) << code;
    }
}

TEST_F(TerminalPanel, AnUnregisteredCodeIsToldAndResets)
{
    // Terminal 2 is loaded first so the reset can be seen to empty the printer field it filled.
    enter("txtCodTPV", QStringLiteral("2"));
    field("txtCodTPV")->clear();
    enter("txtCodTPV", QStringLiteral("4"));
    EXPECT_EQ(s.said(), Said { "El TPV no está registrado" });
    EXPECT_TRUE(field("txtCodTPV")->text().isEmpty());
    EXPECT_TRUE(field("txtCodImp")->text().isEmpty());
    EXPECT_TRUE(label("lbNomTPV").isEmpty());
    EXPECT_FALSE(enabled("cmdGuardar"));
    EXPECT_FALSE(enabled("cmdEliminar"));
}

TEST_F(TerminalPanel, RemoteOrderingDecidesTheProfileList)
{
    struct Case {
        const char* code;
        const char* name;
        bool remote;
    } cases[] = { { "1", "Barra", false }, { "5", "PDA camareros", true } };
    for (const auto& c : cases) {
        // The click in the code field resets the panel between cases, as it does before a second
        // lookup in the other tests.
        QTest::mouseClick(field("txtCodTPV"), Qt::LeftButton);
        enter("txtCodTPV", QString::fromLatin1(c.code));
        SCOPED_TRACE(c.code);
        EXPECT_EQ(label("lbNomTPV"), QString::fromUtf8(c.name));
        // The remote flag checks Option1 and enables both Option1 and the profile list. With the
        // flag off, both are disabled and Option1 is unchecked.
        EXPECT_EQ(checked("Option1"), c.remote);
        EXPECT_EQ(enabled("Option1"), c.remote);
        EXPECT_EQ(enabled("ComboPerfil"), c.remote);
        EXPECT_EQ(list("ComboPerfil")->currentText(), QStringLiteral("0   Ninguno"));
        // No configuration yet: the printer comes next; nothing to save or delete.
        EXPECT_EQ(s.focus(), "txtCodImp");
        EXPECT_FALSE(enabled("cmdGuardar"));
        EXPECT_FALSE(enabled("cmdEliminar"));
    }
    // The name is read out after a lookup.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.find<QWidget>("lbNomTPV"))->text(QAccessible::Name),
        QStringLiteral("PDA camareros"));
}

TEST_F(TerminalPanel, AStoredRowIsShownFieldByField)
{
    enter("txtCodTPV", QStringLiteral("2"));
    EXPECT_TRUE(s.said().empty());
    // Printer 1 comes from row 2, with its description from the printer catalogue shown beside it.
    EXPECT_EQ(field("txtCodImp")->text(), QStringLiteral("1"));
    EXPECT_EQ(label("lbDesImp"), QStringLiteral("Epson TM-T20II"));
    EXPECT_EQ(field("txtNomPuerto")->text(), QStringLiteral("COM1"));
    // Drawer '2' is the serial entry and drawer port '3' is "com3". With a serial drawer the port
    // list is on.
    EXPECT_EQ(list("cmbCajon")->currentText(), QStringLiteral("2 - Conectado puerto serie"));
    EXPECT_EQ(list("cmbCajPuerto")->currentText(), QStringLiteral("com3"));
    EXPECT_TRUE(enabled("cmbCajon"));
    EXPECT_TRUE(enabled("cmbCajPuerto"));
    for (const auto& [box, on] : std::initializer_list<std::pair<const char*, bool>> {
             { "logo", true }, { "siempre", false }, { "siempre2", true }, { "suprimir", false }, { "agrupar", true } })
        EXPECT_EQ(checked(box), on) << box;
    EXPECT_EQ(list("cmbIdioma")->currentText(), QStringLiteral("1 - Català"));
    // A terminal without remote ordering still shows its stored profile.
    EXPECT_EQ(list("ComboPerfil")->currentText(), QStringLiteral("12 Postres"));
    EXPECT_FALSE(enabled("ComboPerfil"));
    EXPECT_TRUE(enabled("cmdGuardar"));
    EXPECT_TRUE(enabled("cmdEliminar"));
    // With a row found, focus goes to the printer code, just as for an unconfigured terminal.
    EXPECT_EQ(s.focus(), "txtCodImp");
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.find<QWidget>("lbDesImp"))->text(QAccessible::Name),
        QStringLiteral("Epson TM-T20II"));

    // Drawer on the printer, from the reset state: the port list stays off.
    // A printer code no longer in the catalogue is told, emptied, and Delete
    // is still offered.
    QTest::mouseClick(field("txtCodTPV"), Qt::LeftButton);
    enter("txtCodTPV", QStringLiteral("3"));
    // Row 3's printer 40 is not in the catalogue. The message is given and the printer code
    // emptied, yet the row's other fields still load.
    EXPECT_EQ(s.said(), Said { "Código de impresora no válido" });
    EXPECT_EQ(list("cmbCajon")->currentText(), QStringLiteral("1 - Conectado impresora"));
    EXPECT_EQ(list("cmbCajPuerto")->currentText(), QStringLiteral("com1"));
    EXPECT_FALSE(enabled("cmbCajPuerto"));
    EXPECT_TRUE(field("txtCodImp")->text().isEmpty());
    EXPECT_EQ(s.focus(), "txtCodImp");
    EXPECT_TRUE(enabled("cmdEliminar"));
}

TEST_F(TerminalPanel, NullsAndValuesOutsideTheListsShowNothing)
{
    list("cmbIdioma")->setCurrentIndex(2); // left by an earlier terminal
    enter("txtCodTPV", QStringLiteral("9"));
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(label("lbNomTPV"), QStringLiteral("Almacén"));
    EXPECT_TRUE(field("txtCodImp")->text().isEmpty());
    EXPECT_TRUE(field("txtNomPuerto")->text().isEmpty());
    // Drawer '7' matches no entry, so the list shows none. The language left at index 2 is cleared
    // too, not kept.
    EXPECT_EQ(list("cmbCajon")->currentIndex(), -1);
    EXPECT_EQ(list("cmbIdioma")->currentIndex(), -1);
    for (const char* box : { "logo", "siempre", "siempre2", "suprimir", "agrupar" })
        EXPECT_FALSE(checked(box)) << box;
    // A profile removed from the business database: none.
    EXPECT_EQ(list("ComboPerfil")->currentText(), QStringLiteral("0   Ninguno"));
    EXPECT_EQ(s.focus(), "txtCodImp");
}

TEST_F(TerminalPanel, ThePrinterAndThePortRules)
{
    enter("txtCodTPV", QStringLiteral("1"));
    // The port name wants a printer first.
    s.typeInto("txtNomPuerto", QStringLiteral("X"));
    EXPECT_EQ(s.focus(), "txtCodImp");
    field("txtCodImp")->clear();
    // Letters, an unknown code and an empty field are each refused; the field is emptied and keeps
    // focus.
    for (const char* bad : { "x", "77", "" }) {
        enter("txtCodImp", QString::fromLatin1(bad));
        EXPECT_EQ(s.said(), Said { "Código de impresora no válido" }) << bad;
        EXPECT_TRUE(field("txtCodImp")->text().isEmpty());
        EXPECT_EQ(s.focus(), "txtCodImp");
    }
    // A known printer shows its description and moves focus on to the port name.
    enter("txtCodImp", QStringLiteral("1"));
    EXPECT_EQ(label("lbDesImp"), QStringLiteral("Epson TM-T20II"));
    EXPECT_EQ(s.focus(), "txtNomPuerto");
    // Emptying the printer code takes its description away.
    field("txtCodImp")->clear();
    EXPECT_TRUE(label("lbDesImp").isEmpty());
    // setText puts the code back without Return, so the rest of the test runs with printer 1.
    field("txtCodImp")->setText(QStringLiteral("1"));

    QTest::keyClick(field("txtNomPuerto"), Qt::Key_Return);
    // Return in an empty port name is refused with a message, and focus stays there.
    EXPECT_EQ(s.said(), Said { "Introducir un nombre de puerto" });
    EXPECT_EQ(s.focus(), "txtNomPuerto");
    QTest::keyClicks(field("txtNomPuerto"), QStringLiteral("COM1"));
    // Typing the port name alone, before any Return, turns on Save and the drawer list.
    EXPECT_TRUE(enabled("cmdGuardar"));
    EXPECT_TRUE(enabled("cmbCajon"));
    QTest::keyClick(field("txtNomPuerto"), Qt::Key_Tab);
    EXPECT_EQ(s.focus(), "cmbCajon");
    // Enter in the drawer goes on only to an enabled port list.
    QTest::keyClick(list("cmbCajon"), Qt::Key_Return);
    // The drawer shows an entry whose port list is off, so Enter keeps focus in the drawer.
    EXPECT_EQ(s.focus(), "cmbCajon");
    list("cmbCajon")->setCurrentIndex(2);
    // setCurrentIndex does not emit activated, which Qt emits only for a user's choice, so the
    // signal is sent by hand. The panel answers that signal by turning the port list on or off.
    emit list("cmbCajon")->activated(2);
    EXPECT_TRUE(enabled("cmbCajPuerto"));
    QTest::keyClick(list("cmbCajon"), Qt::Key_Return);
    EXPECT_EQ(s.focus(), "cmbCajPuerto");
    // Drawer on the printer (index 1) turns the port list off again; index 2 turns it back on for
    // the checks below.
    list("cmbCajon")->setCurrentIndex(1);
    emit list("cmbCajon")->activated(1);
    EXPECT_FALSE(enabled("cmbCajPuerto"));
    list("cmbCajon")->setCurrentIndex(2);
    emit list("cmbCajon")->activated(2);

    // Clearing the port name takes the drawer lists and Save away at once.
    field("txtNomPuerto")->clear();
    for (const char* off : { "cmbCajon", "cmbCajPuerto", "cmdGuardar" })
        EXPECT_FALSE(enabled(off)) << off;
    // Text set without typing brings all three back, so the panel follows any change of the port
    // name.
    field("txtNomPuerto")->setText(QStringLiteral("COM2"));
    for (const char* on : { "cmbCajon", "cmbCajPuerto", "cmdGuardar" })
        EXPECT_TRUE(enabled(on)) << on;
}

TEST_F(TerminalPanel, SavingANewTerminalThenChangingItKeepsOneRow)
{
    // Terminal 5 is registered with remote ordering but has no row, so this save inserts one.
    enter("txtCodTPV", QStringLiteral("5"));
    enter("txtCodImp", QStringLiteral("1"));
    enter("txtNomPuerto", QStringLiteral("COM1"));
    list("cmbCajon")->setCurrentIndex(2);
    emit list("cmbCajon")->activated(2);
    // Drawer port index 3 is stored as "4".
    list("cmbCajPuerto")->setCurrentIndex(3);
    for (const char* box : { "logo", "siempre", "siempre2", "suprimir", "agrupar" })
        s.find<QCheckBox>(box)->setChecked(true);
    list("cmbIdioma")->setCurrentIndex(1);
    list("ComboPerfil")->setCurrentIndex(1);
    // Enter in the drawer's port saves.
    QTest::keyClick(list("cmbCajPuerto"), Qt::Key_Return);
    EXPECT_TRUE(s.said().empty());
    // Traced into the row: terminal 5, printer 1, port COM1, drawer 2, drawer port 4, the five
    // boxes as -1, language index 1 as 1, and profile "1  Cocina" as 1.
    EXPECT_EQ(configs().back(),
        (std::vector<std::string> { "5", "1", "COM1", "2", "4", "-1", "-1", "-1", "-1", "-1", "1", "1" }));
    // A save resets the panel and returns focus to the terminal code.
    EXPECT_TRUE(field("txtCodTPV")->text().isEmpty());
    EXPECT_EQ(s.focus(), "txtCodTPV");

    // Saved again with the drawer on the printer: the same row; the drawer's
    // port keeps what it held; the options cleared store no.
    enter("txtCodTPV", QStringLiteral("5"));
    // The saved profile is found again by its id.
    EXPECT_EQ(list("ComboPerfil")->currentText(), QStringLiteral("1  Cocina"));
    list("cmbCajon")->setCurrentIndex(1);
    emit list("cmbCajon")->activated(1);
    for (const char* box : { "logo", "siempre", "siempre2", "suprimir", "agrupar" })
        s.find<QCheckBox>(box)->setChecked(false);
    s.click("cmdGuardar");
    // There are four rows: the three from SetUp plus terminal 5's, which the second save updated
    // in place.
    EXPECT_EQ(configs().size(), 4u);
    EXPECT_EQ(
        configs().back(), (std::vector<std::string> { "5", "1", "COM1", "1", "4", "0", "0", "0", "0", "0", "1", "1" }));
}

TEST_F(TerminalPanel, ADisabledProfileListStillStoresItsEntry)
{
    enter("txtCodTPV", QStringLiteral("2"));
    // Terminal 2 has no remote ordering, so its profile list is off, yet the save writes its 12
    // back unchanged.
    EXPECT_FALSE(enabled("ComboPerfil"));
    s.click("cmdGuardar");
    EXPECT_EQ(configs().front().back(), "12");
}

TEST_F(TerminalPanel, AProfileOfAnyIdIsKeptAndOneWithoutAnIdPassedOver)
{
    // Another program left a profile without an id, and one of four digits.
    s.drives.exec(test::kBusinessDb, "INSERT INTO PerfilEnvio VALUES (NULL, 'Sin número'), (1234, 'Largo')");
    s.click("PushButton2"); // the list read again
    EXPECT_TRUE(s.said().empty());
    QStringList entries;
    for (int i = 0; i < list("ComboPerfil")->count(); ++i)
        entries << list("ComboPerfil")->itemText(i);
    // Entries run in ascending id, and the four-digit id is kept whole. The row with a null id is
    // left out, and reading the list raises no message.
    EXPECT_EQ(entries, (QStringList { "0   Ninguno", "1  Cocina", "2  Barra y cocina", "12 Postres", "1234 Largo" }));

    enter("txtCodTPV", QStringLiteral("5"));
    enter("txtCodImp", QStringLiteral("1"));
    enter("txtNomPuerto", QStringLiteral("COM1"));
    // A language is chosen because Save refuses without one, as MissingDataIsAskedForInOrder
    // shows.
    list("cmbIdioma")->setCurrentIndex(0);
    list("ComboPerfil")->setCurrentIndex(4);
    s.click("cmdGuardar");
    EXPECT_TRUE(s.said().empty());
    // The id stored is the entry's full 1234.
    EXPECT_EQ(configs().back().back(), "1234");
    enter("txtCodTPV", QStringLiteral("5"));
    EXPECT_EQ(list("ComboPerfil")->currentText(), QStringLiteral("1234 Largo"));
}

TEST_F(TerminalPanel, AHugeDescriptionAnotherProgramWroteIsReadNoFurtherThanItsColumn)
{
    // Ten million characters in printer 1's description, written with the
    // sqlite3 library by a program that does not check the column's size.
    s.drives.exec(test::kSystemDb,
        "PRAGMA ignore_check_constraints = 1; "
        "UPDATE printer SET prnDes = replace(hex(zeroblob(5000000)), '0', 'x') WHERE prnCod = 1");
    enter("txtCodTPV", QStringLiteral("2"));
    EXPECT_TRUE(s.said().empty());
    // Only the first 255 characters reach the label, and no message is shown.
    EXPECT_EQ(label("lbDesImp"), QString(255, QLatin1Char('x')));
    // The printer screen shows as much, and saves it back as it was shown.
    s.click("PushButton1");
    s.typeInto("txtCod", QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(field("txtDes")->text().size(), 255);
}

TEST_F(TerminalPanel, MissingDataIsAskedForInOrder)
{
    // A stored row with no port name and a drawer on a serial port: the
    // drawer's port list is reachable and Enter there saves.
    s.drives.exec(test::kSystemDb, "UPDATE pconfig SET pconfPuerto = '' WHERE pconfTpv = '2'");
    enter("txtCodTPV", QStringLiteral("2"));
    ASSERT_TRUE(enabled("cmbCajPuerto"));
    // Enter in the drawer's port saves. The missing port name is asked for and given focus.
    s.press("cmbCajPuerto", Qt::Key_Return);
    EXPECT_EQ(s.said(), Said { "Faltan datos!!!" });
    EXPECT_EQ(s.focus(), "txtNomPuerto");

    // A first terminal saved after start-up, with no language chosen.
    QTest::mouseClick(field("txtCodTPV"), Qt::LeftButton);
    // Terminal 1 has no row; the click above reset the panel from terminal 2.
    enter("txtCodTPV", QStringLiteral("1"));
    enter("txtCodImp", QStringLiteral("1"));
    enter("txtNomPuerto", QStringLiteral("COM1"));
    // With no language, Save asks for one and stores nothing, leaving the three SetUp rows.
    list("cmbIdioma")->setCurrentIndex(-1);
    s.click("cmdGuardar");
    EXPECT_EQ(s.said(), Said { "Faltan datos!!!" });
    EXPECT_EQ(s.focus(), "cmbIdioma");
    EXPECT_EQ(configs().size(), 3u);
}

TEST_F(TerminalPanel, DeleteAsksNothingAndResets)
{
    test::TraceFile trace(s.drives.root() / "trace.log");
    enter("txtCodTPV", QStringLiteral("2"));
    // Delete asks for no confirmation. There is no message, the row is gone, Delete is off and the
    // code is emptied.
    s.click("cmdEliminar");
    EXPECT_TRUE(s.said().empty());
    EXPECT_TRUE(s.drives.rows(test::kSystemDb, "SELECT * FROM pconfig WHERE pconfTpv = '2'").empty());
    EXPECT_TRUE(field("txtCodTPV")->text().isEmpty());
    EXPECT_FALSE(enabled("cmdEliminar"));
    const auto sent = trace.sent();
    // The statement is matched as sent, word for word, among everything the trace caught.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "DELETE * FROM pconfig WHERE pconfTPV = '2'"), sent.end());
}

TEST_F(TerminalPanel, EscapeInTheTerminalOrPrinterCodeEndsTheProgram)
{
    for (const char* name : { "txtCodTPV", "txtCodImp" }) {
        // Each case gets a fresh program, since Escape in the first one ends it.
        test::Started other;
        other.openPanel("PushButton2");
        // The printer code is reached here after a terminal lookup, so terminal 1 is looked up
        // first.
        if (std::string(name) == "txtCodImp") {
            other.typeInto("txtCodTPV", QStringLiteral("1"));
            QTest::keyClick(other.find<QWidget>("txtCodTPV"), Qt::Key_Return);
        }
        other.press(name, Qt::Key_Escape);
        EXPECT_FALSE(other.start->window->isVisible()) << name;
    }
    // Escape in the port name leaves the program running.
    s.press("txtNomPuerto", Qt::Key_Escape);
    EXPECT_TRUE(s.start->window->isVisible());
}

class TerminalPanelOnAServer : public test::OnPgServer { };

TEST_F(TerminalPanelOnAServer, TheBusinessDataComesFromTheServerAndSurvivesItsRestart)
{
    test::Started s("2", test::pgServer(), "QRVN001", test::kPgDriver);
    // The system rows are set up through s.drives as in the other tests. The profile list below
    // matches the server's data rather than the local set, which also had "2  Barra y cocina".
    s.drives.exec(test::kSystemDb, "INSERT INTO pconfig VALUES ('5', 1, 'COM4', '0', '', 0, 0, '2', 0, 0, 0, 12)");
    s.openPanel("PushButton2");
    auto* profiles = s.find<QComboBox>("ComboPerfil");
    QStringList entries;
    for (int i = 0; i < profiles->count(); ++i)
        entries << profiles->itemText(i);
    EXPECT_EQ(entries, (QStringList { "0   Ninguno", "1  Cocina", "12 Postres" }));

    // Each lookup clicks the code field first, resetting the panel, then types 5 and presses
    // Return in the field itself.
    auto lookUp = [&] {
        QTest::mouseClick(s.find<QLineEdit>("txtCodTPV"), Qt::LeftButton);
        s.typeInto("txtCodTPV", QStringLiteral("5"));
        QTest::keyClick(s.find<QWidget>("txtCodTPV"), Qt::Key_Return);
    };
    lookUp();
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(s.find<QLabel>("lbNomTPV")->text(), QStringLiteral("PDA camareros"));
    EXPECT_TRUE(s.find<QRadioButton>("Option1")->isChecked());
    EXPECT_EQ(profiles->currentText(), QStringLiteral("12 Postres"));

    {
        // While gone is alive the server is unreachable. The lookup must raise exactly one
        // critical message, whose text starts with the error number shown, and leave the program
        // running.
        test::ServerGone gone;
        lookUp();
        ASSERT_EQ(s.host().messages.size(), 1u);
        EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
        EXPECT_EQ(s.host().messages[0].text.rfind("Error -2147467259", 0), 0u) << s.host().messages[0].text;
        // This clears what was said, so the lookup after the restart is checked on its own.
        s.said();
        EXPECT_FALSE(s.host().ended);
        EXPECT_TRUE(s.start->window->isVisible());
    }
    // The server is back: the next lookup works.
    lookUp();
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(s.find<QLabel>("lbNomTPV")->text(), QStringLiteral("PDA camareros"));
}
