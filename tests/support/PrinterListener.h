#pragma once

#include <QByteArray>
#include <QHostAddress>
#include <QTcpServer>
#include <QTcpSocket>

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
