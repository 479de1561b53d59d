#pragma once

#include <QString>
#include <QStringList>
#include <variant>

namespace tpv::hardware {

/// The port names the records use: COM1 to COM9 and LPT1 to LPT3.
QStringList portNames();

/// A port name as the records and the screens write it ("COM 3", "com3",
/// "LPT1"), in the one spelling of the mapping ("COM3"); empty when the
/// text names no port.
QString portKey(const QString& text);

/// The device a port name stands for on this machine: the administrator's
/// mapping, or COMn -> /dev/ttyS(n-1) and LPTn -> /dev/lp(n-1).
QString deviceOf(const QString& key);
QString defaultDeviceOf(const QString& key);
/// Maps a port name to a device, kept in the user's configuration; an
/// empty device, or the default one, restores the default.
void mapPort(const QString& key, const QString& device);

/// Whether there is a device to open at that path (a character device).
bool deviceExists(const QString& device);

/// The raw port of network receipt printers.
constexpr quint16 kPrinterPort = 9100;

/// Where the bytes for a printer or a drawer go.
struct Destination {
    enum class Kind { Device, Network };
    Kind kind = Kind::Device;
    QString device; // a device
    QString host; // a network printer
    quint16 port = kPrinterPort;
    /// How a report names it: "COM3 (/dev/ttyS2)", "/dev/usb/lp0",
    /// "192.168.1.50:9100".
    QString label;
};

/// Where what was typed as a printer's port leads: a port name, a device
/// path or host[:port]; otherwise why it leads nowhere.
std::variant<Destination, QString> destinationOf(const QString& typed);

/// A port name's destination (a drawer on a serial port).
Destination portDestination(const QString& key);

} // namespace tpv::hardware
