// Keyboard and accessibility: names for every field, the tab order.
#include "support/PortMapping.h"
#include "support/Started.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QGroupBox>
#include <gtest/gtest.h>

using namespace tpv;

TEST(Accessibility, EveryFieldHasAName)
{
    test::Started s;
    // The test walks every line edit, combo box and button in the main window and needs a
    // non-blank accessible name from each. Widgets with no object name, or with Qt's qt_ prefix,
    // are skipped.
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
    EXPECT_EQ(QAccessible::queryAccessibleInterface(s.find<QWidget>("cmbServidorsSQL"))->text(QAccessible::Name),
        QStringLiteral("Servidores SQL disponibles"));
}

TEST(Accessibility, LabelsThatShowAValueReadTheValueAndSayWhatItIs)
{
    // The lambda seeds the business database with terminal 1 before start-up. The scale row goes
    // into the system database afterwards.
    test::Started s(
        [](test::DriveRoot& d) { d.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('1', 'Barra', 0)"); });
    s.drives.exec(test::kSystemDb, "INSERT INTO bascula VALUES (7, 2, 9600, 8, 'n', 1)");
    // This reads a widget's accessible name and description together. The name carries the value
    // shown, and the description says what the value is.
    const auto read = [&](const char* object) {
        QAccessibleInterface* accessible = QAccessible::queryAccessibleInterface(s.find<QWidget>(object));
        return std::pair { accessible->text(QAccessible::Name), accessible->text(QAccessible::Description) };
    };
    s.typeCode(QStringLiteral("kotw3"));
    s.click("cmdSiguiente");
    // The status bar: the engine, server and catalogue confirmed.
    EXPECT_EQ(read("conn"), std::pair(QStringLiteral("0 - Access"), QStringLiteral("Conexión")));
    // The server and catalogue labels have no value with this engine but still say what they are.
    EXPECT_EQ(read("server"), std::pair(QString(), QStringLiteral("Servidor")));
    EXPECT_EQ(read("catalog"), std::pair(QString(), QStringLiteral("Catálogo")));

    // The result line of a trial: what it says, and nothing before a trial.
    s.click("PushButton2");
    // Before any trial the result line's name is empty, though its description is already set.
    EXPECT_EQ(read("terminalTrialResult"), std::pair(QString(), QStringLiteral("Resultado de la prueba")));
    s.typeInto("txtCodTPV", QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    s.typeInto("txtCodImp", QStringLiteral("1"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // This port name is one the panel does not recognise, so the printer trial reports that.
    s.typeInto("txtNomPuerto", QStringLiteral("\\\\CAJA\\ticket"));
    s.click("tryPrinterButton");
    const auto [result, role] = read("terminalTrialResult");
    EXPECT_TRUE(result.startsWith(QStringLiteral("No se reconoce el puerto"))) << result.toStdString();
    EXPECT_EQ(role, QStringLiteral("Resultado de la prueba"));

    s.click("PushButton3");
    s.typeInto("txtCodBas", QStringLiteral("7"));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // COM 4 names a device that is not there: the reading says so.
    test::PortMapping mapping;
    // COM4 is pointed at a path under the drive root that nothing creates. cmbCOM index 3 is "COM
    // 4", as index 1 is "COM 2".
    mapping.map(QStringLiteral("COM4"), (s.drives.root() / "ttyMissing").c_str());
    s.find<QComboBox>("cmbCOM")->setCurrentIndex(3);
    s.click("readWeightButton");
    // The reading runs in the background and ends in "..." while it waits. The test polls for up
    // to 5000 ms for the final text.
    QTRY_VERIFY_WITH_TIMEOUT(!read("scaleTrialResult").first.endsWith(QStringLiteral("...")), 5000);
    EXPECT_FALSE(read("scaleTrialResult").first.isEmpty());
    EXPECT_EQ(read("scaleTrialResult").second, QStringLiteral("Resultado de la prueba"));
}

TEST(Accessibility, TheTabOrderFollowsTheReadingOrder)
{
    test::Started s;
    // The lambda follows nextInFocusChain from the named widget, skips widgets that take no Tab
    // focus, and collects count names.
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
    // The login field leads to its accept button and then to the first panel button.
    EXPECT_EQ(order("txacceso", 3), (QStringList { "txacceso", "btaceptar", "PushButton1" }));
    EXPECT_EQ(order("PushButton4", 7),
        (QStringList { "PushButton4", "cmbConn", "txtServSQL", "cmdListarServSQL", "cmbServidorsSQL", "txtCatalogo",
            "cmdprobarCon" }));
    EXPECT_EQ(order("txtCod", 3), (QStringList { "txtCod", "txtDes", "cmbTipo" }));
    // The buttons that try the devices come right after the fields they use.
    EXPECT_EQ(order("txtCodTPV", 17),
        (QStringList { "txtCodTPV", "txtCodImp", "txtNomPuerto", "tryPrinterButton", "cmbCajon", "cmbCajPuerto",
            "openDrawerButton", "logo", "siempre2", "siempre", "agrupar", "suprimir", "Option1", "cmbIdioma",
            "ComboPerfil", "terminalPortsButton", "txtCodBas" }));
    EXPECT_EQ(order("txtCodBas", 18),
        (QStringList { "txtCodBas", "cmbCOM", "cmbVel", "cmbNBits", "cmbParidad", "cmbBitsPar", "readWeightButton",
            "scalePortsButton", "terminalTable", "scaleTable", "problemList", "backupsButton", "exportButton",
            "importButton", "saveSheetButton", "cmdGuardar", "cmdSiguiente", "cmdEliminar" }));
    EXPECT_EQ(order("PushButton3", 3), (QStringList { "PushButton3", "overviewButton", "PushButton4" }));
    // At start the access password field holds focus, so typing begins there.
    EXPECT_EQ(s.start->window->focusWidget(), s.find<QWidget>("txacceso"));
}
