// The scale panel, typed into as an operator would.
#include "support/Started.h"
#include "support/TraceFile.h"

#include <gtest/gtest.h>

using namespace tpv;
using Rows = std::vector<std::vector<std::string>>;
using Said = std::vector<std::string>;

namespace {

// The five lists in a fixed order. shown() walks them in this order, so every expected QStringList
// below reads port, speed, data bits, parity, stop bits.
const char* const kLists[] = { "cmbCOM", "cmbVel", "cmbNBits", "cmbParidad", "cmbBitsPar" };

/// Scales on view: 7 (COM 2, 9600 8N1), 8 (parity "E", 2400, 2 stop
/// bits), 9 (a speed and a port no list has).
class ScalePanel : public ::testing::Test {
protected:
    // The rows go in before the panel opens. scales() returns them by rowid, so three is the count
    // before any save and a row a test saves comes back as back().
    void SetUp() override
    {
        s.drives.exec(test::kSystemDb,
            "INSERT INTO bascula VALUES (7, 2, 9600, 8, 'n', 1), (8, 4, 2400, 7, 'E', 2), (9, 7, 38400, 9, 'q', 3)");
        s.openPanel("PushButton3");
    }
    QLineEdit* code() { return s.find<QLineEdit>("txtCodBas"); }
    QComboBox* list(const char* name) { return s.find<QComboBox>(name); }
    bool enabled(const char* name) { return s.find<QWidget>(name)->isEnabled(); }
    // A list with no current entry gives an empty string here, which is how the tests see a list
    // that shows nothing.
    QStringList shown()
    {
        QStringList texts;
        for (const char* name : kLists)
            texts << list(name)->currentText();
        return texts;
    }
    // Return in the code field is what asks the panel for a scale. The tests clear the field
    // before typing a new code.
    void lookUp(const QString& text)
    {
        s.typeInto("txtCodBas", text);
        QTest::keyClick(code(), Qt::Key_Return);
    }
    Rows scales() { return s.drives.rows(test::kSystemDb, "SELECT * FROM bascula ORDER BY rowid"); }
    // This is the state the panel returns to after a refusal, a save, a delete or a click in the
    // code field.
    void expectReset()
    {
        EXPECT_TRUE(code()->text().isEmpty());
        EXPECT_EQ(shown(), QStringList({ "", "", "", "", "" }));
        EXPECT_FALSE(enabled("cmdGuardar"));
        EXPECT_FALSE(enabled("cmdEliminar"));
    }

    test::Started s;
};

} // namespace

TEST_F(ScalePanel, CodesThatAreNotScaleCodesAreRefused)
{
    lookUp(QStringLiteral("7")); // lists filled, to see them reset
    // None of these is taken. Empty, letters, a sign, too large a number, decimals with either
    // separator, a leading space and exponent notation all give the same message and the same
    // reset.
    for (const char* text : { "", "x", "-1", "32768", "1.5", "1,5", " 7", "1e3" }) {
        SCOPED_TRACE(text);
        code()->clear();
        lookUp(QString::fromLatin1(text));
        EXPECT_EQ(s.said(), Said { "Código de báscula no válido" });
        expectReset();
        EXPECT_EQ(s.focus(), "txtCodBas");
    }
}

TEST_F(ScalePanel, AStoredScaleIsShownInTheFiveLists)
{
    test::TraceFile trace(s.drives.root() / "trace.log");
    // Leading zeros are read as the number, so "007" loads scale 7. The trace shows two lookups of
    // code 7, the second written without spaces.
    lookUp(QStringLiteral("007"));
    EXPECT_TRUE(s.said().empty());
    // Stored values are turned into list entries: port 2 becomes "COM 2" and parity 'n' becomes
    // "Ninguno".
    EXPECT_EQ(shown(), QStringList({ "COM 2", "9600", "8", "Ninguno", "1" }));
    EXPECT_EQ(s.focus(), "cmbCOM");
    EXPECT_TRUE(enabled("cmdGuardar"));
    EXPECT_TRUE(enabled("cmdEliminar"));
    EXPECT_EQ(trace.sent(),
        (std::vector<std::string> {
            "SELECT * FROM bascula WHERE BasCod = 7", "SELECT * FROM bascula WHERE BasCod=7" }));

    code()->clear();
    lookUp(QStringLiteral("8"));
    // Parity 'E' shows as "Espacio", and the second scale replaces every list of the first.
    EXPECT_EQ(shown(), QStringList({ "COM 4", "2400", "7", "Espacio", "2" }));

    // Values no list has: the port and data bits show none, the speed,
    // parity and stop bits stay as the previous scale left them...
    code()->clear();
    lookUp(QStringLiteral("9"));
    EXPECT_EQ(shown(), QStringList({ "", "2400", "", "Espacio", "2" }));
    // ...and after a click in the code, nothing.
    QTest::mouseClick(code(), Qt::LeftButton);
    expectReset();
    lookUp(QStringLiteral("9"));
    EXPECT_EQ(shown(), QStringList({ "", "", "", "", "" }));
    // Saving then asks for the first list that shows nothing.
    s.click("cmdGuardar");
    // Save checks the lists in order and sends focus to the first empty one, here the port.
    EXPECT_EQ(s.said(), Said { "Faltan datos!!!" });
    EXPECT_EQ(s.focus(), "cmbCOM");
}

