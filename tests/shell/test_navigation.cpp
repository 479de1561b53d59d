// The window's states and its navigation buttons.
#include "platform/ui/Twips.h"
#include "support/Started.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QStatusBar>
#include <functional>
#include <gtest/gtest.h>
#include <map>

using namespace tpv;

namespace {

// The order matters: expectState compares states with <= and >=, so Locked < Connection < Ready <
// the record screens Printers, Terminals and Scales.
enum class State { Locked, Connection, Ready, Printers, Terminals, Scales };

const char* name(State s)
{
    // Indexed by the enum's value, so these names must stay in the same order as State.
    static const char* const names[] = { "Locked", "Connection", "Ready", "Printers", "Terminals", "Scales" };
    return names[static_cast<int>(s)];
}

/// Reaches a state the way an operator does.
void reach(test::Started& s, State state)
{
    // A fresh test::Started starts under the gate, so Locked needs no step.
    if (state == State::Locked)
        return;
    s.typeCode(QStringLiteral("kotw3"));
    if (state == State::Connection)
        return;
    // Ready is reached at this point. Only the three record states go on to click a panel button.
    s.click("cmdSiguiente"); // the embedded engine: accepted at once
    static const std::map<State, const char*> buttons { { State::Printers, "PushButton1" },
        { State::Terminals, "PushButton2" }, { State::Scales, "PushButton3" } };
    // Ready has no entry in the map, so find returns end() and nothing more is clicked.
    if (auto it = buttons.find(state); it != buttons.end())
        s.click(it->second);
}

/// Every control of the state tables, as the state says it must be.
void expectState(test::Started& s, State state, const std::string& how)
{
    SCOPED_TRACE(how + " -> " + name(state));
    // True for Printers, Terminals and Scales.
    const bool record = state >= State::Printers;
    EXPECT_EQ(s.find<QGroupBox>("frame_acceso")->isVisible(), state == State::Locked);
    // The connection frame counts as visible under the gate too, since Locked is below Connection.
    EXPECT_EQ(s.find<QGroupBox>("frameConn")->isVisible(), state <= State::Connection);
    EXPECT_EQ(s.find<QGroupBox>("frameImpresora")->isVisible(), state == State::Printers);
    EXPECT_EQ(s.find<QGroupBox>("frameConfig")->isVisible(), state == State::Terminals);
    EXPECT_EQ(s.find<QGroupBox>("frameBascula")->isVisible(), state == State::Scales);
    EXPECT_EQ(s.find<QPushButton>("cmdSiguiente")->isVisible(), state <= State::Connection);
    for (const char* button : { "PushButton1", "PushButton2", "PushButton3" })
        EXPECT_EQ(s.find<QPushButton>(button)->isEnabled(), state >= State::Ready) << button;
    // "Salir" works in every state but Locked, where the gate covers it.
    EXPECT_EQ(s.find<QPushButton>("PushButton4")->isEnabled(), state != State::Locked);
    // Guardar and Eliminar are on view on every record screen but disabled on arrival.
    for (const char* button : { "cmdGuardar", "cmdEliminar" }) {
        EXPECT_EQ(s.find<QPushButton>(button)->isVisible(), record) << button;
        if (record) {
            EXPECT_FALSE(s.find<QPushButton>(button)->isEnabled()) << button;
        }
    }
    // The run-time positions, in twips, whatever the state.
    struct Placed {
        const char* panel;
        int left, top;
    } placed[] = { { "frame_acceso", 45, 90 }, { "frameConfig", 105, 990 }, { "frameImpresora", 105, 1515 },
        { "frameBascula", 1200, 930 } };
    // Each panel must sit within 15 twips of its listed left and top, in every state.
    for (const auto& p : placed) {
        EXPECT_NEAR(ui::leftTwips(s.find<QWidget>(p.panel)), p.left, 15) << p.panel;
        EXPECT_NEAR(ui::topTwips(s.find<QWidget>(p.panel)), p.top, 15) << p.panel;
    }
    // On record screens, the window's background colour must equal its button colour.
    if (record) {
        EXPECT_EQ(
            s.start->window->palette().color(QPalette::Window), s.start->window->palette().color(QPalette::Button));
    }
}

} // namespace

