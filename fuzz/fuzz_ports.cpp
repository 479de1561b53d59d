// The ports typed on the screens or stored in the records: port names,
// device paths and network printers. Nothing is opened or looked up; the
// port mapping is read from a configuration of the fuzzer's own.
#include "FuzzCheck.h"
#include "platform/hardware/Ports.h"

#include <QCoreApplication>
#include <QDir>
#include <QString>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>
#include <memory>

using namespace tpv::hardware;

namespace {

std::unique_ptr<QTemporaryDir> g_config;
std::unique_ptr<QCoreApplication> g_app;

void endQt()
{
    g_app.reset();
    g_config.reset();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    // Never the user's own configuration: this one is removed at the end.
    g_config = std::make_unique<QTemporaryDir>(QDir::tempPath() + QStringLiteral("/tpvconf-fuzz-config-XXXXXX"));
    if (!g_config->isValid())
        std::abort();
    ::setenv("XDG_CONFIG_HOME", g_config->path().toLocal8Bit().constData(), 1);
    g_app = std::make_unique<QCoreApplication>(*argc, *argv);
    QCoreApplication::setOrganizationName(QStringLiteral("tpvconf"));
    QCoreApplication::setApplicationName(QStringLiteral("tpvconf"));
    std::atexit(endQt);
    // Some names mapped by the administrator, the others by default.
    mapPort(QStringLiteral("COM2"), QStringLiteral("/tmp/ttyScale"));
    mapPort(QStringLiteral("LPT1"), QStringLiteral("/dev/usb/lp0"));
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QString typed = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    // A port name has one spelling, and that spelling is its own key.
    const QString key = portKey(typed);
    if (!key.isEmpty()) {
        FUZZ_CHECK(portNames().contains(key));
        FUZZ_CHECK(portKey(key) == key);
    }

    const auto destination = destinationOf(typed);
    if (const auto* why = std::get_if<QString>(&destination)) {
        FUZZ_CHECK(!why->isEmpty());
        FUZZ_CHECK(key.isEmpty());
        return 0;
    }
    const auto& d = std::get<Destination>(destination);
    FUZZ_CHECK(!d.label.isEmpty());
    if (d.kind == Destination::Kind::Network) {
        FUZZ_CHECK(key.isEmpty() && !d.host.isEmpty() && d.port != 0);
        FUZZ_CHECK(d.label == d.host + QLatin1Char(':') + QString::number(d.port));
        FUZZ_CHECK(!d.host.contains(QLatin1Char(':')) && !d.host.contains(QLatin1Char('/')));
        // The label typed as the port leads to the same printer.
        const auto again = destinationOf(d.label);
        const auto* same = std::get_if<Destination>(&again);
        FUZZ_CHECK(same && same->kind == d.kind && same->host == d.host && same->port == d.port);
    } else {
        FUZZ_CHECK(!d.device.isEmpty());
        if (!key.isEmpty())
            FUZZ_CHECK(d.device == deviceOf(key));
        else
            FUZZ_CHECK(d.device.startsWith(QLatin1Char('/')) && d.device == typed.trimmed());
    }
    return 0;
}
