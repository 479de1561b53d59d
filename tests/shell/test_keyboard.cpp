// The keyboard conventions of every window and dialog: Enter on a focused
// button, Shift+F10 for the context menu, Alt with a letter whose control
// is disabled.
#include "platform/hardware/Ports.h"
#include "support/PortMapping.h"
#include "support/Started.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QMenu>
#include <gtest/gtest.h>

using namespace tpv;

TEST(Keyboard, EnterPressesTheFocusedButtonOfEveryDialog)
{
    test::Started s;
    s.openPanel("PushButton1");

    // The compatible printers: "Salir" closes with no choice.
    bool closed = false;
    s.host().dialogs = [&](QDialog& dialog) {
        auto* salir = dialog.findChild<QPushButton*>(QStringLiteral("esc"));
        ASSERT_TRUE(salir);
        salir->setFocus();
        QTest::keyClick(salir, Qt::Key_Return);
        closed = !dialog.isVisible() && dialog.result() == QDialog::Rejected;
    };
    s.typeInto("txtCod", QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_F1);
    EXPECT_EQ(s.host().dialogsRun, 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(s.find<QLineEdit>("txtCod")->text().isEmpty());

    // The ports window: each of its buttons.
    test::PortMapping mapping;
    mapping.map(QStringLiteral("COM2"), QStringLiteral("/dev/ttyUSB7"));
    s.click("PushButton3");
    struct Case {
        QDialogButtonBox::StandardButton button;
        bool stillOpen;
        int result;
    } cases[] = { { QDialogButtonBox::RestoreDefaults, true, 0 },
        { QDialogButtonBox::Cancel, false, QDialog::Rejected }, { QDialogButtonBox::Ok, false, QDialog::Accepted } };
    for (const auto& c : cases) {
        bool open = false;
        int result = -1;
        QString device;
        s.host().dialogs = [&](QDialog& dialog) {
            QPushButton* button = dialog.findChild<QDialogButtonBox*>()->button(c.button);
            button->setFocus();
            QTest::keyClick(button, Qt::Key_Enter);
            open = dialog.isVisible();
            result = dialog.result();
            device = dialog.findChild<QComboBox*>(QStringLiteral("deviceCOM2"))->currentText();
        };
        s.click("scalePortsButton");
        SCOPED_TRACE(static_cast<int>(c.button));
        EXPECT_EQ(open, c.stillOpen);
        if (c.stillOpen) {
            EXPECT_EQ(device, QStringLiteral("/dev/ttyS1")); // the defaults back
        } else {
            EXPECT_EQ(result, c.result);
        }
    }
}

TEST(Keyboard, ShiftF10OpensTheContextMenuOfTheFocusedField)
{
    test::Started s;
    s.openPanel("PushButton1");
    s.typeInto("txtCod", QStringLiteral("12"));
    auto* field = s.find<QLineEdit>("txtCod");
    QTest::keyClick(field, Qt::Key_F10, Qt::ShiftModifier);
    QWidget* popup = QApplication::activePopupWidget();
    ASSERT_TRUE(qobject_cast<QMenu*>(popup));
    EXPECT_FALSE(static_cast<QMenu*>(popup)->actions().isEmpty());
    popup->close();
    QApplication::processEvents();
    // Nothing was typed on the way.
    EXPECT_EQ(s.find<QLineEdit>("txtCod")->text(), QStringLiteral("12"));
}

TEST(Keyboard, AltWithTheLetterOfACoveredControlTypesNothing)
{
    test::Started s;
    auto* code = s.find<QLineEdit>("txacceso");
    // The mnemonics of what the gate covers, and a letter that is no one's.
    for (const Qt::Key letter : { Qt::Key_I, Qt::Key_T, Qt::Key_B, Qt::Key_S, Qt::Key_G, Qt::Key_E, Qt::Key_Q }) {
        QTest::keyClick(QApplication::focusWidget(), letter, Qt::AltModifier);
        EXPECT_TRUE(code->text().isEmpty()) << letter;
        EXPECT_TRUE(s.start->window->isVisible()) << letter;
    }
    EXPECT_FALSE(s.find<QPushButton>("PushButton1")->isEnabled());
    // The right code typed next is the code: the gate opens.
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("kotw3"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_FALSE(s.find<QGroupBox>("frame_acceso")->isVisible());

    // A character typed with AltGr (no Alt) is typed as usual.
    s.click("cmdSiguiente");
    s.click("PushButton1");
    s.typeInto("txtCod", QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_At, Qt::GroupSwitchModifier);
    EXPECT_TRUE(s.find<QLineEdit>("txtDes")->text().endsWith(QLatin1Char('@')));
}
