// Printers, drawers and scales, with real stand-ins: a TCP listener on
// loopback for a network printer, pseudo-terminals for serial devices.
#include "platform/hardware/EscPos.h"
#include "platform/hardware/Ports.h"
#include "platform/hardware/ScaleReader.h"
#include "platform/hardware/Sender.h"
#include "support/Loopback.h"
#include "support/PortMapping.h"
#include "support/PrinterListener.h"
#include "support/Pty.h"
#include "support/TermiosSpy.h"

#include <QDir>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <gtest/gtest.h>

using namespace tpv;
using hardware::Destination;
using hardware::LineSettings;
using test::PtyDevice;

namespace {

// The outcome of one send or scale reading: ok and text are the two arguments of the device's
// finished signal, and a report that never came stays not ok.
struct Report {
    bool ok = false;
    QString text;
};

/// Waits for the one report of a send or a reading, as the window would.
template <typename Device> Report reportOf(Device& device, int withinMs)
{
    // The spy is attached before waiting, so a finished signal emitted while the wait starts is
    // still counted; a wait that runs out returns a failed report with a placeholder text instead
    // of failing here.
    QSignalSpy spy(&device, &Device::finished);
    if (!spy.wait(withinMs))
        return { false, QStringLiteral("(no report within the time)") };
    // The extra 50 ms gives a second finished signal time to arrive, so the count check below
    // catches a device that reports twice.
    QTest::qWait(50); // and no second one
    EXPECT_EQ(spy.count(), 1);
    return { spy.at(0).at(0).toBool(), spy.at(0).at(1).toString() };
}

// The send must be accepted and the sender busy at once; the wait allows the sender's own timeout
// plus two seconds, so even a report of giving up arrives before reportOf stops waiting.
Report send(const Destination& to, const QByteArray& bytes)
{
    hardware::Sender sender;
    EXPECT_TRUE(sender.send(to, bytes));
    EXPECT_TRUE(sender.busy());
    return reportOf(sender, hardware::Sender::kTimeoutMs + 2000);
}

// destinationOf gives either a Destination or a QString holding the refusal; on a refusal the test
// fails here and an empty Destination is returned so the caller can still go on.
Destination destination(const QString& typed)
{
    const auto d = hardware::destinationOf(typed);
    EXPECT_TRUE(std::holds_alternative<Destination>(d)) << typed.toStdString();
    return std::holds_alternative<Destination>(d) ? std::get<Destination>(d) : Destination {};
}

/// The line was set up with these settings by the last opening of a port.
void expectLine(int bauds, tcflag_t size, tcflag_t parity, bool twoStopBits)
{
    // The first recorded setting is taken as the one the opening made, and at least two must have
    // been recorded; the speed is accepted from any recorded setting, not only the first.
    const std::vector<termios> set = test::lineSettings();
    ASSERT_GE(set.size(), 2u);
    const termios& opened = set.front();
    EXPECT_EQ(opened.c_cflag & CSIZE, size);
    EXPECT_EQ(opened.c_cflag & (PARENB | PARODD), parity);
    EXPECT_EQ((opened.c_cflag & CSTOPB) != 0, twoStopBits);
    // Any bauds other than 9600 or 2400 are checked as 1200, so only those three speeds can be
    // asked for.
    const speed_t speed = bauds == 9600 ? B9600 : bauds == 2400 ? B2400 : B1200;
    EXPECT_TRUE(std::any_of(set.begin(), set.end(), [&](const termios& t) { return cfgetospeed(&t) == speed; }))
        << bauds;
}

// QByteArray::fromHex skips characters that are not hex digits, so the spaces that group the bytes
// in the expected texts add nothing.
QByteArray hex(const char* text)
{
    return QByteArray::fromHex(text);
}

} // namespace

