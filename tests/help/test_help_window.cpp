// The compatible-printers window: its list, its sorting, and the printer
// fields that open it with F1.
#include "data/CompatiblePrinters.h"
#include "help/AyudaPrinter.h"
#include "platform/db/DbError.h"
#include "support/Started.h"
#include "support/TraceFile.h"

#include <QHeaderView>
#include <QLabel>
#include <QTableView>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tpv;
using Said = std::vector<std::string>;
using Rows = std::vector<std::vector<std::string>>;

namespace {

Rows shown(const std::vector<data::CompatiblePrinter>& rows)
{
    Rows out;
    for (const auto& r : rows)
        out.push_back({ r.code, r.name, r.type });
    return out;
}

/// A system database with its printers, and the help window's data over it.
class HelpData : public ::testing::Test {
protected:
    void SetUp() override
    {
        drives.database(test::kSystemDb,
            { "CREATE TABLE printer (prnCod INT, prnDes VARCHAR(255), prnTipo VARCHAR(1))",
                "INSERT INTO printer VALUES (30, 'Star TSP143', '2'), (10, 'Epson TM-T20', '0'), "
                "(20, 'Bixolon SRP-350', '1'), (40, NULL, '7'), (50, 'Epson''s 100%_x', 'x')" });
    }
    test::DriveRoot drives;
};

} // namespace

// Loads the catalogue twice, once by code and once by description, and checks the rows, the three
// sortings and the statements sent to the database.
TEST_F(HelpData, TheListInCodeOrderWithTypeNamesAndItsSortings)
{
    // The trace records every statement sent while the test runs, and the list of statements is
    // checked at the end.
    test::TraceFile trace(drives.root() / "trace.log");
    data::CompatiblePrinters help;
    help.activar();
    // Mode "0" with an empty prefix takes the whole catalogue, and cargar_tabla returns the number
    // of rows loaded.
    EXPECT_EQ(help.cargar_tabla("0", ""), 5u);
    // Rows come in code order even though they were inserted out of order. Types '0', '1' and '2'
    // show as Paralelo, Serie and Ethernet, and the unknown '7' and 'x' show as empty. A NULL
    // description shows as an empty name.
    EXPECT_EQ(shown(help.rows()),
        (Rows { { "10", "Epson TM-T20", "Paralelo" }, { "20", "Bixolon SRP-350", "Serie" },
            { "30", "Star TSP143", "Ethernet" }, { "40", "", "" }, { "50", "Epson's 100%_x", "" } }));
    // rows(1) sorts by name, so printer 40's empty name comes first and Bixolon second.
    EXPECT_EQ(shown(help.rows(1)).front()[1], "");
    EXPECT_EQ(shown(help.rows(1))[1][1], "Bixolon SRP-350");
    // rows(2) sorts by type text, so the two empty types come first, then Ethernet at index 2, and
    // Serie comes last.
    EXPECT_EQ(shown(help.rows(2)).back()[2], "Serie"); // "Ethernet" before "Paralelo" before "Serie"
    EXPECT_EQ(shown(help.rows(2))[2][2], "Ethernet");
    // rows(0) returns to code order after the other sortings.
    EXPECT_EQ(shown(help.rows(0)).front()[0], "10");

    // By description: a printer without one is left out; still code order.
    help.activar();
    // A LIKE on the description never matches NULL, so printer 40 drops out. That leaves codes 10,
    // 20, 30 and 50, with 30 at index 2.
    EXPECT_EQ(help.cargar_tabla("1", ""), 4u);
    EXPECT_EQ(shown(help.rows()).size(), 4u);
    EXPECT_EQ(shown(help.rows())[2][0], "30");

    // Only the presence of each statement is checked, not how many times it was sent or in what
    // order. The statements cover the work table hartv (create, drop, clear), the catalogue read
    // by code and by description, and one read of hartv for each sorting.
    const auto sent = trace.sent();
    for (const char* statement : { "CREATE TABLE hartv(wcodigo long, wNombre varchar(255), wtipo varchar(10))",
             "DROP TABLE hartv", "DELETE * FROM hartv", "SELECT * FROM printer WHERE PrnCod LIKE '%' ORDER BY PrnCod",
             "SELECT * FROM printer WHERE PrnDes LIKE '%' ORDER BY PrnCod", "SELECT * FROM hartv",
             "SELECT * FROM hartv ORDER BY wCodigo", "SELECT * FROM hartv ORDER BY wNombre",
             "SELECT * FROM hartv ORDER BY wTipo" })
        EXPECT_NE(std::find(sent.begin(), sent.end(), statement), sent.end()) << statement;
}

