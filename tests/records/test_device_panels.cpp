// Trying the devices from the terminal and scale panels, with what the
// screen holds and before saving: a TCP printer on loopback, and
// pseudo-terminals for a serial drawer and a scale.
#include "platform/hardware/EscPos.h"
#include "platform/hardware/Ports.h"
#include "platform/hardware/ScaleReader.h"
#include "platform/hardware/Sender.h"
#include "support/Loopback.h"
#include "support/PortMapping.h"
#include "support/PrinterListener.h"
#include "support/Pty.h"
#include "support/Started.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace tpv;
using test::PtyDevice;

namespace {

/// A started window on one of the two device panels.
class DevicePanel : public ::testing::Test {
protected:
    /// The terminal panel ("PushButton2") or the scale panel ("PushButton3").
    void open(const char* button)
    {
        // Chooses which report label and ports button the helpers below use.
        terminal = std::string(button) == "PushButton2";
        // Terminal 1 gets the name "Barra" printed on the test ticket; scale 7 is COM 2 at 9600, 8
        // bits, parity n, 1 stop bit.
        s.drives.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('1', 'Barra', 0)");
        s.drives.exec(test::kSystemDb, "INSERT INTO bascula VALUES (7, 2, 9600, 8, 'n', 1)");
        s.openPanel(button);
    }
    QComboBox* list(const char* name) { return s.find<QComboBox>(name); }
    bool enabled(const char* name) { return s.find<QWidget>(name)->isEnabled(); }
    QString report() { return s.find<QLabel>(terminal ? "terminalTrialResult" : "scaleTrialResult")->text(); }
    const char* portsButton() const { return terminal ? "terminalPortsButton" : "scalePortsButton"; }
    void enter(const char* name, const QString& text)
    {
        // Return in the field that has the focus is what starts a lookup on these panels.
        s.typeInto(name, text);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    }
    /// The report that follows "Enviando..." or "Leyendo...".
    QString reportAfter(const char* button)
    {
        // Polls every 10 ms for up to 6 s while the label ends in "..."; past the deadline the
        // text still in progress is returned, and the caller's check then fails.
        s.click(button);
        QDeadlineTimer deadline(6000);
        while (report().endsWith(QStringLiteral("...")) && !deadline.hasExpired())
            QTest::qWait(10);
        return report();
    }
    /// A port list's entry, greyed or not, with its tooltip.
    bool greyed(QComboBox* ports, int index) { return ports->itemData(index, Qt::ForegroundRole).isValid(); }

    // Declared before s, so it is built first and torn down last; tests map ports before calling
    // open().
    test::PortMapping mapping;
    test::Started s;
    bool terminal = true;
};

} // namespace

// The steps act in order, each on the state the earlier ones left: a port enables the test print,
// a drawer needs both a drawer type and, when it is on its own port, a port chosen, and the ports
// button stays on throughout.
TEST_F(DevicePanel, TheTerminalButtonsWantTheirFields)
{
    open("PushButton2");
    enter("txtCodTPV", QStringLiteral("1"));
    enter("txtCodImp", QStringLiteral("1"));
    struct Step {
        std::function<void()> act;
        bool print, drawer;
    } steps[] = {
        { [] {}, false, false },
        { [&] { s.typeInto("txtNomPuerto", QStringLiteral("COM1")); }, true, false },
        { [&] { list("cmbCajon")->setCurrentIndex(1); }, true, true }, // through the printer
        { [&] { list("cmbCajon")->setCurrentIndex(2); }, true, true }, // on its own port, com1 selected
        { [&] { list("cmbCajPuerto")->setCurrentIndex(-1); }, true, false },
        { [&] { list("cmbCajon")->setCurrentIndex(0); }, true, false }, // no drawer
        { [&] { s.find<QLineEdit>("txtNomPuerto")->clear(); }, false, false },
    };
    for (std::size_t i = 0; i < std::size(steps); ++i) {
        steps[i].act();
        EXPECT_EQ(enabled("tryPrinterButton"), steps[i].print) << i;
        EXPECT_EQ(enabled("openDrawerButton"), steps[i].drawer) << i;
        EXPECT_TRUE(enabled("terminalPortsButton"));
    }
}