TEST(EscPos, TheTestTicketByteForByte)
{
    hardware::escpos::TestTicket ticket;
    ticket.terminal = QStringLiteral("1 Barra");
    ticket.printer = QStringLiteral("1 Epson TM-T20II");
    ticket.port = QStringLiteral("127.0.0.1:9100");
    ticket.when = QDateTime(QDate(2026, 12, 12), QTime(18, 45, 3));
    const QByteArray expected = hex("1b40 1b7402 1b6101 1b4501") + "PRUEBA DE IMPRESORA\n" + hex("1b4500 1b6100")
        + "Terminal: 1 Barra\nImpresora: 1 Epson TM-T20II\nPuerto: 127.0.0.1:9100\nFecha: 12/12/2026 18:45:03\n" + "Ca"
        + hex("a4a2") + "n, ping" + hex("81") + "ino, acci" + hex("a2") + "n: " + hex("a082a1a2a3") + " "
        + hex("b590d6e0e9") + " " + hex("a4a5") + " " + hex("819a") + " " + hex("8780") + " " + hex("a8ad") + " "
        + hex("fa") + "\n" + hex("1b6404 1d5601");
    // Compared as spaced hex text, so a mismatch prints both tickets byte by byte.
    EXPECT_EQ(hardware::escpos::testTicket(ticket).toHex(' '), expected.toHex(' '));
    EXPECT_EQ(hardware::escpos::drawerPulse(), hex("1b700019fa"));
}

TEST(EscPos, TextInCodePage850)
{
    // Each character maps to one byte; what the code page lacks becomes one question mark each,
    // even an emoji that is two UTF-16 units.
    EXPECT_EQ(hardware::escpos::toPc850(QStringLiteral("Año: ÀÈÌÒÙ àèìòù ÏÜ ª º")),
        hex("41a46f3a20b7d4dee3eb20858a8d959720d89a20a620a7"));
    // What the code page lacks prints as a question mark, one per character.
    EXPECT_EQ(hardware::escpos::toPc850(QStringLiteral("5 € – ✓ 😀")), QByteArray("5 ? ? ? ?"));
}

TEST(Ports, NamesAndTheirDevices)
{
    struct Case {
        const char* text;
        const char* key;
    } cases[] = { { "COM3", "COM3" }, { "com3", "COM3" }, { "COM 3", "COM3" }, { " lpt1: ", "LPT1" },
        { "LPT3", "LPT3" }, { "COM0", "" }, { "COM10", "" }, { "LPT4", "" }, { "COM", "" }, { "/dev/ttyS0", "" } };
    // portKey ignores case, inner and outer spaces and a trailing colon; COM1 to COM9 and LPT1 to
    // LPT3 are kept, and any other number, a bare name or a device path gives an empty key.
    for (const auto& c : cases)
        EXPECT_EQ(hardware::portKey(QString::fromLatin1(c.text)), QString::fromLatin1(c.key)) << c.text;

    // By default COMn is /dev/ttyS(n-1) and LPTn is /dev/lp(n-1): COM9 gives /dev/ttyS8, LPT2
    // gives /dev/lp1.
    EXPECT_EQ(hardware::deviceOf(QStringLiteral("COM1")), "/dev/ttyS0");
    EXPECT_EQ(hardware::deviceOf(QStringLiteral("COM9")), "/dev/ttyS8");
    EXPECT_EQ(hardware::deviceOf(QStringLiteral("LPT2")), "/dev/lp1");
    {
        // The mapping lasts only for this block; after it COM3 is back on /dev/ttyS2, and while it
        // lasts the label shows the mapped device.
        test::PortMapping mapping;
        mapping.map(QStringLiteral("COM3"), QStringLiteral("/dev/ttyUSB0"));
        EXPECT_EQ(hardware::deviceOf(QStringLiteral("COM3")), "/dev/ttyUSB0");
        EXPECT_EQ(destination(QStringLiteral("com3")).label, "COM3 (/dev/ttyUSB0)");
    }
    EXPECT_EQ(hardware::deviceOf(QStringLiteral("COM3")), "/dev/ttyS2"); // back to the default
}