// Each case gives a search column, what was typed and the codes expected in code order.
TEST_F(HelpData, APrefixStartsTheListAndIsTakenLiterally)
{
    data::CompatiblePrinters help;
    // Activated once, and then each case reloads the same object with cargar_tabla.
    help.activar();
    struct Case {
        const char* mode;
        const char* prefix;
        std::vector<std::string> codes;
    } cases[] = {
        { "1", "EPS", { "10", "50" } }, // any case
        { "1", "EPSON'S 100%", { "50" } }, // a quote and a % as typed
        { "1", "EPSON'S 100%_", { "50" } },
        { "1", "%", { "10", "20", "30", "50" } }, // nothing starts with %: every printer
        { "0", "2", { "20" } },
        { "0", "9", { "10", "20", "30", "40", "50" } },
    };
    // As the "%" and "9" cases show, a prefix that matches nothing brings back the whole
    // catalogue. In description mode, printer 40 with its NULL description stays out even then.
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.mode) + " " + c.prefix);
        help.cargar_tabla(c.mode, c.prefix);
        std::vector<std::string> codes;
        for (const auto& r : help.rows())
            codes.push_back(r.code);
        EXPECT_EQ(codes, c.codes);
    }
    // The printer table still exists after prefixes holding quotes and wildcards were put into the
    // statements.
    EXPECT_TRUE(drives.hasTable(test::kSystemDb, "printer"));
}

TEST_F(HelpData, AnEmptyCatalogueAndAMissingWorkDatabase)
{
    // The work database must not exist beforehand, so that activar is the step that creates it.
    ASSERT_FALSE(std::filesystem::exists(drives.path("C:\\quorvane\\tpv\\wdb.mdb")));
    drives.exec(test::kSystemDb, "DELETE FROM printer");
    data::CompatiblePrinters help;
    help.activar();
    // activar creates the work database file together with a table named vacio.
    EXPECT_TRUE(drives.hasTable("C:\\quorvane\\tpv\\wdb.mdb", "vacio"));
    // Code prefix "1" on an empty catalogue loads nothing, and no fallback rows appear.
    EXPECT_EQ(help.cargar_tabla("0", "1"), 0u);
    EXPECT_TRUE(help.rows().empty());
}

// likePrefix doubles single quotes, escapes %, _ and backslash with a backslash, and appends %.
// The escaped flag is set only when a backslash was added, for example "100%" gives "100\%%" with
// the flag set. Empty text gives just "%".
TEST(LikePrefix, QuotesDoubledWildcardsEscaped)
{
    struct Case {
        const char* text;
        const char* pattern;
        bool escaped;
    } cases[] = { { "", "%", false }, { "EPS", "EPS%", false }, { "O'NEIL", "O''NEIL%", false },
        { "100%", "100\\%%", true }, { "A_B", "A\\_B%", true }, { "C:\\X", "C:\\\\X%", true } };
    for (const auto& c : cases) {
        const auto like = data::likePrefix(c.text);
        EXPECT_EQ(like.pattern, c.pattern) << c.text;
        EXPECT_EQ(like.escaped, c.escaped) << c.text;
    }
}

namespace {

// Finds the dialog's table by the object name "gayu". findChild returns null if no such child
// exists.
QTableView* grid(QDialog& dialog)
{
    return dialog.findChild<QTableView*>(QStringLiteral("gayu"));
}

// Reads column c of every model row as text, in the order the model currently shows.
QStringList column(QDialog& dialog, int c)
{
    QStringList values;
    auto* model = grid(dialog)->model();
    for (int r = 0; r < model->rowCount(); ++r)
        values << model->index(r, c).data().toString();
    return values;
}

/// The demo-like installation with four printers, on the printer panel.
class HelpWindow : public ::testing::Test {
protected:
    // These three printers are added to those the installation already has. The lists in these
    // tests also show code 1, Epson TM-T20II.
    void SetUp() override
    {
        s.drives.exec(test::kSystemDb,
            "INSERT INTO printer VALUES (30, 'Star TSP143', '2'), (10, 'Epson TM-T88', '1'), (20, 'Bixolon', '0')");
    }
    // Looks up a line edit on the open panel by its object name.
    QLineEdit* field(const char* name) { return s.find<QLineEdit>(name); }

    test::Started s;
};

} // namespace

