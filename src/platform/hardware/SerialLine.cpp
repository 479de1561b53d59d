/*
 * Converts a stored serial line's settings into QSerialPort settings, tells whether a device path
 * leads to a serial terminal, and turns a QSerialPort error code into a Spanish sentence for the
 * person at the screen. setLine fills a port that is not yet open. serialErrorText takes the error
 * as a plain int and casts it back to QSerialPort's error enum.
 */
#include "platform/hardware/SerialLine.h"

#include <QFileInfo>
#include <QSerialPort>

namespace tpv::hardware {
namespace {

// Each named parity maps to its QSerialPort counterpart; None breaks out of the switch and ends at
// NoParity, as does any value outside the enum.
QSerialPort::Parity parityOf(LineSettings::Parity parity)
{
    switch (parity) {
    case LineSettings::Parity::Even:
        return QSerialPort::EvenParity;
    case LineSettings::Parity::Odd:
        return QSerialPort::OddParity;
    case LineSettings::Parity::Mark:
        return QSerialPort::MarkParity;
    case LineSettings::Parity::Space:
        return QSerialPort::SpaceParity;
    case LineSettings::Parity::None:
        break;
    }
    return QSerialPort::NoParity;
}

} // namespace

void setLine(QSerialPort& port, const LineSettings& settings)
{
    port.setBaudRate(settings.speed);
    // QSerialPort's DataBits enumerators equal their bit counts (Data5 to Data8 are 5 to 8), so 8
    // becomes Data8 by a plain cast.
    port.setDataBits(static_cast<QSerialPort::DataBits>(settings.dataBits));
    port.setParity(parityOf(settings.parity));
    // Any stopBits other than 2, such as 0 or 3, gives one stop bit.
    port.setStopBits(settings.stopBits == 2 ? QSerialPort::TwoStop : QSerialPort::OneStop);
    port.setFlowControl(QSerialPort::NoFlowControl);
}

bool isSerialDevice(const QString& device)
{
    // canonicalFilePath follows symbolic links and gives an empty string for a path that does not
    // exist, so a missing device matches no prefix and gives false.
    const QString path = QFileInfo(device).canonicalFilePath();
    for (const char* prefix : { "/dev/tty", "/dev/pts/", "/dev/rfcomm", "/dev/serial/" }) {
        if (path.startsWith(QLatin1String(prefix)))
            return true;
    }
    return false;
}

QString serialErrorText(int error, const QString& device)
{
    // Codes with no sentence of their own, such as NoError (0), fall to the default, which shows
    // the number: "Error del puerto /dev/ttyS0 (0)."
    switch (static_cast<QSerialPort::SerialPortError>(error)) {
    case QSerialPort::DeviceNotFoundError:
        return QStringLiteral("No existe el dispositivo %1.").arg(device);
    case QSerialPort::PermissionError:
        return QStringLiteral("No se puede abrir %1: lo está usando otro programa o no se tiene permiso.").arg(device);
    case QSerialPort::OpenError:
        return QStringLiteral("%1 ya está abierto.").arg(device);
    case QSerialPort::UnsupportedOperationError:
        return QStringLiteral("%1 no admite esa configuración del puerto.").arg(device);
    case QSerialPort::WriteError:
        return QStringLiteral("Error al escribir en %1.").arg(device);
    case QSerialPort::ReadError:
        return QStringLiteral("Error al leer de %1.").arg(device);
    case QSerialPort::ResourceError:
        return QStringLiteral("%1 ha dejado de estar disponible (¿desconectado?).").arg(device);
    case QSerialPort::TimeoutError:
        return QStringLiteral("%1 no responde.").arg(device);
    default:
        return QStringLiteral("Error del puerto %1 (%2).").arg(device).arg(error);
    }
}

} // namespace tpv::hardware