TEST(Ports, WhatTheTypedPortLeadsTo)
{
    struct Case {
        const char* typed;
        Destination::Kind kind;
        const char* where; // the device, or the host
        quint16 port;
        const char* label;
    } cases[] = {
        { "LPT1", Destination::Kind::Device, "/dev/lp0", 0, "LPT1 (/dev/lp0)" },
        { "/dev/usb/lp0", Destination::Kind::Device, "/dev/usb/lp0", 0, "/dev/usb/lp0" },
        { "127.0.0.50", Destination::Kind::Network, "127.0.0.50", 9100, "127.0.0.50:9100" },
        { "impresora-cocina:9101", Destination::Kind::Network, "impresora-cocina", 9101, "impresora-cocina:9101" },
    };
    for (const auto& c : cases) {
        const Destination d = destination(QString::fromLatin1(c.typed));
        EXPECT_EQ(d.kind, c.kind) << c.typed;
        EXPECT_EQ(d.kind == Destination::Kind::Device ? d.device : d.host, QString::fromLatin1(c.where)) << c.typed;
        if (c.kind == Destination::Kind::Network) {
            EXPECT_EQ(d.port, c.port) << c.typed;
        }
        EXPECT_EQ(d.label, QString::fromLatin1(c.label)) << c.typed;
    }
    // Each refused with what is wrong, never a guess.
    struct Refused {
        const char* typed;
        const char* why;
    } refused[] = { { "", "ningún puerto" }, { "COM10", "van de COM1 a COM9" }, { "LPT4", "van de COM1 a COM9" },
        { "host:70000", "no es válido" }, { "host:0", "no es válido" }, { "\\\\CAJA\\ticket", "No se reconoce" },
        { "impresora cocina", "No se reconoce" } };
    // Each refusal must be the QString side of the variant and contain its phrase; LPT4 is refused
    // with the same words as COM10.
    for (const auto& r : refused) {
        const auto d = hardware::destinationOf(QString::fromLatin1(r.typed));
        ASSERT_TRUE(std::holds_alternative<QString>(d)) << r.typed;
        EXPECT_TRUE(std::get<QString>(d).contains(QString::fromUtf8(r.why)))
            << r.typed << ": " << std::get<QString>(d).toStdString();
    }
}

TEST(Sender, TheTestTicketReachesANetworkPrinter)
{
    // The listener counts closed connections, so closed() reaching 1 shows the sender closed the
    // connection after the ticket, and only then is everything received compared.
    test::PrinterListener printer;
    hardware::escpos::TestTicket ticket;
    ticket.terminal = QStringLiteral("1 Barra");
    const QByteArray bytes = hardware::escpos::testTicket(ticket);
    const Report r = send(destination(printer.address()), bytes);
    EXPECT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Enviado: %1 bytes a %2").arg(bytes.size()).arg(printer.address()));
    QTRY_COMPARE(printer.closed(), 1);
    EXPECT_EQ(printer.received(), bytes);
}

TEST(Sender, TheTicketAndTheDrawerPulseOnASerialLine)
{
    PtyDevice line;
    test::PortMapping mapping;
    mapping.map(QStringLiteral("COM3"), line.path());
    // forgetLineSettings clears what was recorded before, so expectLine below sees only the
    // settings this send made.
    const QByteArray ticket = hardware::escpos::testTicket({});
    test::forgetLineSettings();
    Report r = send(destination(QStringLiteral("COM3")), ticket);
    EXPECT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.text, QStringLiteral("Enviado: %1 bytes a COM3 (%2)").arg(ticket.size()).arg(line.path()));
    QTRY_COMPARE(line.received(), ticket);
    // A serial printer's usual line: 9600 bauds, 8 bits, no parity, 1 stop bit.
    expectLine(9600, CS8, 0, false);

    // The drawer on a serial port of its own.
    r = send(hardware::portDestination(QStringLiteral("COM3")), hardware::escpos::drawerPulse());
    EXPECT_TRUE(r.ok) << r.text.toStdString();
    // The pty keeps all it has read, so after the pulse it holds the ticket followed by the pulse
    // bytes.
    QTRY_COMPARE(line.received(), ticket + hex("1b700019fa"));
}

