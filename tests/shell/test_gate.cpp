// The access gate, typed into as an operator would.
#include "support/Files.h"
#include "support/Started.h"

#include <QAccessible>
#include <QApplication>
#include <QGroupBox>
#include <QSignalSpy>
#include <gtest/gtest.h>

using namespace tpv;

// Each case starts its own test::Started, so nothing carries over between codes. The table shows
// the match ignores letter case but trims nothing, and the length must match exactly: "kotw" and
// "kotw33" both fail.
TEST(Gate, AcceptedAndRefusedCodes)
{
    // One row of the table: the text typed and whether the gate must open for it.
    struct Case {
        const char* code;
        bool accepted;
    } cases[] = {
        { "KOTW3", true },
        { "kotw3", true },
        { "KoTw3", true },
        { "plud6", true },
        { "Plud6", true },
        { " kotw3", false },
        { "kotw3 ", false },
        { "kotw", false },
        { "kotw33", false },
        { "otro", false },
    };
    for (const auto& c : cases) {
        test::Started s;
        s.typeCode(QString::fromLatin1(c.code));
        // The access frame stays on view exactly when the code is refused. Streaming c.code names
        // the failing case in the output.
        EXPECT_EQ(s.find<QGroupBox>("frame_acceso")->isVisible(), !c.accepted) << c.code;
        // A wrong code is never answered and stays in the field.
        EXPECT_TRUE(s.host().messages.empty()) << c.code;
        // An accepted code empties the field. A refused one is left exactly as typed, leading and
        // trailing spaces included.
        EXPECT_EQ(s.find<QLineEdit>("txacceso")->text(), c.accepted ? QString() : QString::fromLatin1(c.code))
            << c.code;
        // Only an accepted code shows the connection frame and the "Siguiente" button that the
        // gate covered.
        if (c.accepted) {
            EXPECT_TRUE(s.find<QGroupBox>("frameConn")->isVisible());
            EXPECT_TRUE(s.find<QPushButton>("cmdSiguiente")->isVisible());
        }
    }
}

// Pressing Aceptar with nothing typed is the one refusal that gives a message, unlike the silent
// refusals of the table test.
TEST(Gate, AnEmptyCodeIsRefusedWithAMessage)
{
    test::Started s;
    s.click("btaceptar");
    // ASSERT_EQ stops the test before messages[0] is read when the count is not exactly one.
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].text, "Password incorrecto. Acceso no permitido");
    EXPECT_EQ(s.host().messages[0].title, "Control acceso");
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(s.find<QGroupBox>("frame_acceso")->isVisible());
}

// Return, Enter and Tab are each tried in a fresh window. None of them checks the code: each only
// moves the focus to btaceptar, and the code is checked once that button is activated.
TEST(Gate, EnterAndTabOnlyMoveToAceptar)
{
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab }) {
        test::Started s;
        // The window is activated first so that the focus set on the field takes effect before the
        // keys are sent.
        s.start->window->activateWindow();
        auto* field = s.find<QLineEdit>("txacceso");
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("kotw3"));
        QTest::keyClick(field, key);
        EXPECT_TRUE(s.find<QGroupBox>("frame_acceso")->isVisible()) << key;
        EXPECT_EQ(field->text(), QStringLiteral("kotw3")) << key; // nothing inserted
        // After the key, the window's focus widget must be the Aceptar button.
        EXPECT_EQ(s.start->window->focusWidget(), s.find<QPushButton>("btaceptar")) << key;
        // The check runs when the button is activated.
        QTest::keyClick(s.find<QPushButton>("btaceptar"), Qt::Key_Space);
        // Space activates the focused button, the right code is checked, and the gate closes.
        EXPECT_FALSE(s.find<QGroupBox>("frame_acceso")->isVisible()) << key;
    }
}

