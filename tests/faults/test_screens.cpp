// The printer and terminal screens when the system database fails under
// them: made read-only, held by another program, the disk full. A failed
// save or delete says so, keeps what the operator typed and leaves the rows
// as they were; once the fault is gone the same save goes through.
#include "faults/Faults.h"
#include "support/Files.h"
#include "support/PgServer.h"
#include "support/Started.h"

#include <QCheckBox>
#include <QLabel>
#include <algorithm>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace tpv;
using Rows = std::vector<std::vector<std::string>>;

namespace {

/// A screen with a stored record looked up and changed, as the operator
/// leaves it before pressing "Guardar".
struct Screen {
    const char* name;
    const char* button; // the navigation button that shows it
    std::function<void(test::Started&)> change;
    std::function<void(test::Started&)> expectTyped; // the fields hold what was typed
    const char* rows; // every row of its table
    std::vector<std::string> saved; // the record's row once saved
    const char* record; // the record's row
};

void typeOver(test::Started& s, const char* field, const QString& text)
{
    s.find<QLineEdit>(field)->setFocus();
    s.find<QLineEdit>(field)->selectAll();
    QTest::keyClicks(s.find<QLineEdit>(field), text);
}

void enter(test::Started& s, const char* field, const QString& text)
{
    s.typeInto(field, text);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
}

const Screen kPrinters {
    "printers",
    "PushButton1",
    [](test::Started& s) {
        enter(s, "txtCod", QStringLiteral("5"));
        typeOver(s, "txtDes", QStringLiteral("Star SP742 II"));
        s.find<QComboBox>("cmbTipo")->setCurrentIndex(2);
    },
    [](test::Started& s) {
        EXPECT_EQ(s.find<QLineEdit>("txtCod")->text(), QStringLiteral("5"));
        EXPECT_EQ(s.find<QLineEdit>("txtDes")->text(), QStringLiteral("Star SP742 II"));
        EXPECT_EQ(s.find<QComboBox>("cmbTipo")->currentIndex(), 2);
    },
    "SELECT prnCod, prnDes, prnTipo FROM printer ORDER BY rowid",
    { "5", "Star SP742 II", "2" },
    "SELECT prnCod, prnDes, prnTipo FROM printer WHERE prnCod = 5",
};

const Screen kTerminals {
    "terminals",
    "PushButton2",
    [](test::Started& s) {
        enter(s, "txtCodTPV", QStringLiteral("2"));
        typeOver(s, "txtNomPuerto", QStringLiteral("LPT2"));
        s.find<QComboBox>("cmbCajPuerto")->setCurrentIndex(5);
        s.find<QCheckBox>("siempre")->setChecked(true);
        s.find<QComboBox>("cmbIdioma")->setCurrentIndex(3);
    },
    [](test::Started& s) {
        EXPECT_EQ(s.find<QLineEdit>("txtCodTPV")->text(), QStringLiteral("2"));
        EXPECT_EQ(s.find<QLabel>("lbNomTPV")->text(), QStringLiteral("Comedor"));
        EXPECT_EQ(s.find<QLineEdit>("txtCodImp")->text(), QStringLiteral("1"));
        EXPECT_EQ(s.find<QLineEdit>("txtNomPuerto")->text(), QStringLiteral("LPT2"));
        EXPECT_EQ(s.find<QComboBox>("cmbCajon")->currentIndex(), 2);
        EXPECT_EQ(s.find<QComboBox>("cmbCajPuerto")->currentIndex(), 5);
        EXPECT_TRUE(s.find<QCheckBox>("logo")->isChecked());
        EXPECT_TRUE(s.find<QCheckBox>("siempre")->isChecked());
        EXPECT_EQ(s.find<QComboBox>("cmbIdioma")->currentIndex(), 3);
        EXPECT_EQ(s.find<QComboBox>("ComboPerfil")->currentText(), QStringLiteral("12 Postres"));
    },
    "SELECT pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, pconfsiempre, pconfidioma, "
    "Enviarsp, Suprcargos, agruparcargos, idperfil FROM pconfig ORDER BY rowid",
    { "2", "1", "LPT2", "2", "6", "-1", "-1", "3", "-1", "0", "-1", "12" },
    "SELECT pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconfCajPuerto, pconflogo, pconfsiempre, pconfidioma, "
    "Enviarsp, Suprcargos, agruparcargos, idperfil FROM pconfig WHERE pconfTpv = '2'",
};

/// What goes wrong with the system database, for as long as the object
/// that start returns lives.
struct Fault {
    const char* name;
    std::function<std::shared_ptr<void>(test::Started&)> start;
    std::vector<std::string> says; // SQLite's words in the message, one of them
};

const Fault kFaults[] = {
    { "made read-only",
        [](test::Started& s) -> std::shared_ptr<void> {
            auto frozen = std::make_shared<test::ReadOnly>(s.drives.path(test::kSystemDb));
            if (!frozen->made())
                return nullptr;
            return frozen;
        },
        // The file itself refuses the write (immutable), or its folder
        // refuses the journal that comes first.
        { "disk I/O error", "attempt to write a readonly database" } },
    { "held by another program",
        [](test::Started& s) -> std::shared_ptr<void> {
            auto other = std::make_shared<test::Child>(std::vector<std::string> { TPVCONF_FAULT_SAVER, "serve" },
                std::vector<std::string> { "TPVCONF_DRIVE_ROOT=" + s.drives.root().string() });
            other->send("hold");
            const auto held = other->line();
            if (held != "held") {
                ADD_FAILURE() << "the other program did not take the database: " << held.value_or("(nothing)");
                return nullptr;
            }
            // Given back before the program ends.
            return std::shared_ptr<void>(other.get(), [other](void*) {
                other->send("release");
                EXPECT_EQ(other->line(), "released");
                other->closeInput();
                EXPECT_EQ(other->wait(), 0);
            });
        },
        { "database is locked" } },
    // In this process the disk fills as a file size limit: no file may grow.
    { "on a full disk",
        [](test::Started&) -> std::shared_ptr<void> { return std::make_shared<test::FileSizeLimit>(0); },
        { "disk I/O error", "database or disk is full" } },
};

void PrintTo(const Fault& fault, std::ostream* out)
{
    *out << fault.name;
}

void PrintTo(const Screen& screen, std::ostream* out)
{
    *out << screen.name;
}

class FailingSystemDatabase : public ::testing::TestWithParam<std::tuple<Fault, Screen>> { };

} // namespace

