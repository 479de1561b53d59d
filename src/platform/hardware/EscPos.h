#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace tpv::hardware::escpos {

/// Text in code page 850, the one the test ticket selects: the letters of
/// Spanish, Catalan, Galician and Basque have a place in it; anything else
/// prints as ?.
QByteArray toPc850(const QString& text);

/// What the test ticket says about the record on the screen.
struct TestTicket {
    QString terminal; // "01 Barra"
    QString printer; // "40 Epson TM-T20"
    QString port; // "COM3 (/dev/ttyS2)"
    QDateTime when;
};

/// The test ticket: initialise, code page 850, a title, the terminal, the
/// printer, the port, the date and time, a line of accented text, feed and
/// a partial cut.
QByteArray testTicket(const TestTicket& ticket);

/// The drawer pulse on the printer's drawer connector (pin 2, 50 ms on,
/// 500 ms off), sent to the printer or straight to a drawer on a serial port.
QByteArray drawerPulse();

} // namespace tpv::hardware::escpos
