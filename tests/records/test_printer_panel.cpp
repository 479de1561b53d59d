// The printer panel, typed into as an operator would.
#include "support/Started.h"
#include "support/TraceFile.h"

#include <QGroupBox>
#include <gtest/gtest.h>
#include <sqlite3.h>

using namespace tpv;
using Rows = std::vector<std::vector<std::string>>;
using Said = std::vector<std::string>;

namespace {

/// Printers on view: 1 (from the printer file), 5 of type serial, 6 of a
/// type no list entry stands for.
class PrinterPanel : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Printer 1 is already in the system database (see 611); these add 5 of type '1' and 6 of
        // type '7'.
        s.drives.exec(test::kSystemDb, "INSERT INTO printer VALUES (5, 'Star SP742', '1'), (6, 'Rara', '7')");
        s.openPanel("PushButton1");
    }
    QLineEdit* field(const char* name) { return s.find<QLineEdit>(name); }
    QComboBox* types() { return s.find<QComboBox>("cmbTipo"); }
    bool enabled(const char* name) { return s.find<QWidget>(name)->isEnabled(); }
    Rows printers()
    {
        // rowid order is insertion order, which the check on a repeated code at 610 needs.
        return s.drives.rows(test::kSystemDb, "SELECT prnCod, prnDes, prnTipo FROM printer ORDER BY rowid");
    }
    void lookUp(const QString& code)
    {
        s.typeInto("txtCod", code);
        QTest::keyClick(field("txtCod"), Qt::Key_Return);
    }
    // The reset state: both fields empty, the first type shown, and the type list, Save and Delete
    // all off.
    void expectReset()
    {
        EXPECT_TRUE(field("txtCod")->text().isEmpty());
        EXPECT_TRUE(field("txtDes")->text().isEmpty());
        EXPECT_EQ(types()->currentText(), QStringLiteral("0 - Paralelo"));
        for (const char* off : { "cmbTipo", "cmdGuardar", "cmdEliminar" })
            EXPECT_FALSE(enabled(off)) << off;
    }

    test::Started s;
};

} // namespace

TEST_F(PrinterPanel, CodesThatAreNotNumbersAreRefused)
{
    // Empty, letters, a trailing dot or comma, a sign and surrounding spaces are each refused in
    // the status line, with no message box; the field is then emptied and keeps the focus.
    for (const char* code : { "", "x", "1.", "1,", "-", "+1", " 1", "1 " }) {
        SCOPED_TRACE(code);
        lookUp(QString::fromLatin1(code));
        EXPECT_EQ(s.said(), Said { "Codigo de impresora incorrecto" });
        EXPECT_EQ(s.host().messages.size(), 0u);
        EXPECT_TRUE(field("txtCod")->text().isEmpty());
        EXPECT_EQ(s.focus(), "txtCod");
    }
}

TEST_F(PrinterPanel, AStoredPrinterIsShownWithItsType)
{
    lookUp(QStringLiteral("5"));
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Star SP742"));
    // The stored type '1' picks the entry whose leading number is 1.
    EXPECT_EQ(types()->currentText(), QStringLiteral("1 - Serie"));
    for (const char* on : { "cmbTipo", "cmdGuardar", "cmdEliminar" })
        EXPECT_TRUE(enabled(on)) << on;
    EXPECT_EQ(s.focus(), "txtDes");

    // A type that no entry stands for shows none; saving asks for one.
    lookUp(QStringLiteral("\b6"));
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Rara"));
    // Type '7' matches no entry, so nothing is selected; the save is refused and the row stays as
    // it was (528).
    EXPECT_EQ(types()->currentIndex(), -1);
    s.click("cmdGuardar");
    EXPECT_EQ(s.said(), Said { "Faltan datos!!!" });
    EXPECT_EQ(s.focus(), "cmbTipo");
    EXPECT_EQ(printers().back(), (std::vector<std::string> { "6", "Rara", "7" }));
}

TEST_F(PrinterPanel, ANewCodeKeepsTheDescriptionAndEarnsDeleteOnlyOnceDescribed)
{
    // From another printer: a code without a row changes no field.
    lookUp(QStringLiteral("5"));
    // Removes the 5, so the next lookup types 12 and not 512.
    QTest::keyClick(field("txtCod"), Qt::Key_Backspace);
    lookUp(QStringLiteral("12"));
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Star SP742"));
    EXPECT_EQ(s.focus(), "txtDes");

    // From the reset state: Delete waits for a description confirmed.
    s.click("PushButton1");
    lookUp(QStringLiteral("12"));
    EXPECT_EQ(s.focus(), "txtDes");
    EXPECT_FALSE(enabled("cmdEliminar"));
    EXPECT_FALSE(enabled("cmdGuardar"));
    QTest::keyClicks(field("txtDes"), QStringLiteral("E"));
    EXPECT_TRUE(enabled("cmdGuardar"));
    EXPECT_TRUE(enabled("cmbTipo"));
    EXPECT_FALSE(enabled("cmdEliminar"));
    // Clearing the description takes Save and the type list away at once.
    QTest::keyClick(field("txtDes"), Qt::Key_Backspace);
    EXPECT_FALSE(enabled("cmdGuardar"));
    EXPECT_FALSE(enabled("cmbTipo"));
    // Return with an empty description is refused, and the focus stays on it.
    QTest::keyClick(field("txtDes"), Qt::Key_Return);
    EXPECT_EQ(s.said(), Said { "Introducir una descripción" });
    EXPECT_EQ(s.focus(), "txtDes");
    QTest::keyClicks(field("txtDes"), QStringLiteral("Epson"));
    // Tab confirms the description; that is what enables Delete.
    QTest::keyClick(field("txtDes"), Qt::Key_Tab);
    EXPECT_TRUE(enabled("cmdEliminar"));
    EXPECT_EQ(s.focus(), "cmbTipo");
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Epson")); // Tab inserted nothing
}