namespace {

// A key with its modifiers, which default to none so that a plain key can be written as {
// Qt::Key_Tab }.
struct Key {
    Qt::Key key;
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};

/// A key typed where the focus is, as the keyboard sends it.
void press(test::Started& s, Key k)
{
    // With no focused widget, the key goes to the main window, so it is never sent to a null
    // target.
    QWidget* target = QApplication::focusWidget();
    QTest::keyClick(target ? target : s.start->window.get(), k.key, k.modifiers);
}

// For n from 0 to 5, each of four movement keys is repeated n times and then one of three action
// keys is pressed twice. That gives 6 × 4 × 3 = 72 sequences, plus three mixed ones, 75 in all.
// For example, n = 2, tab and space give Tab, Tab, Space, Space.
std::vector<std::vector<Key>> keySequences()
{
    // Backtab carries Shift, as the keyboard sends it.
    const Key tab { Qt::Key_Tab }, backtab { Qt::Key_Backtab, Qt::ShiftModifier }, space { Qt::Key_Space },
        enter { Qt::Key_Return }, down { Qt::Key_Down }, up { Qt::Key_Up };
    std::vector<std::vector<Key>> sequences;
    for (int n = 0; n <= 5; ++n) {
        for (const Key& move : { tab, backtab, down, up }) {
            for (const Key& act : { space, enter, down }) {
                // n copies of the movement key. With n = 0, only the two action presses remain,
                // acting on whatever has the focus at start.
                std::vector<Key> keys(static_cast<std::size_t>(n), move);
                keys.push_back(act);
                // The action is pressed a second time, so the second press lands wherever the
                // first one left the focus.
                keys.push_back(act);
                sequences.push_back(keys);
            }
        }
    }
    // Hand-written sequences that mix moves and actions, including Right and Left and a Down after
    // Enter.
    sequences.push_back({ tab, tab, tab, down, down, space, tab, enter });
    sequences.push_back({ { Qt::Key_Right }, { Qt::Key_Right }, { Qt::Key_Right }, space, { Qt::Key_Left }, enter });
    sequences.push_back({ backtab, backtab, backtab, up, space, backtab, enter, down, enter });
    return sequences;
}

} // namespace

// Each sequence drives a fresh window key by key. After every key, a focused widget inside the
// window must be one of the two gate controls. At the end, the covered controls must be unchanged
// and the system database file must be byte for byte as before.
TEST(Gate, NoKeyFromTheLockedWindowReachesWhatTheGateCovers)
{
    test::Started s;
    const auto systemDb = s.drives.path(test::kSystemDb);
    // These bytes from the first instance are also the expected contents of each run's own system
    // database.
    const std::string before = test::bytesOf(systemDb);
    const QSet<QString> reachable { "txacceso", "btaceptar" };
    for (const auto& keys : keySequences()) {
        test::Started run;
        std::string typed;
        for (const Key& key : keys) {
            press(run, key);
            // Records the keys pressed so far as numeric codes, so that a failure shows the
            // sequence.
            typed += std::to_string(key.key) + " ";
            // Focus outside the window is not checked. Only widgets that the window contains must
            // be gate controls.
            if (QWidget* focus = QApplication::focusWidget(); focus && run.start->window->isAncestorOf(focus)) {
                EXPECT_TRUE(reachable.contains(focus->objectName())) << typed << focus->objectName().toStdString();
            }
        }
        // Set after the loop, so the checks on the final state carry the whole sequence.
        SCOPED_TRACE(typed);
        // "Salir" is covered too: no key ends the program.
        QWidget* window = run.start->window.get();
        EXPECT_TRUE(window->isVisible());
        // isVisibleTo checks the frames against the window itself, apart from whether the window
        // is shown.
        EXPECT_TRUE(run.find<QGroupBox>("frame_acceso")->isVisibleTo(window));
        for (const char* button : { "PushButton1", "PushButton2", "PushButton3" })
            EXPECT_FALSE(run.find<QPushButton>(button)->isEnabled()) << button;
        EXPECT_TRUE(run.find<QGroupBox>("frameConn")->isVisibleTo(window));
        // The engine list is still on its first entry: no key changed the connection choice.
        EXPECT_EQ(run.find<QComboBox>("cmbConn")->currentIndex(), 0);
        EXPECT_EQ(test::bytesOf(run.drives.path(test::kSystemDb)), before);
        // The only answer the gate gives is the one to an empty code.
        for (const auto& m : run.host().messages)
            EXPECT_EQ(m.text, "Password incorrecto. Acceso no permitido");
    }
    EXPECT_EQ(test::bytesOf(systemDb), before);
}

// For each covered control, the accessibility interface must report it disabled, and every action
// it offers is invoked anyway. Afterwards the gate, the buttons, the engine list, the messages and
// the system database must all be unchanged.
TEST(Gate, NoAccessibilityActionReachesWhatTheGateCovers)
{
    test::Started s;
    const std::string before = test::bytesOf(s.drives.path(test::kSystemDb));
    for (const char* name : { "cmdSiguiente", "PushButton1", "PushButton2", "PushButton3", "cmdprobarCon",
             "cmdListarServSQL", "cmbConn", "cmbServidorsSQL" }) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(s.find<QWidget>(name));
        // Stops the test before a null interface is used.
        ASSERT_NE(accessible, nullptr) << name;
        EXPECT_TRUE(accessible->state().disabled) << name;
        if (QAccessibleActionInterface* actions = accessible->actionInterface()) {
            for (const QString& action : actions->actionNames())
                actions->doAction(action);
        }
    }
    // Pending events are processed so that the checks see any effect an action posted rather than
    // performed at once.
    QApplication::processEvents();
    EXPECT_TRUE(s.find<QGroupBox>("frame_acceso")->isVisible());
    EXPECT_FALSE(s.find<QPushButton>("PushButton1")->isEnabled());
    EXPECT_EQ(s.find<QComboBox>("cmbConn")->currentIndex(), 0);
    EXPECT_TRUE(s.host().messages.empty());
    EXPECT_EQ(test::bytesOf(s.drives.path(test::kSystemDb)), before);
}

