// Keyboard and accessibility: names for every field, the tab order.
#include "support/Unlocked.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace tpv;

TEST(Accessibility, EveryFieldHasAName)
{
    test::Started s;
    const QList<QWidget*> widgets = s.start->window->findChildren<QWidget*>();
    int fields = 0;
    for (QWidget* w : widgets) {
        if (!qobject_cast<QLineEdit*>(w) && !qobject_cast<QComboBox*>(w) && !qobject_cast<QAbstractButton*>(w))
            continue;
        if (w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")))
            continue; // the parts Qt builds inside its own widgets
        ++fields;
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(w);
        ASSERT_NE(accessible, nullptr) << w->objectName().toStdString();
        EXPECT_FALSE(accessible->text(QAccessible::Name).trimmed().isEmpty()) << w->objectName().toStdString();
    }
    EXPECT_GT(fields, 30); // the walk above did see the window's fields
    // A field is named by the label beside it.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.find<QWidget>("txtCodTPV"))->text(QAccessible::Name),
        QStringLiteral("Codigo TPV"));
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.find<QWidget>("txacceso"))->text(QAccessible::Name),
        QStringLiteral("Password de acceso:"));
    // The controls without a label of their own.
    const std::pair<const char*, const char*> named[] = { { "cmbServidorsSQL", "Servidores SQL disponibles" },
        { "conn", "Conexión" }, { "server", "Servidor" }, { "catalog", "Catálogo" } };
    for (const auto& [object, name] : named) {
        EXPECT_EQ(QAccessible::queryAccessibleInterface(s.find<QWidget>(object))->text(QAccessible::Name),
            QString::fromUtf8(name))
            << object;
    }
}

TEST(Accessibility, TheTabOrderFollowsTheReadingOrder)
{
    test::Started s;
    auto order = [&](const char* first, int count) {
        QStringList names;
        QWidget* w = s.find<QWidget>(first);
        for (int i = 0; i < count && w; ++i, w = w->nextInFocusChain()) {
            while (w && !(w->focusPolicy() & Qt::TabFocus))
                w = w->nextInFocusChain();
            names << w->objectName();
        }
        return names;
    };
    EXPECT_EQ(order("txacceso", 3), (QStringList { "txacceso", "btaceptar", "PushButton1" }));
    EXPECT_EQ(order("PushButton4", 7),
        (QStringList { "PushButton4", "cmbConn", "txtServSQL", "cmdListarServSQL", "cmbServidorsSQL", "txtCatalogo",
            "cmdprobarCon" }));
    EXPECT_EQ(order("txtCod", 3), (QStringList { "txtCod", "txtDes", "cmbTipo" }));
    // The buttons that try the devices come right after the fields they use.
    EXPECT_EQ(order("txtCodTPV", 17),
        (QStringList { "txtCodTPV", "txtCodImp", "txtNomPuerto", "cmdProbarImpresora", "cmbCajon", "cmbCajPuerto",
            "cmdAbrirCajon", "logo", "siempre2", "siempre", "agrupar", "suprimir", "Option1", "cmbIdioma",
            "ComboPerfil", "cmdPuertosTPV", "txtCodBas" }));
    EXPECT_EQ(order("txtCodBas", 11),
        (QStringList { "txtCodBas", "cmbCOM", "cmbVel", "cmbNBits", "cmbParidad", "cmbBitsPar", "cmdLeerPeso",
            "cmdPuertosBascula", "cmdGuardar", "cmdSiguiente", "cmdEliminar" }));
    EXPECT_EQ(s.start->window->focusWidget(), s.find<QWidget>("txacceso"));
}