TEST_F(DevicePanel, ATestTicketAndTheDrawerThroughTheNetworkPrinter)
{
    test::PrinterListener printer;
    open("PushButton2");
    enter("txtCodTPV", QStringLiteral("1"));
    enter("txtCodImp", QStringLiteral("1"));
    // Any port works for the test print, including a loopback address.
    s.typeInto("txtNomPuerto", printer.address());

    // From the keyboard: Tab in the port still walks on to the drawer, as
    // it always has; the button sits between them, and Enter presses it.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    ASSERT_EQ(s.focus(), "cmbCajon");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab);
    ASSERT_EQ(s.focus(), "tryPrinterButton");
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    // The ticket is complete once the listener has seen one connection closed.
    QTRY_COMPARE_WITH_TIMEOUT(printer.closed(), 1, 5000);
    const QByteArray ticket = printer.received();
    // The byte count in the report is checked against what the listener received.
    EXPECT_EQ(report(), QStringLiteral("Enviado: %1 bytes a %2").arg(ticket.size()).arg(printer.address()));
    // The ticket begins and ends with fixed ESC/POS sequences.
    EXPECT_TRUE(ticket.startsWith("\x1b@"));
    EXPECT_TRUE(ticket.endsWith("\x1d"
                                "V\x01"));
    for (const char* line : { "Terminal: 1 Barra\n", "Impresora: 1 Epson TM-T20II\n" })
        EXPECT_TRUE(ticket.contains(line)) << line;
    EXPECT_TRUE(ticket.contains(("Puerto: " + printer.address() + "\n").toLatin1()));

    list("cmbCajon")->setCurrentIndex(1);
    EXPECT_TRUE(reportAfter("openDrawerButton").startsWith(QStringLiteral("Enviado: 5 bytes")));
    // Opening the drawer through the printer is a second connection to the same listener.
    QTRY_COMPARE_WITH_TIMEOUT(printer.closed(), 2, 5000);
    EXPECT_TRUE(printer.received().endsWith(QByteArray::fromHex("1b700019fa")));
    // Trying is not saving.
    EXPECT_TRUE(s.drives.rows(test::kSystemDb, "SELECT * FROM pconfig").empty());
}

TEST_F(DevicePanel, TheDrawerOnItsOwnSerialPort)
{
    PtyDevice drawer;
    mapping.map(QStringLiteral("COM2"), drawer.path());
    open("PushButton2");
    enter("txtCodTPV", QStringLiteral("1"));
    enter("txtCodImp", QStringLiteral("1"));
    s.typeInto("txtNomPuerto", QStringLiteral("LPT1"));
    list("cmbCajon")->setCurrentIndex(2);
    list("cmbCajPuerto")->setCurrentIndex(1); // com2
    // The report names both the port and the device it is mapped to.
    EXPECT_EQ(reportAfter("openDrawerButton"), QStringLiteral("Enviado: 5 bytes a COM2 (%1)").arg(drawer.path()));
    QTRY_COMPARE(drawer.received(), QByteArray::fromHex("1b700019fa"));
}

TEST_F(DevicePanel, AFailedTryIsReportedAndTheScreenGoesOnAsBefore)
{
    open("PushButton2");
    enter("txtCodTPV", QStringLiteral("1"));
    enter("txtCodImp", QStringLiteral("1"));
    struct Case {
        QString port;
        QString says;
    } cases[] = {
        { QStringLiteral("127.0.0.1:%1").arg(test::refusedPort()), QStringLiteral("ha rechazado la conexión") },
        { QStringLiteral("\\\\CAJA\\ticket"), QStringLiteral("No se reconoce el puerto") },
    };
    for (const auto& c : cases) {
        QLineEdit* port = s.find<QLineEdit>("txtNomPuerto");
        port->clear();
        s.typeInto("txtNomPuerto", c.port);
        EXPECT_TRUE(reportAfter("tryPrinterButton").contains(c.says)) << report().toStdString();
        EXPECT_TRUE(s.said().empty()); // in the panel, not in a box
        EXPECT_TRUE(enabled("tryPrinterButton"));
    }
    // The walk through the fields and the save are as they always were.
    QTest::keyClick(s.find<QLineEdit>("txtNomPuerto"), Qt::Key_Return);
    // Return in the port field still moves to the drawer list after the failed tries.
    EXPECT_EQ(s.focus(), "cmbCajon");
    list("cmbIdioma")->setCurrentIndex(0);
    s.click("cmdGuardar");
    // The saved port is the last one typed, even though its test failed.
    EXPECT_EQ(s.drives.rows(test::kSystemDb, "SELECT pconfTpv, pconfPuerto FROM pconfig"),
        (std::vector<std::vector<std::string>> { { "1", "\\\\CAJA\\ticket" } }));
    EXPECT_TRUE(report().isEmpty()); // the panel reset
}