// The code and two Returns open the gate. As the Enter test shows, the first Return only moves the
// focus to Aceptar and the second activates it.
TEST(Gate, TheCodeEnterEnterUnlocksAndTheFocusGoesToTheEngineList)
{
    test::Started s;
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kotw3"));
    press(s, { Qt::Key_Return });
    press(s, { Qt::Key_Return });
    EXPECT_FALSE(s.find<QGroupBox>("frame_acceso")->isVisible());
    EXPECT_EQ(QApplication::focusWidget(), s.find<QWidget>("cmbConn"));
    EXPECT_TRUE(s.find<QWidget>("frameConn")->isEnabled());
    EXPECT_TRUE(s.find<QWidget>("cmdSiguiente")->isEnabled());
    // The controls keep what their own rules gave them: the embedded engine
    // leaves the server and catalogue off.
    EXPECT_FALSE(s.find<QWidget>("txtServSQL")->isEnabled());
    EXPECT_FALSE(s.find<QWidget>("cmdprobarCon")->isEnabled());
    // Enter on "Siguiente >>" confirms.
    s.find<QWidget>("cmdSiguiente")->setFocus();
    // The keypad Enter here, where Return was used above: both confirm from a focused button.
    press(s, { Qt::Key_Enter });
    EXPECT_FALSE(s.find<QGroupBox>("frameConn")->isVisible());
    EXPECT_TRUE(s.find<QPushButton>("PushButton1")->isEnabled());
    // The keyboard goes on from the first record screen's button.
    EXPECT_EQ(QApplication::focusWidget(), s.find<QWidget>("PushButton1"));
    EXPECT_TRUE(s.start->window->isVisible());
}

// Each button is reached on the printers screen, forced enabled, focused, and sent Return and then
// Enter. At least one click must be recorded for it.
TEST(Gate, EnterOnAFocusedButtonActsAsAClick)
{
    for (const char* name :
        { "PushButton1", "PushButton2", "PushButton3", "cmdGuardar", "cmdEliminar", "PushButton4" }) {
        test::Started s;
        s.typeCode(QStringLiteral("kotw3"));
        s.click("cmdSiguiente");
        s.click("PushButton1"); // "Guardar" and "Eliminar" on view
        auto* button = s.find<QPushButton>(name);
        // Forced on, because some of these buttons are disabled on arrival, such as Guardar and
        // Eliminar.
        button->setEnabled(true);
        button->setFocus();
        QSignalSpy clicks(button, &QPushButton::clicked);
        for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter }) {
            // A key is sent only while the window is still open, since PushButton4 closes it on
            // the first key.
            if (s.start->window->isVisible())
                QTest::keyClick(button, key);
        }
        // At least one click, not an exact count: a button may be clicked once per key, or only
        // once if the window closed.
        EXPECT_GE(clicks.count(), 1) << name;
        if (std::string(name) == "PushButton4") {
            EXPECT_FALSE(s.start->window->isVisible());
        }
    }
}

TEST(Gate, ConfirmingAccessWithoutTheDriveRowEndsWithTheConnectionMessage)
{
    // Every row of quorvane is deleted in the drive database before the window starts.
    test::Started s([](test::DriveRoot& d) { d.exec(test::kDriveDb, "DELETE FROM quorvane"); });
    // The window must not have ended before the code is typed, so the ending counted below comes
    // from the confirmation.
    ASSERT_FALSE(s.start->ended);
    const std::string before = test::bytesOf(s.drives.path(test::kSystemDb));
    s.typeCode(QStringLiteral("kotw3"));
    s.click("cmdSiguiente");
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].title, "Error de conexión");
    EXPECT_EQ(s.host().messages[0].text,
        "No existe conexión con las Bases de Datos. Existe un problema en la red. La Aplicación no podrá continuar.");
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Information);
    // The host must record exactly one ending.
    EXPECT_EQ(s.host().ended, 1);
    EXPECT_EQ(test::bytesOf(s.drives.path(test::kSystemDb)), before);
}