TEST_F(ScalePanel, ANewCodeIsAnnouncedAndStartsEmpty)
{
    lookUp(QStringLiteral("7"));
    code()->clear();
    // Code 3 has no row. The panel announces it, keeps the code, empties the lists and offers Save
    // and Delete as for a stored scale.
    lookUp(QStringLiteral("3"));
    EXPECT_EQ(s.said(), Said { "Nuevo código de báscula" });
    EXPECT_EQ(shown(), QStringList({ "", "", "", "", "" }));
    EXPECT_EQ(code()->text(), QStringLiteral("3"));
    EXPECT_EQ(s.focus(), "cmbCOM");
    EXPECT_TRUE(enabled("cmdGuardar"));
    EXPECT_TRUE(enabled("cmdEliminar"));
}

TEST_F(ScalePanel, EnterWalksThroughTheListsToSaveWithoutSaving)
{
    lookUp(QStringLiteral("3"));
    // This takes the announcement of the new code, so the check after Save sees only what Save
    // says.
    s.said();
    // A list that shows nothing keeps Enter to itself.
    QTest::keyClick(list("cmbCOM"), Qt::Key_Return);
    EXPECT_EQ(s.focus(), "cmbCOM");
    // Each pair is a list and the index chosen in it. Traced through the saved row below: cmbCOM 1
    // is "COM 2" stored as 2, cmbVel 5 is 9600, cmbNBits 3 is 8, cmbParidad 1 is "Impar" stored as
    // 'i', and cmbBitsPar 0 is 1.
    const std::pair<const char*, int> choices[]
        = { { "cmbCOM", 1 }, { "cmbVel", 5 }, { "cmbNBits", 3 }, { "cmbParidad", 1 }, { "cmbBitsPar", 0 } };
    for (const auto& [name, index] : choices) {
        EXPECT_EQ(s.focus(), name);
        list(name)->setCurrentIndex(index);
        QTest::keyClick(list(name), Qt::Key_Return);
    }
    EXPECT_EQ(s.focus(), "cmdGuardar");
    // Enter in the last list only moves focus to Save; the table still holds the three rows from
    // SetUp.
    EXPECT_EQ(scales().size(), 3u);
    // "Guardar" stores the encodings: port digit, numbers, parity letter.
    QTest::keyClick(s.find<QPushButton>("cmdGuardar"), Qt::Key_Return);
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(scales().back(), (std::vector<std::string> { "3", "2", "9600", "8", "i", "1" }));
    expectReset();
    EXPECT_EQ(s.focus(), "txtCodBas");

    // Saved again with other values: the same row.
    lookUp(QStringLiteral("3"));
    EXPECT_EQ(shown(), QStringList({ "COM 2", "9600", "8", "Impar", "1" }));
    // cmbVel index 0 is stored as 110 and cmbParidad index 3 as 'm'.
    list("cmbVel")->setCurrentIndex(0);
    list("cmbParidad")->setCurrentIndex(3);
    s.click("cmdGuardar");
    // There are four rows, as after the first save, so code 3's row is updated in place.
    EXPECT_EQ(scales().size(), 4u);
    EXPECT_EQ(scales().back(), (std::vector<std::string> { "3", "2", "110", "8", "m", "1" }));
}

TEST_F(ScalePanel, EscapeInTheCodeEndsTheProgramNotInTheLists)
{
    lookUp(QStringLiteral("7"));
    // Escape in a list leaves the window open; only Escape in the code field hides it.
    s.press("cmbVel", Qt::Key_Escape);
    EXPECT_TRUE(s.start->window->isVisible());
    s.press("txtCodBas", Qt::Key_Escape);
    EXPECT_FALSE(s.start->window->isVisible());
}

TEST_F(ScalePanel, DeleteRemovesTheScaleAndResets)
{
    test::TraceFile trace(s.drives.root() / "trace.log");
    lookUp(QStringLiteral("8"));
    s.click("cmdEliminar");
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(scales().size(), 2u);
    EXPECT_TRUE(s.drives.rows(test::kSystemDb, "SELECT * FROM bascula WHERE BasCod = 8").empty());
    expectReset();
    const auto sent = trace.sent();
    // The statement is matched as sent, word for word, among everything the trace caught.
    EXPECT_NE(std::find(sent.begin(), sent.end(), "DELETE * FROM bascula WHERE BasCod = 8"), sent.end());
}