TEST_F(HelpWindow, F1InTheCodeListsChoosesWithEnterAndLoadsThePrinter)
{
    // PushButton1 opens the printer panel, which holds txtCod and txtDes.
    s.openPanel("PushButton1");
    QStringList codes, headings;
    QPoint where(-1, -1);
    QString title;
    // The hook runs while the dialog is open, so everything is captured before Enter closes it.
    s.host().dialogs = [&](QDialog& dialog) {
        title = dialog.windowTitle();
        where = dialog.pos();
        codes = column(dialog, 0);
        for (int c = 0; c < 3; ++c)
            headings << grid(dialog)->model()->headerData(c, Qt::Horizontal).toString();
        // Enter right after opening chooses the first printer shown.
        QTest::keyClick(grid(dialog), Qt::Key_Return);
    };
    // F1 with an empty code field opens the whole list.
    s.press("txtCod", Qt::Key_F1);
    EXPECT_EQ(s.host().dialogsRun, 1);
    EXPECT_EQ(title, QStringLiteral("Ayuda. Impresoras Compatibles con Quorvane Tpv."));
    EXPECT_EQ(where, QPoint(0, 0));
    EXPECT_EQ(headings, (QStringList { "Código", "Marca Modelo Impresora", "Tipo" }));
    EXPECT_EQ(codes, (QStringList { "1", "10", "20", "30" }));
    // Choosing fills both the code and the stored description, and moves the focus to txtDes.
    EXPECT_EQ(field("txtCod")->text(), QStringLiteral("1"));
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Epson TM-T20II"));
    EXPECT_EQ(s.focus(), "txtDes");
    // Nothing was said, so there were no messages.
    EXPECT_TRUE(s.said().empty());
}

TEST_F(HelpWindow, AHeadingSortsTheListAndADoubleClickChooses)
{
    s.openPanel("PushButton1");
    QStringList byName, byType, byCode;
    s.host().dialogs = [&](QDialog& dialog) {
        auto* header = grid(dialog)->horizontalHeader();
        // The header signal is emitted directly. Clicking 1, 2 and 0 sorts by name, type and code,
        // and the final click on 1 leaves Bixolon in the first row.
        emit header->sectionClicked(1);
        byName = column(dialog, 1);
        emit header->sectionClicked(2);
        byType = column(dialog, 2);
        emit header->sectionClicked(0);
        byCode = column(dialog, 0);
        emit header->sectionClicked(1);
        // Bixolon, now the first row by name.
        const QRect cell = grid(dialog)->visualRect(grid(dialog)->model()->index(0, 1));
        // The single click selects the cell first, and the double click then chooses it, which
        // gives code 20.
        QTest::mouseClick(grid(dialog)->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid(dialog)->viewport(), Qt::LeftButton, {}, cell.center());
    };
    s.press("txtCod", Qt::Key_F1);
    EXPECT_EQ(byName, (QStringList { "Bixolon", "Epson TM-T20II", "Epson TM-T88", "Star TSP143" }));
    // Bixolon '0' and printer 1 both show as Paralelo, Star '2' shows as Ethernet, and Epson
    // TM-T88 '1' shows as Serie.
    EXPECT_EQ(byType, (QStringList { "Ethernet", "Paralelo", "Paralelo", "Serie" }));
    EXPECT_EQ(byCode, (QStringList { "1", "10", "20", "30" }));
    EXPECT_EQ(field("txtCod")->text(), QStringLiteral("20"));
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Bixolon"));
}