TEST_F(DevicePanel, ALateResultStaysWithTheRecordItWasStartedFor)
{
    // A printer that never answers, so the try lasts until the sender gives up.
    test::SilentPrinter hung;
    s.drives.exec(test::kBusinessDb, "INSERT INTO icierre VALUES ('2', 'Comedor', 0)");
    open("PushButton2");
    const auto tryPrinterOf = [&](const char* code) {
        QTest::mouseClick(s.find<QLineEdit>("txtCodTPV"), Qt::LeftButton);
        enter("txtCodTPV", QString::fromLatin1(code));
        enter("txtCodImp", QStringLiteral("1"));
        s.typeInto("txtNomPuerto", hung.address());
        s.click("tryPrinterButton");
        EXPECT_TRUE(report().startsWith(QStringLiteral("Enviando a"))) << report().toStdString();
    };
    // The operator loads another terminal while the printer keeps silent:
    // what the printer's silence ends in is not written under it.
    tryPrinterOf("1");
    s.find<QLineEdit>("txtCodTPV")->clear(); // edited, not reset: the lookup alone
    enter("txtCodTPV", QStringLiteral("2"));
    // Waits the sender's timeout plus a 700 ms margin, so the silent try has finished before the
    // checks.
    QTest::qWait(hardware::Sender::kTimeoutMs + 700);
    // Terminal 2 is on screen and the report is empty, so the late result was dropped rather than
    // shown under the wrong terminal.
    EXPECT_EQ(s.find<QLabel>("lbNomTPV")->text(), QStringLiteral("Comedor"));
    EXPECT_TRUE(report().isEmpty()) << report().toStdString();

    // Staying on the terminal, the same silence is reported under it.
    tryPrinterOf("2");
    // Waits up to the timeout plus 2 s for the try to end; whatever it ends in must be shown.
    QTRY_VERIFY_WITH_TIMEOUT(!report().startsWith(QStringLiteral("Enviando a")), hardware::Sender::kTimeoutMs + 2000);
    EXPECT_FALSE(report().isEmpty());
}

TEST_F(DevicePanel, ALateWeightStaysWithTheScaleItWasAskedFor)
{
    PtyDevice silent(PtyDevice::Answer::Nothing);
    mapping.map(QStringLiteral("COM2"), silent.path());
    // Scale 8 is COM 1 at 2400, 7 bits, parity p, 2 stop bits; 348 checks for its speed to show
    // that it was loaded.
    s.drives.exec(test::kSystemDb, "INSERT INTO bascula VALUES (8, 1, 2400, 7, 'p', 2)");
    open("PushButton3");
    enter("txtCodBas", QStringLiteral("7"));
    s.click("readWeightButton");
    // The request byte has reached the silent device, so the reading is under way before scale 8
    // is loaded.
    QTRY_COMPARE(silent.received(), QByteArray("\x05"));
    QTest::mouseClick(s.find<QLineEdit>("txtCodBas"), Qt::LeftButton);
    enter("txtCodBas", QStringLiteral("8"));
    QTest::qWait(hardware::ScaleReader::kTimeoutMs + 700);
    EXPECT_EQ(list("cmbVel")->currentText(), QStringLiteral("2400"));
    EXPECT_TRUE(report().isEmpty()) << report().toStdString();
}

TEST_F(DevicePanel, AWeightReadFromTheScaleScreen)
{
    PtyDevice scale(PtyDevice::Answer::Weight, "01.235");
    PtyDevice noisy(PtyDevice::Answer::Garbage);
    PtyDevice silent(PtyDevice::Answer::Nothing);
    mapping.map(QStringLiteral("COM2"), scale.path());
    mapping.map(QStringLiteral("COM3"), noisy.path());
    mapping.map(QStringLiteral("COM4"), silent.path());
    open("PushButton3");
    // No scale is loaded yet, so the button is off.
    EXPECT_FALSE(enabled("readWeightButton"));
    enter("txtCodBas", QStringLiteral("7")); // COM 2, 9600 8N1
    ASSERT_TRUE(enabled("readWeightButton"));
    // "01.235" from the scale is shown without the leading zero and with a decimal comma.
    EXPECT_EQ(reportAfter("readWeightButton"), "Peso: 1,235");
    EXPECT_EQ(scale.received(), "\x05");
    // The line runs at the loaded scale's speed when the request is sent.
    EXPECT_EQ(scale.speedAtRequest(), speed_t(B9600));

    // Index 2 is "COM 3", mapped to the device that answers with garbage; its bytes are shown in
    // hex.
    list("cmbCOM")->setCurrentIndex(2);
    list("cmbVel")->setCurrentText(QStringLiteral("2400"));
    EXPECT_EQ(reportAfter("readWeightButton"), "Respuesta no reconocida: 41 42 43 15 (hex)");
    EXPECT_EQ(noisy.speedAtRequest(), speed_t(B2400));

    // A second press while a reading goes on (a scale that says nothing is
    // waited for) starts nothing, and the button keeps the focus.
    list("cmbCOM")->setCurrentIndex(3);
    s.find<QWidget>("readWeightButton")->setFocus();
    s.click("readWeightButton");
    QTRY_COMPARE(silent.received(), QByteArray("\x05"));
    // This click is the second press, made while the first reading still waits; 380 checks that
    // only one request byte arrived.
    EXPECT_EQ(reportAfter("readWeightButton"), "Sin respuesta");
    EXPECT_EQ(silent.received(), "\x05");
    EXPECT_EQ(s.focus(), "readWeightButton");
    // With no parity chosen the button turns off.
    list("cmbParidad")->setCurrentIndex(-1);
    EXPECT_FALSE(enabled("readWeightButton"));
    // Nothing stored by trying.
    EXPECT_EQ(s.drives.rows(test::kSystemDb, "SELECT BasCom, BasVel FROM bascula"),
        (std::vector<std::vector<std::string>> { { "2", "9600" } }));
}

