#pragma once

#include <QByteArray>
#include <QString>
#include <QTcpServer>

namespace tpv::test {

/// A network receipt printer on loopback: takes connections on a port of
/// its own and keeps what each one sent.
class PrinterListener {
public:
    PrinterListener();

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_server.serverPort()); }
    QByteArray received() const { return m_received; }
    /// Connections that have ended, everything they sent read.
    int closed() const { return m_closed; }

private:
    QTcpServer m_server;
    QByteArray m_received;
    int m_closed = 0;
};

/// A network printer on loopback that never takes a connection: its queue
/// of waiting connections is full, so the kernel lets a new one wait for an
/// answer that never comes, as a hung printer does.
class SilentPrinter {
public:
    SilentPrinter();
    ~SilentPrinter();
    SilentPrinter(const SilentPrinter&) = delete;
    SilentPrinter& operator=(const SilentPrinter&) = delete;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

} // namespace tpv::test