TEST_F(PrinterPanel, TheDescriptionWantsACodeFirst)
{
    s.typeInto("txtDes", QStringLiteral("abc"));
    EXPECT_EQ(s.focus(), "txtCod");
    EXPECT_TRUE(field("txtDes")->text().isEmpty());
    // A click in the code starts the panel afresh.
    lookUp(QStringLiteral("5"));
    QTest::mouseClick(field("txtCod"), Qt::LeftButton);
    expectReset();
}

TEST_F(PrinterPanel, EscapeInTheDescriptionEndsTheProgramNotInTheCode)
{
    lookUp(QStringLiteral("5"));
    s.press("txtCod", Qt::Key_Escape);
    EXPECT_TRUE(s.start->window->isVisible());
    s.press("txtDes", Qt::Key_Escape);
    EXPECT_FALSE(s.start->window->isVisible());
    EXPECT_TRUE(s.said().empty());
}

TEST_F(PrinterPanel, EnterInTheTypeListSavesANewPrinterAsTyped)
{
    lookUp(QStringLiteral("12"));
    // The apostrophe and the percent sign are stored as typed (596).
    QTest::keyClicks(field("txtDes"), QStringLiteral("Epson's TM-T20III 100%"));
    QTest::keyClick(field("txtDes"), Qt::Key_Return);
    // Two steps down from "0 - Paralelo" reach "2 - Ethernet".
    QTest::keyClick(types(), Qt::Key_Down);
    QTest::keyClick(types(), Qt::Key_Down);
    EXPECT_EQ(types()->currentText(), QStringLiteral("2 - Ethernet"));
    QTest::keyClick(types(), Qt::Key_Return);
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(printers().back(), (std::vector<std::string> { "12", "Epson's TM-T20III 100%", "2" }));
    expectReset();
    // The next printer starts at once.
    EXPECT_EQ(s.focus(), "txtCod");
}

TEST_F(PrinterPanel, SavingAStoredPrinterChangesOnlyTheFirstRowOfItsCode)
{
    // A second row with code 5, after the first by rowid; 610 expects only the first one changed.
    s.drives.exec(test::kSystemDb, "INSERT INTO printer VALUES (5, 'Gemela', '0')");
    lookUp(QStringLiteral("5"));
    field("txtDes")->selectAll();
    QTest::keyClicks(field("txtDes"), QStringLiteral("Star SP742 II"));
    types()->setCurrentIndex(0);
    s.click("cmdGuardar");
    EXPECT_EQ(printers(),
        (Rows { { "1", "Epson TM-T20II", "0" }, { "5", "Star SP742 II", "0" }, { "6", "Rara", "7" },
            { "5", "Gemela", "0" } }));
    expectReset();
}

TEST_F(PrinterPanel, MissingDataAndDelete)
{
    // The code cleared after a lookup: Save asks for it.
    lookUp(QStringLiteral("5"));
    // Clears the code after a lookup, so the other fields still hold printer 5.
    field("txtCod")->setFocus();
    field("txtCod")->selectAll();
    QTest::keyClick(field("txtCod"), Qt::Key_Delete);
    s.click("cmdGuardar");
    EXPECT_EQ(s.said(), Said { "Faltan datos!!!" });
    EXPECT_EQ(s.focus(), "txtCod");

    // Captures the statements sent from here on, for the check at 634.
    test::TraceFile trace(s.drives.root() / "trace.log");
    lookUp(QStringLiteral("5"));
    s.click("cmdEliminar");
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(printers(), (Rows { { "1", "Epson TM-T20II", "0" }, { "6", "Rara", "7" } }));
    expectReset();
    const auto sent = trace.sent();
    EXPECT_NE(std::find(sent.begin(), sent.end(), "DELETE * FROM printer WHERE prnCod = 5"), sent.end());
}

TEST_F(PrinterPanel, ASaveWhileAnotherProgramHoldsTheDatabaseFailsWholeAndWorksOnceItIsFree)
{
    lookUp(QStringLiteral("12"));
    QTest::keyClicks(field("txtDes"), QStringLiteral("Bixolon SRP-350III"));
    types()->setCurrentIndex(2);
    const Rows before = printers();

    // Another program writing the system database for longer than the wait.
    sqlite3* other = nullptr;
    // BEGIN IMMEDIATE takes the write lock on the system database and holds it through the save,
    // which then fails with a Critical message that names the lock.
    ASSERT_EQ(sqlite3_open(s.drives.path(test::kSystemDb).c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    s.click("cmdGuardar");
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
    EXPECT_NE(s.host().messages[0].text.find("database is locked"), std::string::npos) << s.host().messages[0].text;
    s.said();
    // The fields keep what was typed, so the same save can be tried again.
    EXPECT_EQ(field("txtCod")->text(), QStringLiteral("12"));
    EXPECT_EQ(field("txtDes")->text(), QStringLiteral("Bixolon SRP-350III"));
    EXPECT_EQ(types()->currentIndex(), 2);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    // The failed save wrote nothing.
    EXPECT_EQ(printers(), before);

    // Once the lock is released, the same click saves and resets the panel.
    s.click("cmdGuardar");
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(printers().back(), (std::vector<std::string> { "12", "Bixolon SRP-350III", "2" }));
    expectReset();
}