TEST_F(DevicePanel, PortsWithoutADeviceAreMarkedNeverRemoved)
{
    PtyDevice line;
    QTemporaryDir dir;
    // COM1 to COM9 point to files that do not exist, then COM2 is mapped again to a live
    // pseudo-terminal.
    for (int n = 1; n <= 9; ++n)
        mapping.map(QStringLiteral("COM%1").arg(n), dir.filePath(QStringLiteral("none%1").arg(n)));
    mapping.map(QStringLiteral("COM2"), line.path());
    open("PushButton3");
    QComboBox* scalePorts = list("cmbCOM");
    // The scale list has four entries and the drawer list nine; in both only index 1 (COM2) is not
    // greyed, and no entry is taken out.
    ASSERT_EQ(scalePorts->count(), 4);
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(scalePorts->itemText(i), QStringLiteral("COM %1").arg(i + 1));
        EXPECT_EQ(greyed(scalePorts, i), i != 1) << i;
    }
    // A greyed entry's tooltip names the device path it points to.
    EXPECT_TRUE(scalePorts->itemData(0, Qt::ToolTipRole).toString().contains(dir.filePath(QStringLiteral("none1"))));

    s.click("PushButton2");
    QComboBox* drawerPorts = list("cmbCajPuerto");
    ASSERT_EQ(drawerPorts->count(), 9);
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(drawerPorts->itemText(i), QStringLiteral("com%1").arg(i + 1));
        EXPECT_EQ(greyed(drawerPorts, i), i != 1) << i;
    }
}

TEST_F(DevicePanel, ThePortsWindowMapsANameToADevice)
{
    PtyDevice line;
    QTemporaryDir dir;
    mapping.map(QStringLiteral("COM2"), dir.filePath(QStringLiteral("gone")));
    open("PushButton3");
    EXPECT_TRUE(greyed(list("cmbCOM"), 1));

    // A device that is no path is refused, and the window stays open.
    s.host().dialogs = [&](QDialog& dialog) {
        auto* device = dialog.findChild<QComboBox*>(QStringLiteral("deviceCOM2"));
        ASSERT_TRUE(device);
        device->setCurrentText(QStringLiteral("ttyS1"));
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
        EXPECT_TRUE(dialog.isVisible());
        device->setCurrentText(line.path());
        EXPECT_EQ(dialog.findChild<QLabel*>(QStringLiteral("presenceCOM2"))->text(), "conectado");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Ok)->click();
    };
    s.click(portsButton());
    // Two OK clicks, yet one dialog run.
    EXPECT_EQ(s.host().dialogsRun, 1);
    EXPECT_EQ(s.said(),
        std::vector<std::string> { "El dispositivo de COM2 debe ser una ruta como /dev/ttyS0, o quedar vacío." });
    EXPECT_EQ(hardware::deviceOf(QStringLiteral("COM2")), line.path());
    // With COM2 mapped to a live device, its entry is no longer greyed.
    EXPECT_FALSE(greyed(list("cmbCOM"), 1));

    // "Valores de siempre" puts the defaults back; "Cancelar" keeps what was.
    s.host().dialogs = [&](QDialog& dialog) {
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::RestoreDefaults)->click();
        // The default shown for COM2 is "/dev/ttyS1"; Cancel then leaves the mapping set above in
        // place (447).
        EXPECT_EQ(dialog.findChild<QComboBox*>(QStringLiteral("deviceCOM2"))->currentText(), "/dev/ttyS1");
        dialog.findChild<QDialogButtonBox*>()->button(QDialogButtonBox::Cancel)->click();
    };
    s.click(portsButton());
    EXPECT_EQ(hardware::deviceOf(QStringLiteral("COM2")), line.path());
}