// Twelve rows: from Ready and from each record screen, each panel button must reach its own panel
// with no message. Locked, Connection and Ready are then checked as reached.
TEST(Navigation, StatesReachedFromEveryStateAndButton)
{
    struct Row {
        State from;
        const char* button;
        State to;
    };
    std::vector<Row> rows;
    for (State from : { State::Ready, State::Printers, State::Terminals, State::Scales }) {
        rows.push_back({ from, "PushButton1", State::Printers });
        rows.push_back({ from, "PushButton2", State::Terminals });
        rows.push_back({ from, "PushButton3", State::Scales });
    }
    for (const Row& row : rows) {
        test::Started s;
        reach(s, row.from);
        s.click(row.button);
        expectState(s, row.to, std::string(name(row.from)) + " + " + row.button);
        EXPECT_TRUE(s.host().messages.empty());
    }
    for (State state : { State::Locked, State::Connection, State::Ready }) {
        test::Started s;
        reach(s, state);
        expectState(s, state, "reached");
    }
}

TEST(Navigation, SalirClosesInEveryStateButLocked)
{
    {
        // Locked: the access panel lies over the button, which waits for
        // the code; the window's own close button still ends the program.
        test::Started s;
        auto* salir = s.find<QPushButton>("PushButton4");
        QWidget* area = s.find<QWidget>("centralwidget");
        // The widget at Salir's centre must be the gate frame or inside it: the frame lies over
        // the button.
        QWidget* atButton = area->childAt(salir->mapTo(area, salir->rect().center()));
        EXPECT_TRUE(
            atButton == s.find<QWidget>("frame_acceso") || s.find<QWidget>("frame_acceso")->isAncestorOf(atButton));
        EXPECT_FALSE(salir->isEnabled());
        // Alt+S, which closes the window once it is unlocked, neither closes it nor types into the
        // code field here.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_S, Qt::AltModifier);
        EXPECT_TRUE(s.start->window->isVisible());
        EXPECT_TRUE(s.find<QLineEdit>("txacceso")->text().isEmpty());
        s.start->window->close();
        EXPECT_FALSE(s.start->window->isVisible());
    }
    for (State state : { State::Connection, State::Ready, State::Printers, State::Terminals, State::Scales }) {
        test::Started s;
        reach(s, state);
        s.click("PushButton4");
        EXPECT_FALSE(s.start->window->isVisible()) << name(state);
        EXPECT_TRUE(s.host().messages.empty()) << name(state);
    }
}

// Clicking the button of the panel already on view must clear its fields and reset its lists and
// focus.
TEST(Navigation, ChoosingThePanelOnViewPreparesItAfresh)
{
    test::Started s;
    reach(s, State::Printers);
    s.find<QLineEdit>("txtCod")->setText(QStringLiteral("12"));
    s.find<QLineEdit>("txtDes")->setText(QStringLiteral("Epson"));
    s.click("PushButton1");
    EXPECT_TRUE(s.find<QLineEdit>("txtCod")->text().isEmpty());
    EXPECT_TRUE(s.find<QLineEdit>("txtDes")->text().isEmpty());
    EXPECT_EQ(s.find<QComboBox>("cmbTipo")->currentText(), QStringLiteral("0 - Paralelo"));

    s.click("PushButton3");
    s.find<QLineEdit>("txtCodBas")->setText(QStringLiteral("3"));
    s.find<QComboBox>("cmbVel")->setCurrentIndex(5);
    s.click("PushButton3");
    EXPECT_TRUE(s.find<QLineEdit>("txtCodBas")->text().isEmpty());
    EXPECT_EQ(s.start->window->focusWidget(), s.find<QLineEdit>("txtCodBas"));
    // An index of -1 means no entry is chosen after the reset.
    for (const char* list : { "cmbCOM", "cmbVel", "cmbNBits", "cmbParidad", "cmbBitsPar" })
        EXPECT_EQ(s.find<QComboBox>(list)->currentIndex(), -1) << list;
    // The speed list still has 7 entries after being prepared twice, so preparing it again adds no
    // duplicates.
    EXPECT_EQ(s.find<QComboBox>("cmbVel")->count(), 7);

    s.click("PushButton2");
    // The terminals panel is prepared twice in a row, and its profile list must still hold exactly
    // these four entries.
    s.click("PushButton2");
    auto* profiles = s.find<QComboBox>("ComboPerfil");
    QStringList entries;
    for (int i = 0; i < profiles->count(); ++i)
        entries << profiles->itemText(i);
    EXPECT_EQ(entries, (QStringList { "0   Ninguno", "1  Cocina", "2  Barra y cocina", "12 Postres" }));
    EXPECT_EQ(profiles->currentIndex(), 0);
    EXPECT_EQ(s.start->window->focusWidget(), s.find<QLineEdit>("txtCodTPV"));
}