// Adds names that differ only in case and accents, to check the collation of the name sort.
TEST_F(HelpWindow, TheNameHeadingSortsWithoutRegardToCaseOrAccents)
{
    s.drives.exec(test::kSystemDb,
        "INSERT INTO printer VALUES (41, 'Epson TM-U295', '1'), (42, 'Star TSP700II', '1'), "
        "(43, 'Epson TM-m30', '2'), (44, 'Star mC-Print3', '2'), (45, 'Ñandú térmica', '0'), "
        "(46, 'nube 80', '0'), (47, 'Óptima', '0'), (48, 'ozono', '0'), (49, 'oca', '1'), (50, 'ÑANDÚ serie', '1')");
    s.openPanel("PushButton1");
    QStringList byName;
    s.host().dialogs = [&](QDialog& dialog) {
        emit grid(dialog)->horizontalHeader()->sectionClicked(1);
        byName = column(dialog, 1);
        QTest::keyClick(grid(dialog), Qt::Key_Escape);
    };
    s.press("txtCod", Qt::Key_F1);
    // "Epson TM-m30" comes before "Epson TM-T20II", so case is ignored. Ñ sorts after N, so "nube
    // 80" comes before both Ñandú names. Ó sorts with O, between "oca" and "ozono".
    EXPECT_EQ(byName,
        (QStringList { "Bixolon", "Epson TM-m30", "Epson TM-T20II", "Epson TM-T88", "Epson TM-U295", "nube 80",
            "ÑANDÚ serie", "Ñandú térmica", "oca", "Óptima", "ozono", "Star mC-Print3", "Star TSP143",
            "Star TSP700II" }));

    // What is typed in the description, upper-cased, finds the accented
    // names whatever their case.
    QStringList found;
    s.host().dialogs = [&](QDialog& dialog) {
        found = column(dialog, 1);
        QTest::keyClick(grid(dialog), Qt::Key_Escape);
    };
    // A code is entered first so that F1 is then pressed in the description field.
    s.typeInto("txtCod", QStringLiteral("7"));
    QTest::keyClick(field("txtCod"), Qt::Key_Return);
    // Each key is sent with the upper-cased character as its key code and the typed lowercase
    // character as its text.
    for (const QChar c : QStringLiteral("ñandú")) // typed key by key, accents too
        QTest::sendKeyEvent(QTest::Click, field("txtDes"), Qt::Key(c.toUpper().unicode()), QString(c), Qt::NoModifier);
    QTest::keyClick(field("txtDes"), Qt::Key_F1);
    // The typed "ñandú" is upper-cased and matches both names. They come in code order, 45 then
    // 50.
    EXPECT_EQ(found, (QStringList { "Ñandú térmica", "ÑANDÚ serie" }));
}

TEST_F(HelpWindow, EscapeAndSalirChooseNothingAndClearTheField)
{
    s.openPanel("PushButton1");
    for (const char* how : { "escape", "salir" }) {
        SCOPED_TRACE(how);
        // The lambda copies how, so the hook still has it after the loop moves on. Escape is sent
        // to the grid, and salir is the button named "esc".
        s.host().dialogs = [how](QDialog& dialog) {
            if (std::string(how) == "escape")
                QTest::keyClick(grid(dialog), Qt::Key_Escape);
            else
                QTest::mouseClick(dialog.findChild<QPushButton*>(QStringLiteral("esc")), Qt::LeftButton);
        };
        s.typeInto("txtCod", QStringLiteral("3"));
        QTest::keyClick(field("txtCod"), Qt::Key_F1);
        // Leaving without a choice empties txtCod and keeps the focus there, each time round the
        // loop.
        EXPECT_TRUE(field("txtCod")->text().isEmpty());
        EXPECT_EQ(s.focus(), "txtCod");
    }
    // From the description: the description is cleared, the focus stays.
    s.host().dialogs = [](QDialog& dialog) { QTest::keyClick(grid(dialog), Qt::Key_Escape); };
    // Code 5 and Return lead to the description field, where "algo" is typed before F1.
    s.typeInto("txtCod", QStringLiteral("5"));
    QTest::keyClick(field("txtCod"), Qt::Key_Return);
    QTest::keyClicks(field("txtDes"), QStringLiteral("algo"));
    QTest::keyClick(field("txtDes"), Qt::Key_F1);
    EXPECT_TRUE(field("txtDes")->text().isEmpty());
    EXPECT_EQ(s.focus(), "txtDes");
    EXPECT_EQ(field("txtCod")->text(), QStringLiteral("5"));
}

TEST_F(HelpWindow, F1InTheDescriptionSearchesWhatWasTypedAndTakesTheStoredDescription)
{
    s.openPanel("PushButton1");
    QStringList names;
    s.host().dialogs = [&](QDialog& dialog) {
        names = column(dialog, 1);
        // Row 1 is chosen with the keypad Enter key, not Return.
        grid(dialog)->setCurrentIndex(grid(dialog)->model()->index(1, 0));
        QTest::keyClick(grid(dialog), Qt::Key_Enter);
    };
    s.typeInto("txtCod", QStringLiteral("7"));
    QTest::keyClick(field("txtCod"), Qt::Key_Return);
    // The text "eps'%" is upper-cased to EPS'%, which matches no name, so the whole catalogue of
    // four is shown.
    QTest::keyClicks(field("txtDes"), QStringLiteral("eps'%"));
    QTest::keyClick(field("txtDes"), Qt::Key_F1);
    // Nothing starts with EPS'%: the whole catalogue.
    EXPECT_EQ(names.size(), 4);
    names.clear();
    // The click returns to the code field before a second search is typed.
    QTest::mouseClick(field("txtCod"), Qt::LeftButton);
    s.typeInto("txtCod", QStringLiteral("7"));
    QTest::keyClick(field("txtCod"), Qt::Key_Return);
    QTest::keyClicks(field("txtDes"), QStringLiteral("eps"));
    QTest::keyClick(field("txtDes"), Qt::Key_F1);
    // "eps" matches two names, in code order. Row 1 is Epson TM-T88, code 10, and txtDes receives
    // the stored description rather than the typed "eps".
    EXPECT_EQ(names, (QStringList { "Epson TM-T20II", "Epson TM-T88" }));
    EXPECT_EQ(field("txtCod")->text(), QStringLiteral("10"));
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Epson TM-T88"));
}