TEST(Sender, ADeviceThatIsNotALineIsWrittenAsAFile)
{
    // A device that is not a terminal gets the bytes without any line setup; 5 is the length of
    // the drawer pulse.
    const Report r = send(destination(QStringLiteral("/dev/null")), hardware::escpos::drawerPulse());
    EXPECT_TRUE(r.ok) << r.text.toStdString();
    EXPECT_EQ(r.text, "Enviado: 5 bytes a /dev/null");
}

TEST(Sender, EachFailureIsReportedInWords)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("ticket.txt"));
    {
        QFile f(file);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("keep");
    }
    PtyDevice held;
    QProcess holder;
    // The helper program keeps the pty open and prints "held" once it has it, so COM6 is busy for
    // every case below.
    holder.start(QStringLiteral(TPVCONF_HOLD_PORT), { held.path() });
    ASSERT_TRUE(holder.waitForReadyRead(5000));
    ASSERT_EQ(holder.readAll(), "held\n");

    test::PortMapping mapping;
    // COM5 points at a path that does not exist in the temporary folder, giving the "no existe"
    // case.
    mapping.map(QStringLiteral("COM5"), dir.filePath(QStringLiteral("nothing-here")));
    mapping.map(QStringLiteral("COM6"), held.path());
    struct Case {
        QString typed;
        QString says;
    } cases[] = {
        { QStringLiteral("COM5"),
            QStringLiteral("No se puede abrir COM5 (%1): el dispositivo no existe")
                .arg(dir.filePath(QStringLiteral("nothing-here"))) },
        { QStringLiteral("127.0.0.1:%1").arg(test::refusedPort()), QStringLiteral("ha rechazado la conexión") },
        { QStringLiteral("COM6"), QStringLiteral("lo está usando otro programa") },
        { file, QStringLiteral("no es un dispositivo") },
    };
    for (const auto& c : cases) {
        const Report r = send(destination(c.typed), hardware::escpos::drawerPulse());
        EXPECT_FALSE(r.ok) << c.typed.toStdString();
        EXPECT_TRUE(r.text.contains(c.says)) << r.text.toStdString();
    }
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    // The file typed as a destination is refused as not a device, so its contents stay as written
    // before.
    EXPECT_EQ(f.readAll(), "keep"); // a file is never written over
    holder.closeWriteChannel();
    EXPECT_TRUE(holder.waitForFinished(5000));
    // The held pty must not have received anything from the attempt on COM6.
    EXPECT_TRUE(held.received().isEmpty());
}

TEST(Sender, ALineThatTakesNothingIsGivenUpOnInThreeSeconds)
{
    // A serial printer that is off or out of paper stops taking bytes.
    PtyDevice line;
    // With the device end no longer reading, the pty's buffer fills and a megabyte can never all
    // be written, so only the timeout can end the send.
    line.stopReading();
    test::PortMapping mapping;
    mapping.map(QStringLiteral("COM4"), line.path());
    hardware::Sender sender;
    QElapsedTimer clock;
    clock.start();
    sender.send(destination(QStringLiteral("COM4")), QByteArray(1 << 20, 'x'));
    const Report r = reportOf(sender, hardware::Sender::kTimeoutMs + 3000);
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(
        r.text.startsWith(QStringLiteral("COM4 (%1) no ha respondido en 3 segundos; enviados ").arg(line.path())))
        << r.text.toStdString();
    // At least nine tenths of the timeout must pass before the failure, so the send cannot have
    // ended early for another reason.
    EXPECT_GE(clock.elapsed(), hardware::Sender::kTimeoutMs * 9 / 10); // a coarse timer may end 5% early
    EXPECT_FALSE(sender.busy());
}