// The status bar panels stay empty until the connection is accepted, then keep their text across
// panel switches.
TEST(Navigation, TheStatusBarIsFilledOnlyByAnAcceptedConfirmation)
{
    test::Started s;
    auto panel = [&](const char* key) {
        return s.find<QStatusBar>("estado")->findChild<QLabel*>(QString::fromLatin1(key))->text();
    };
    reach(s, State::Connection);
    EXPECT_TRUE(panel("conn").isEmpty());
    s.click("cmdSiguiente");
    EXPECT_EQ(panel("conn"), QStringLiteral("0 - Access"));
    EXPECT_TRUE(panel("server").isEmpty());
    EXPECT_TRUE(panel("catalog").isEmpty());
    s.click("PushButton2");
    EXPECT_EQ(panel("conn"), QStringLiteral("0 - Access"));
}

TEST(Navigation, ADatabaseErrorWhileSwitchingIsReportedAndTheWindowStaysUsable)
{
    test::Started s;
    // With PerfilEnvio dropped, preparing the terminals panel fails.
    s.drives.exec(test::kBusinessDb, "DROP TABLE PerfilEnvio");
    reach(s, State::Printers);
    s.click("PushButton2");
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
    // rfind from position 0 only matches at the start, so this checks a prefix of the message.
    EXPECT_EQ(s.host().messages[0].text.rfind("Error -2147217865: no such table: PerfilEnvio", 0), 0u)
        << s.host().messages[0].text;
    EXPECT_FALSE(s.host().ended);
    EXPECT_TRUE(s.start->window->isVisible());
    s.click("PushButton3");
    expectState(s, State::Scales, "after the error");
}

// ui::guarded reports a thrown std::length_error as a Critical message, "Error 51: " followed by
// its what(), and the program is not ended.
TEST(Navigation, AnUnexpectedErrorInAHandlerIsShownAndTheWindowStaysUsable)
{
    test::Started s;
    reach(s, State::Ready);
    // A handler that fails in a way no one foresaw.
    ui::guarded([] { throw std::length_error("basic_string::_M_create"); });
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].text, "Error 51: basic_string::_M_create");
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
    EXPECT_FALSE(s.host().ended);
    s.click("PushButton1");
    expectState(s, State::Printers, "after the error");
}

TEST(Navigation, AltAndALetterPressesTheButtonsAndReachesTheFields)
{
    test::Started s;
    reach(s, State::Ready);
    auto alt = [&](Qt::Key key) {
        QTest::keyClick(
            QApplication::focusWidget() ? QApplication::focusWidget() : s.start->window.get(), key, Qt::AltModifier);
        QTest::qWait(250); // a mnemonic presses its button as a click does, animated
    };
    // Each Alt letter is sent to the focused widget, and the wait lets the animated press finish
    // before the state is checked.
    alt(Qt::Key_T);
    expectState(s, State::Terminals, "Alt+T");
    alt(Qt::Key_B);
    expectState(s, State::Scales, "Alt+B");
    alt(Qt::Key_V);
    EXPECT_EQ(QApplication::focusWidget(), s.find<QWidget>("cmbVel")); // a label's letter: its field
    alt(Qt::Key_I);
    expectState(s, State::Printers, "Alt+I");
    // Alt+D targets the description field on the printers screen.
    alt(Qt::Key_D);
    // The description wants a code first: the focus goes back to it.
    EXPECT_EQ(QApplication::focusWidget(), s.find<QWidget>("txtCod"));
    alt(Qt::Key_S);
    // Alt+S presses Salir, which closes the window once the gate is open.
    EXPECT_FALSE(s.start->window->isVisible());
}
