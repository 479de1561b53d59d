// Trying the devices, from the click to the report in the panel: a test
// ticket to a network printer listening on loopback, and a weight read
// from a scale that answers at once at 9600 bauds. The scale is a
// pseudo-terminal whose responder holds its answer for the time the bytes
// would take on a real 9600-baud line (ENQ and STX 01.235 ETX: 9 bytes of
// 10 bits), since a pseudo-terminal moves bytes at once.
#include "records/ScalePanel.h"
#include "records/TerminalPanel.h"
#include "support/PortMapping.h"
#include "support/PrinterListener.h"
#include "support/Pty.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <vector>

using namespace tpv;

namespace {

double percentile(std::vector<double> v, double p)
{
    std::sort(v.begin(), v.end());
    return v[static_cast<std::size_t>(p * static_cast<double>(v.size() - 1))];
}

/// Milliseconds from a click on the button to a report in the label that
/// starts with what is expected (or -1 when it did not come in 5 s).
double clickToReport(QPushButton* button, QLabel* report, const QString& expected)
{
    report->clear();
    QElapsedTimer clock;
    clock.start();
    QTest::mouseClick(button, Qt::LeftButton);
    while (!report->text().startsWith(expected)) {
        if (clock.elapsed() > 5000)
            return -1;
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
    }
    return static_cast<double>(clock.nsecsElapsed()) / 1e6;
}

void print(const char* what, const std::vector<double>& ms, double target)
{
    const double median = percentile(ms, 0.5);
    std::printf("%-52s median %6.1f ms  p90 %6.1f ms  max %6.1f ms   target < %.0f ms: %s\n", what, median,
        percentile(ms, 0.9), percentile(ms, 1.0), target, percentile(ms, 0.9) < target ? "met" : "NOT MET");
}

} // namespace

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 30;
    QTemporaryDir settings;
    qputenv("XDG_CONFIG_HOME", settings.path().toLocal8Bit());

    // A network printer on loopback that takes everything it is sent.
    const test::PrinterListener printer;
    // The window's "Guardar" and "Eliminar", which the panels enable.
    QPushButton save, remove;
    records::TerminalPanel terminal;
    terminal.setCommands(&save, &remove);
    terminal.show();
    terminal.findChild<QLineEdit*>(QStringLiteral("txtCodTPV"))->setText(QStringLiteral("1"));
    terminal.findChild<QLineEdit*>(QStringLiteral("txtCodImp"))->setText(QStringLiteral("1"));
    terminal.findChild<QLineEdit*>(QStringLiteral("txtNomPuerto"))->setText(printer.address());
    std::vector<double> ticket;
    for (int i = 0; i < runs; ++i)
        ticket.push_back(clickToReport(terminal.findChild<QPushButton*>(QStringLiteral("tryPrinterButton")),
            terminal.findChild<QLabel*>(QStringLiteral("terminalTrialResult")), QStringLiteral("Enviado:")));

    // A scale on COM2 that answers at once, at 9600 bauds.
    const test::PtyDevice scale(
        test::PtyDevice::Answer::Weight, "01.235", std::chrono::microseconds(9 * 10 * 1000000 / 9600));
    test::PortMapping ports;
    ports.map(QStringLiteral("COM2"), scale.path());
    records::ScalePanel panel;
    panel.setCommands(&save, &remove);
    panel.show();
    panel.limpiar_bascula();
    const std::pair<const char*, const char*> values[] = { { "cmbCOM", "COM 2" }, { "cmbVel", "9600" },
        { "cmbNBits", "8" }, { "cmbParidad", "Ninguno" }, { "cmbBitsPar", "1" } };
    for (const auto& [list, value] : values)
        panel.findChild<QComboBox*>(QString::fromLatin1(list))->setCurrentText(QString::fromLatin1(value));
    std::vector<double> weight;
    for (int i = 0; i < runs; ++i)
        weight.push_back(clickToReport(panel.findChild<QPushButton*>(QStringLiteral("readWeightButton")),
            panel.findChild<QLabel*>(QStringLiteral("scaleTrialResult")), QStringLiteral("Peso:")));

    std::printf("%d runs each, click to report\n", runs);
    print("test ticket to a TCP printer on loopback", ticket, 50);
    print("weight from a scale answering at once, 9600 8N1", weight, 100);
    return 0;
}