TEST_P(FailingSystemDatabase, SaveAndDeleteSayWhyKeepTheFieldsAndTheRows)
{
    const auto& [fault, screen] = GetParam();
    test::Started s(
        [](test::DriveRoot& d) { d.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('2', 'Comedor', 0)"); });
    s.drives.exec(test::kSystemDb, "INSERT INTO printer VALUES (5, 'Star SP742', '1'), (6, 'Rara', '7')");
    s.drives.exec(test::kSystemDb,
        "INSERT INTO pconfig VALUES ('2', 1, 'COM1', '2', '3', -1, 0, '1', -1, 0, -1, 12), "
        "('3', 1, 'LPT1', '1', '5', 0, 0, '0', 0, 0, 0, 0)");
    s.openPanel(screen.button);
    screen.change(s);
    ASSERT_TRUE(s.said().empty());
    const Rows before = s.drives.rows(test::kSystemDb, screen.rows);

    {
        const auto on = fault.start(s);
        if (!on)
            GTEST_SKIP() << "the system database cannot be " << fault.name << " here";
        for (const char* command : { "cmdGuardar", "cmdEliminar" }) {
            SCOPED_TRACE(command);
            s.click(command);
            ASSERT_EQ(s.host().messages.size(), 1u);
            const auto& message = s.host().messages[0];
            EXPECT_EQ(message.icon, ui::Icon::Critical);
            EXPECT_EQ(message.text.rfind("Error -", 0), 0u) << message.text;
            EXPECT_TRUE(std::any_of(fault.says.begin(), fault.says.end(), [&message](const std::string& words) {
                return message.text.find(words) != std::string::npos;
            })) << message.text;
            s.said();
            // The window stays, with what the operator typed, ready for another try.
            screen.expectTyped(s);
            EXPECT_TRUE(s.find<QWidget>(command)->isEnabled());
            EXPECT_TRUE(s.start->window->isVisible());
            EXPECT_FALSE(s.host().ended);
        }
    }
    EXPECT_EQ(s.drives.rows(test::kSystemDb, screen.rows), before);
    EXPECT_EQ(test::integrity(s.drives.path(test::kSystemDb)), "ok");

    // The fault gone, the same "Guardar" goes through.
    s.click("cmdGuardar");
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(s.drives.rows(test::kSystemDb, screen.record), Rows { screen.saved });
    EXPECT_EQ(s.drives.rows(test::kSystemDb, screen.rows).size(), before.size());
    EXPECT_EQ(s.focus(), screen.button == kPrinters.button ? "txtCod" : "txtCodTPV");
}

INSTANTIATE_TEST_SUITE_P(Faults, FailingSystemDatabase,
    ::testing::Combine(::testing::ValuesIn(kFaults), ::testing::Values(kPrinters, kTerminals)), [](const auto& test) {
        std::string name = std::string(std::get<0>(test.param).name) + " " + std::get<1>(test.param).name;
        for (char& c : name)
            c = std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
        return name;
    });

// The lookups across a restart of the business server are in
// records/test_terminal_panel.cpp; here, what does not need the server
// goes on without it, and the screen that does comes back with it.
class BusinessServerGone : public test::OnPgServer { };

TEST_F(BusinessServerGone, TheTerminalScreenStillSavesAndReopensOnceTheServerIsBack)
{
    test::Started s("2", test::pgServer(), "QRVN001", test::kPgDriver);
    s.openPanel("PushButton2");
    enter(s, "txtCodTPV", QStringLiteral("5"));
    enter(s, "txtCodImp", QStringLiteral("1"));
    enter(s, "txtNomPuerto", QStringLiteral("COM4"));
    s.find<QCheckBox>("logo")->setChecked(true);
    s.find<QComboBox>("cmbIdioma")->setCurrentIndex(2);
    s.find<QComboBox>("ComboPerfil")->setCurrentIndex(2);
    ASSERT_TRUE(s.said().empty());
    const Rows saved { { "5", "1", "COM4", "0", "-1", "2", "12" } };
    const char* const row = "SELECT pconfTpv, pconfCod, pconfPuerto, pconfCajon, pconflogo, pconfidioma, idperfil "
                            "FROM pconfig";

    {
        test::ServerGone gone;
        // The configuration lives in the system database: saved all the same.
        s.click("cmdGuardar");
        EXPECT_TRUE(s.said().empty());
        EXPECT_EQ(s.drives.rows(test::kSystemDb, row), saved);

        // A lookup needs the server: told, and the code typed stays.
        enter(s, "txtCodTPV", QStringLiteral("5"));
        ASSERT_EQ(s.host().messages.size(), 1u);
        EXPECT_EQ(s.host().messages[0].text.rfind("Error -2147467259", 0), 0u) << s.host().messages[0].text;
        s.said();
        EXPECT_EQ(s.find<QLineEdit>("txtCodTPV")->text(), QStringLiteral("5"));

        // So does the screen's profile list: told, and the window stays.
        s.click("PushButton1");
        s.click("PushButton2");
        ASSERT_EQ(s.host().messages.size(), 1u);
        EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
        s.said();
        EXPECT_TRUE(s.start->window->isVisible());
        EXPECT_FALSE(s.host().ended);
    }
    s.click("PushButton2");
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(s.find<QComboBox>("ComboPerfil")->count(), 3);
    enter(s, "txtCodTPV", QStringLiteral("5"));
    EXPECT_TRUE(s.said().empty());
    EXPECT_EQ(s.find<QLabel>("lbNomTPV")->text(), QStringLiteral("PDA camareros"));
    EXPECT_EQ(s.find<QLineEdit>("txtNomPuerto")->text(), QStringLiteral("COM4"));
    EXPECT_EQ(s.find<QComboBox>("ComboPerfil")->currentText(), QStringLiteral("12 Postres"));
    EXPECT_EQ(s.drives.rows(test::kSystemDb, row), saved);
}
