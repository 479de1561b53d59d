// The access gate, typed into as an operator would.
#include "support/Unlocked.h"

#include <QGroupBox>
#include <gtest/gtest.h>

using namespace tpv;

TEST(Gate, AcceptedAndRefusedCodes)
{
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
        EXPECT_EQ(s.find<QGroupBox>("frame_acceso")->isVisible(), !c.accepted) << c.code;
        // A wrong code is never answered and stays in the field.
        EXPECT_TRUE(s.host().messages.empty()) << c.code;
        EXPECT_EQ(s.find<QLineEdit>("txacceso")->text(), c.accepted ? QString() : QString::fromLatin1(c.code))
            << c.code;
        if (c.accepted) {
            EXPECT_TRUE(s.find<QGroupBox>("frameConn")->isVisible());
            EXPECT_TRUE(s.find<QPushButton>("cmdSiguiente")->isVisible());
        }
    }
}

TEST(Gate, AnEmptyCodeIsRefusedWithAMessage)
{
    test::Started s;
    s.click("btaceptar");
    ASSERT_EQ(s.host().messages.size(), 1u);
    EXPECT_EQ(s.host().messages[0].text, "Password incorrecto. Acceso no permitido");
    EXPECT_EQ(s.host().messages[0].title, "Control acceso");
    EXPECT_EQ(s.host().messages[0].icon, ui::Icon::Critical);
    EXPECT_TRUE(s.find<QGroupBox>("frame_acceso")->isVisible());
}

TEST(Gate, EnterAndTabOnlyMoveToAceptar)
{
    for (Qt::Key key : { Qt::Key_Return, Qt::Key_Enter, Qt::Key_Tab }) {
        test::Started s;
        s.start->window->activateWindow();
        auto* field = s.find<QLineEdit>("txacceso");
        field->setFocus();
        QTest::keyClicks(field, QStringLiteral("kotw3"));
        QTest::keyClick(field, key);
        EXPECT_TRUE(s.find<QGroupBox>("frame_acceso")->isVisible()) << key;
        EXPECT_EQ(field->text(), QStringLiteral("kotw3")) << key; // nothing inserted
        EXPECT_EQ(s.start->window->focusWidget(), s.find<QPushButton>("btaceptar")) << key;
        // The check runs when the button is activated.
        QTest::keyClick(s.find<QPushButton>("btaceptar"), Qt::Key_Space);
        EXPECT_FALSE(s.find<QGroupBox>("frame_acceso")->isVisible()) << key;
    }
}
