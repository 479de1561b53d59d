#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

namespace tpv::test {

/// A network receipt printer on loopback: takes connections on a port of
/// its own and keeps what each one sent.
class PrinterListener {
public:
    PrinterListener()
    {
        m_server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&m_server, &QTcpServer::newConnection, [this] {
            while (QTcpSocket* socket = m_server.nextPendingConnection()) {
                QObject::connect(socket, &QTcpSocket::readyRead, [this, socket] { m_received += socket->readAll(); });
                QObject::connect(socket, &QTcpSocket::disconnected, [this, socket] {
                    m_received += socket->readAll();
                    ++m_closed;
                    socket->deleteLater();
                });
            }
        });
    }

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
    SilentPrinter()
    {
        sockaddr_in address {};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::bind(m_listener, reinterpret_cast<sockaddr*>(&address), length);
        ::listen(m_listener, 0);
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&address), &length);
        m_port = ntohs(address.sin_port);
        // The one connection its queue takes, never accepted.
        m_filler = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        ::connect(m_filler, reinterpret_cast<sockaddr*>(&address), length);
    }
    ~SilentPrinter()
    {
        ::close(m_filler);
        ::close(m_listener);
    }
    SilentPrinter(const SilentPrinter&) = delete;
    SilentPrinter& operator=(const SilentPrinter&) = delete;

    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }

private:
    int m_listener = -1;
    int m_filler = -1;
    quint16 m_port = 0;
};

/// A loopback port nobody listens on: a connection there is refused.
inline quint16 refusedPort()
{
    QTcpServer server;
    server.listen(QHostAddress::LocalHost, 0);
    const quint16 port = server.serverPort();
    server.close();
    return port;
}

} // namespace tpv::test