TEST_F(HelpWindow, AnEmptyCatalogueIsToldAndTheFieldCleared)
{
    // With the catalogue emptied, F1 gives an information message in place of the dialog and
    // clears the code.
    s.drives.exec(test::kSystemDb, "DELETE FROM printer");
    s.openPanel("PushButton1");
    s.typeInto("txtCod", QStringLiteral("4"));
    QTest::keyClick(field("txtCod"), Qt::Key_F1);
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].text, "No existen Impresoras en el fichero de compatibles");
    EXPECT_EQ(s.host().messages[0].title, "Atención");
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Information);
    EXPECT_EQ(s.host().dialogsRun, 0);
    EXPECT_TRUE(field("txtCod")->text().isEmpty());
}

TEST_F(HelpWindow, TwiceInARowAndFromTheTerminalPanel)
{
    // Terminal '2' is added so the terminal panel accepts it in txtCodTPV.
    s.drives.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('2', 'Comedor', 0)");
    s.openPanel("PushButton2");
    s.typeInto("txtCodTPV", QStringLiteral("2"));
    QTest::keyClick(field("txtCodTPV"), Qt::Key_Return);
    // In code order, rows 2 and 3 are codes 20 and 30. The second choice replaces the first.
    for (int row : { 2, 3 }) {
        s.host().dialogs = [row](QDialog& dialog) {
            grid(dialog)->setCurrentIndex(grid(dialog)->model()->index(row, 0));
            QTest::keyClick(grid(dialog), Qt::Key_Return);
        };
        field("txtCodImp")->clear(); // the whole catalogue, not the printers starting with a code
        s.press("txtCodImp", Qt::Key_F1);
    }
    EXPECT_EQ(s.host().dialogsRun, 2);
    // On the terminal panel the description goes to the label lbDesImp, and the focus moves on to
    // txtNomPuerto.
    EXPECT_EQ(field("txtCodImp")->text(), QStringLiteral("30"));
    EXPECT_EQ(s.find<QLabel>("lbDesImp")->text(), QStringLiteral("Star TSP143"));
    EXPECT_EQ(s.focus(), "txtNomPuerto");
    // Closed without a choice: the code is cleared.
    s.host().dialogs = {};
    s.press("txtCodImp", Qt::Key_F1);
    EXPECT_TRUE(field("txtCodImp")->text().isEmpty());
    EXPECT_EQ(s.focus(), "txtCodImp");
}

TEST_F(HelpWindow, AWorkDatabaseThatCannotBeWrittenIsToldAndTheWindowStays)
{
    // Creating the work database first means it already exists when the lock is taken.
    s.drives.database("C:\\quorvane\\tpv\\wdb.mdb", { "CREATE TABLE vacio (wcodigo INT)" });
    s.openPanel("PushButton1");
    // A second connection holds an exclusive transaction, so the help window's writes to the work
    // database fail as locked.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(s.drives.path("C:\\quorvane\\tpv\\wdb.mdb").c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    // Starts at -1 so a run of the hook is visible.
    int rows = -1;
    s.host().dialogs = [&](QDialog& dialog) {
        rows = grid(dialog)->model()->rowCount();
        QTest::keyClick(grid(dialog), Qt::Key_Escape);
    };
    s.press("txtCod", Qt::Key_F1);
    // The lock is released before the results are checked, so the second opening can write.
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::None);
    // The locked error is shown with no icon, and the dialog still opens, empty.
    EXPECT_NE(s.host().messages[0].text.find("locked"), std::string::npos) << s.host().messages[0].text;
    EXPECT_EQ(s.host().dialogsRun, 1);
    EXPECT_EQ(rows, 0);
    // Free again, the window lists.
    s.said();
    // With the lock gone, the same F1 lists all four printers.
    s.host().dialogs = [&](QDialog& dialog) { rows = grid(dialog)->model()->rowCount(); };
    s.press("txtCod", Qt::Key_F1);
    EXPECT_EQ(rows, 4);
}
