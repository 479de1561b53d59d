/*
 * Translates what records and screens call a printer or drawer port into something to open. COM1
 * to COM9 and LPT1 to LPT3 map to serial and parallel devices, either by default or through
 * entries kept in QSettings under "puertos/". Device paths and host[:port] text are taken as they
 * are. destinationOf handles typed text: it tries each form in a fixed order and returns either a
 * Destination or a Spanish message saying why the text leads nowhere.
 */
#include "platform/hardware/Ports.h"

#include <QRegularExpression>
#include <QSettings>
#include <sys/stat.h>

namespace tpv::hardware {
namespace {

constexpr int kSerialPorts = 9;
constexpr int kParallelPorts = 3;

QString settingsKey(const QString& key)
{
    return QStringLiteral("puertos/") + key;
}

} // namespace

QStringList portNames()
{
    QStringList names;
    for (int n = 1; n <= kSerialPorts; ++n)
        names << QStringLiteral("COM%1").arg(n);
    for (int n = 1; n <= kParallelPorts; ++n)
        names << QStringLiteral("LPT%1").arg(n);
    return names;
}

QString portKey(const QString& text)
{
    // Spaces and a trailing colon are allowed, so "com 3:" gives "COM3". Only a single digit from
    // 1 to 9 matches, and the result is checked against portNames, so "LPT5" gives an empty key.
    static const QRegularExpression name(
        QStringLiteral("^\\s*(COM|LPT)\\s*([1-9])\\s*:?\\s*$"), QRegularExpression::CaseInsensitiveOption);
    const auto match = name.match(text);
    if (!match.hasMatch())
        return {};
    const QString key = match.captured(1).toUpper() + match.captured(2);
    return portNames().contains(key) ? key : QString();
}

QString defaultDeviceOf(const QString& key)
{
    // The device number is the number after the three-letter prefix, less one: COM3 is /dev/ttyS2
    // and LPT1 is /dev/lp0. A key with any other prefix has no device.
    const int n = key.mid(3).toInt();
    if (key.startsWith(QLatin1String("COM")))
        return QStringLiteral("/dev/ttyS%1").arg(n - 1);
    if (key.startsWith(QLatin1String("LPT")))
        return QStringLiteral("/dev/lp%1").arg(n - 1);
    return {};
}

QString deviceOf(const QString& key)
{
    const QString mapped = QSettings().value(settingsKey(key)).toString();
    return mapped.isEmpty() ? defaultDeviceOf(key) : mapped;
}

void mapPort(const QString& key, const QString& device)
{
    QSettings settings;
    const QString path = device.trimmed();
    // Nothing is stored for the default, so the entry stays absent and deviceOf falls back to the
    // default mapping.
    if (path.isEmpty() || path == defaultDeviceOf(key))
        settings.remove(settingsKey(key));
    else
        settings.setValue(settingsKey(key), path);
}

bool deviceExists(const QString& device)
{
    struct stat info { };
    // The empty check comes first, so stat is never asked about an empty path. A regular file or a
    // directory counts as no device.
    return !device.isEmpty() && ::stat(device.toLocal8Bit().constData(), &info) == 0 && S_ISCHR(info.st_mode);
}

Destination portDestination(const QString& key)
{
    Destination d;
    d.kind = Destination::Kind::Device;
    d.device = deviceOf(key);
    d.label = key + QStringLiteral(" (") + d.device + QLatin1Char(')');
    return d;
}

std::variant<Destination, QString> destinationOf(const QString& typed)
{
    const QString text = typed.trimmed();
    if (text.isEmpty())
        return QStringLiteral("No se ha escrito ningún puerto.");
    // Known port names are tried before the broader COM/LPT pattern below, which only serves to
    // explain an out-of-range number such as "COM12" or "LPT4".
    if (const QString key = portKey(text); !key.isEmpty())
        return portDestination(key);
    static const QRegularExpression otherPort(
        QStringLiteral("^(COM|LPT)\\s*\\d+:?$"), QRegularExpression::CaseInsensitiveOption);
    if (otherPort.match(text).hasMatch())
        return QStringLiteral("No existe el puerto «%1»: los puertos van de COM1 a COM9 y de LPT1 a LPT3.").arg(text);
    if (text.startsWith(QLatin1Char('/'))) {
        // A path keeps the default Device kind and serves as its own label.
        Destination d;
        d.device = text;
        d.label = text;
        return d;
    }
    // A network printer: a host name or address, and its port after a colon.
    static const QRegularExpression network(
        QStringLiteral("^([A-Za-z0-9]([A-Za-z0-9.-]*[A-Za-z0-9])?)(:(\\d{1,5}))?$"));
    if (const auto match = network.match(text); match.hasMatch()) {
        Destination d;
        d.kind = Destination::Kind::Network;
        d.host = match.captured(1);
        if (match.hasCaptured(4)) {
            // Five digits can reach 99999, hence the range check. Without a port the default 9100
            // stays, so "printer.local" is labelled "printer.local:9100".
            const int port = match.captured(4).toInt();
            if (port < 1 || port > 65535)
                return QStringLiteral("El puerto de red %1 no es válido: va de 1 a 65535.").arg(match.captured(4));
            d.port = static_cast<quint16>(port);
        }
        d.label = d.host + QLatin1Char(':') + QString::number(d.port);
        return d;
    }
    return QStringLiteral("No se reconoce el puerto «%1»: escriba COM1 a COM9, LPT1 a LPT3, la ruta de un "
                          "dispositivo (/dev/...) o la dirección de una impresora de red (servidor[:puerto]).")
        .arg(text);
}

} // namespace tpv::hardware
