#pragma once

#include "platform/hardware/Ports.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

class QSerialPort;
class QSocketNotifier;
class QTcpSocket;

namespace tpv::hardware {

/// Sends bytes to a printer or a drawer without holding up the window: a
/// network printer over TCP, a serial line at 9600 8N1, or any other
/// device written as a file. One report comes for each send, within the
/// time allowed: "Enviado: 143 bytes a 192.168.1.50:9100", or what went
/// wrong, in Spanish.
class Sender final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(Sender)

public:
    static constexpr int kTimeoutMs = 3000;

    explicit Sender(QObject* parent = nullptr);
    ~Sender() override;

    /// Starts a send; one at a time (false, and nothing done, while busy).
    bool send(const Destination& destination, const QByteArray& bytes);
    bool busy() const { return m_busy; }

signals:
    void finished(bool ok, const QString& report);

private:
    void sendToNetwork();
    void sendToSerial();
    void sendToDevice(int fd);
    void writeToDevice();
    /// Ends the send: closes what is open and reports.
    void finish(bool ok, const QString& report);
    void fail(const QString& why);
    void failLater(const QString& why);
    QString sentReport() const;

    Destination m_destination;
    QByteArray m_bytes;
    qint64 m_written = 0;
    bool m_busy = false;
    QTimer m_timer;
    // Children of the sender, let go of once a send ends.
    QTcpSocket* m_socket = nullptr;
    QSerialPort* m_serial = nullptr;
    QSocketNotifier* m_notifier = nullptr;
    int m_fd = -1;
};

} // namespace tpv::hardware