TEST(Scale, AWeightReadAtTheSettingsOnTheScreen)
{
    struct Case {
        LineSettings settings;
        speed_t speed;
        tcflag_t size;
        tcflag_t parity;
        bool twoStopBits;
    } cases[] = {
        { { 9600, 8, LineSettings::Parity::None, 1 }, B9600, CS8, 0, false },
        { { 2400, 7, LineSettings::Parity::Even, 1 }, B2400, CS7, PARENB, false },
        { { 1200, 7, LineSettings::Parity::Odd, 2 }, B1200, CS7, PARENB | PARODD, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.settings.speed);
        // The device end answers a request with the weight "01.235", which the report shows with a
        // decimal comma and the leading zero dropped; the single 0x05 byte is the request the
        // reader sends.
        PtyDevice scale(PtyDevice::Answer::Weight, "01.235");
        hardware::ScaleReader reader;
        test::forgetLineSettings();
        reader.read(scale.path(), QStringLiteral("COM2"), c.settings);
        const Report r = reportOf(reader, hardware::ScaleReader::kTimeoutMs + 2000);
        EXPECT_TRUE(r.ok);
        EXPECT_EQ(r.text, "Peso: 1,235");
        EXPECT_EQ(scale.received(), "\x05");
        // The line as the program set it, and as the device end saw it.
        expectLine(c.settings.speed, c.size, c.parity, c.twoStopBits);
        // These are the line settings the device end saw when the request came, not only what the
        // reader asked for.
        EXPECT_EQ(scale.speedAtRequest(), c.speed);
        EXPECT_EQ(scale.twoStopBitsAtRequest(), c.twoStopBits);
        EXPECT_FALSE(reader.busy());
    }
}

TEST(Scale, GarbageSilenceAndAPortThatCannotBeOpened)
{
    PtyDevice garbage(PtyDevice::Answer::Garbage);
    PtyDevice silent(PtyDevice::Answer::Nothing);
    QTemporaryDir dir;
    struct Case {
        QString device;
        bool ok;
        QString report;
    } cases[] = {
        { garbage.path(), false, QStringLiteral("Respuesta no reconocida: 41 42 43 15 (hex)") },
        { silent.path(), false, QStringLiteral("Sin respuesta") },
        { dir.filePath(QStringLiteral("ttyNone")), false, QStringLiteral("No existe el dispositivo COM2.") },
    };
    for (const auto& c : cases) {
        hardware::ScaleReader reader;
        // An empty LineSettings uses the reader's defaults; the failing cases differ only in the
        // device.
        reader.read(c.device, QStringLiteral("COM2"), {});
        const Report r = reportOf(reader, hardware::ScaleReader::kTimeoutMs + 2000);
        EXPECT_EQ(r.ok, c.ok);
        EXPECT_EQ(r.text, c.report);
    }
    // The port is closed after each reading: the next one opens it again.
    hardware::ScaleReader again;
    again.read(silent.path(), QStringLiteral("COM2"), {});
    EXPECT_EQ(reportOf(again, hardware::ScaleReader::kTimeoutMs + 2000).text, "Sin respuesta");
    // The silent pty got one request from its case above and one from this reader, so the port was
    // opened again rather than kept.
    EXPECT_EQ(silent.received(), "\x05\x05");
}

TEST(Scale, WhatCountsAsAWeight)
{
    struct Case {
        QByteArray answer;
        const char* weight; // nullptr: no weight
    } cases[] = {
        { "\x02"
          "01.235\x03",
            "1,235" },
        { "\x02"
          "  0.500kg\x03",
            "0,500 kg" },
        { "\x02"
          "-0,120 KG\x03",
            "-0,120 kg" },
        { "\x02"
          "00000\x03",
            "0" },
        { "noise\x02"
          "12.5\x03",
            "12,5" },
        { "\x02"
          "1.2.3\x03",
            nullptr },
        { "\x02"
          "abc\x03",
            nullptr },
        { "\x02"
          "\x03",
            nullptr },
        { "\x02"
          "01.235",
            nullptr },
        { "01.235\x03", nullptr },
    };
    for (const auto& c : cases) {
        // A weight is the text between 0x02 and 0x03, with anything before 0x02 ignored; the point
        // becomes a comma, leading zeros go and a unit becomes " kg", while a missing marker, an
        // empty text or a malformed number gives nothing.
        const auto weight = hardware::parseWeight(c.answer);
        EXPECT_EQ(weight.has_value(), c.weight != nullptr) << c.answer.toHex(' ').toStdString();
        // The value is compared only when both sides have one, since a mismatch in presence is
        // already reported above.
        if (weight && c.weight) {
            EXPECT_EQ(*weight, QString::fromUtf8(c.weight));
        }
    }
}
