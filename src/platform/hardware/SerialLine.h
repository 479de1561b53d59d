#pragma once

#include <QString>

class QSerialPort;

namespace tpv::hardware {

/// A serial line's settings as a scale record keeps them; 9600 8N1
/// unless told otherwise, as ticket printers and drawers take it.
struct LineSettings {
    enum class Parity { None, Even, Odd, Mark, Space };
    qint32 speed = 9600;
    int dataBits = 8;
    Parity parity = Parity::None;
    int stopBits = 1;
};

/// Puts a serial port's line settings in place (no flow control), before
/// it is opened.
void setLine(QSerialPort& port, const LineSettings& settings);

/// What a serial port's error means to the person at the screen.
QString serialErrorText(int error, const QString& device);

/// Whether a device is a serial line (a terminal device), by where its
/// path leads: /dev/ttyS0, /dev/ttyUSB0, /dev/pts/3, a link to one of them.
bool isSerialDevice(const QString& device);

} // namespace tpv::hardware
