/*
 * Sends one job of bytes to a printer or drawer and reports the outcome through finished, never
 * blocking the caller. send picks a path from the Destination: a TCP socket for network printers,
 * a QSerialPort for serial lines, or a non-blocking file descriptor watched by a QSocketNotifier
 * for other character devices. Each path adds the bytes it writes to m_written, and one timer
 * covers the whole job. Every ending (success, failure or timeout) goes through finish, which
 * emits only the first report, guarded by m_busy, and releases whatever the path created.
 */
#include "platform/hardware/Sender.h"

#include "platform/hardware/SerialLine.h"

#include <QSerialPort>
#include <QSocketNotifier>
#include <QTcpSocket>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace tpv::hardware {
namespace {

QString socketErrorText(QAbstractSocket::SocketError error, const QString& label)
{
    switch (error) {
    case QAbstractSocket::ConnectionRefusedError:
        return QStringLiteral("%1 ha rechazado la conexión: no hay ninguna impresora escuchando en ese puerto.")
            .arg(label);
    case QAbstractSocket::HostNotFoundError:
        return QStringLiteral("No se encuentra el equipo de %1.").arg(label);
    case QAbstractSocket::RemoteHostClosedError:
        return QStringLiteral("%1 ha cerrado la conexión antes de recibirlo todo.").arg(label);
    case QAbstractSocket::NetworkError:
        return QStringLiteral("No se llega a %1: la red no está disponible.").arg(label);
    case QAbstractSocket::SocketTimeoutError:
        return QStringLiteral("%1 no responde.").arg(label);
    default:
        return QStringLiteral("No se ha podido enviar a %1 (error de red %2).").arg(label).arg(static_cast<int>(error));
    }
}

QString errnoText(int error)
{
    switch (error) {
    case ENOENT:
    case ENXIO:
    case ENODEV:
        return QStringLiteral("el dispositivo no existe o no está conectado");
    case EACCES:
    case EPERM:
        return QStringLiteral("no se tiene permiso para usarlo");
    case EBUSY:
        return QStringLiteral("lo está usando otro programa");
    case EIO:
        return QStringLiteral("error de entrada/salida (¿impresora apagada o sin papel?)");
    default:
        // Any other code falls back to the system's own message for that errno.
        return QString::fromLocal8Bit(std::strerror(error));
    }
}

} // namespace

Sender::Sender(QObject* parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, [this] {
        // The report shows how far the job got, as bytes written out of the total.
        fail(QStringLiteral("%1 no ha respondido en %2 segundos; enviados %3 de %4 bytes.")
                 .arg(m_destination.label)
                 .arg(kTimeoutMs / 1000)
                 .arg(m_written)
                 .arg(m_bytes.size()));
    });
}

Sender::~Sender()
{
    // Only the descriptor needs closing by hand, because the socket, serial port and notifier are
    // children of this object.
    if (m_fd >= 0)
        ::close(m_fd);
}

bool Sender::send(const Destination& destination, const QByteArray& bytes)
{
    if (m_busy)
        return false;
    m_busy = true;
    m_destination = destination;
    m_bytes = bytes;
    m_written = 0;
    // The timer starts before any branch, so every path ends within kTimeoutMs, including a
    // connection that never completes.
    m_timer.start(kTimeoutMs);
    if (destination.kind == Destination::Kind::Network) {
        sendToNetwork();
        return true;
    }
    // A device: a serial line is set up first; anything else is written
    // as a file. A serial line is opened once only: opening it raises its
    // control lines, which some drawers take as the signal to open.
    struct stat info { };
    const QByteArray path = destination.device.toLocal8Bit();
    if (::stat(path.constData(), &info) != 0) {
        // errno is read at once, before any other call can change it.
        const QString why = errnoText(errno);
        failLater(QStringLiteral("No se puede abrir %1: %2.").arg(destination.label, why));
        return true;
    }
    if (!S_ISCHR(info.st_mode)) {
        // A path that is not a character device, such as a regular file, is refused rather than
        // written to.
        failLater(QStringLiteral("%1 no es un dispositivo: no se envía nada a un archivo.").arg(destination.label));
        return true;
    }
    if (isSerialDevice(destination.device)) {
        sendToSerial();
        return true;
    }
    // Never waits to open, never becomes the terminal of the program.
    const int fd = ::open(path.constData(), O_WRONLY | O_NOCTTY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const QString why = errnoText(errno);
        failLater(QStringLiteral("No se puede abrir %1: %2.").arg(destination.label, why));
        return true;
    }
    sendToDevice(fd);
    return true;
}

void Sender::sendToNetwork()
{
    m_socket = new QTcpSocket(this);
    QTcpSocket* socket = m_socket;
    // The whole job is handed to the socket once the connection is up, and the socket emits
    // bytesWritten as the data goes out.
    connect(socket, &QTcpSocket::connected, this, [this, socket] { socket->write(m_bytes); });
    connect(socket, &QTcpSocket::bytesWritten, this, [this, socket](qint64 n) {
        m_written += n;
        // After the last byte the socket disconnects gracefully, which lets its buffered data
        // finish writing first.
        if (m_written >= m_bytes.size())
            socket->disconnectFromHost();
    });
    connect(socket, &QTcpSocket::disconnected, this, [this] {
        // A disconnection before every byte is out reports nothing here; the error signal or the
        // timer ends the job instead.
        if (m_written >= m_bytes.size())
            finish(true, sentReport());
    });
    connect(socket, &QTcpSocket::errorOccurred, this, [this](QAbstractSocket::SocketError error) {
        // A printer that closes once it has it all has taken it all.
        if (error == QAbstractSocket::RemoteHostClosedError && m_written >= m_bytes.size())
            finish(true, sentReport());
        else
            fail(socketErrorText(error, m_destination.label));
    });
    socket->connectToHost(m_destination.host, m_destination.port);
}

void Sender::sendToSerial()
{
    m_serial = new QSerialPort(this);
    QSerialPort* port = m_serial;
    port->setPortName(m_destination.device);
    // The line is set up with default LineSettings rather than settings chosen per destination.
    setLine(*port, LineSettings {});
    if (!port->open(QIODevice::WriteOnly)) {
        failLater(serialErrorText(port->error(), m_destination.label));
        return;
    }
    connect(port, &QSerialPort::bytesWritten, this, [this](qint64 n) {
        m_written += n;
        if (m_written >= m_bytes.size())
            finish(true, sentReport());
    });
    connect(port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // Unlike in the scale reader, a timeout error from the port counts as a failure here.
        if (error != QSerialPort::NoError)
            fail(serialErrorText(error, m_destination.label));
    });
    port->write(m_bytes);
}

void Sender::sendToDevice(int fd)
{
    m_fd = fd;
    // The notifier fires whenever the descriptor can take more bytes, calling writeToDevice each
    // time until the job is done.
    m_notifier = new QSocketNotifier(fd, QSocketNotifier::Write, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &Sender::writeToDevice);
}

void Sender::writeToDevice()
{
    while (m_written < m_bytes.size()) {
        const ssize_t n
            = ::write(m_fd, m_bytes.constData() + m_written, static_cast<size_t>(m_bytes.size() - m_written));
        // An interrupted write is retried at once.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
            return; // the device takes the rest when it is ready
        // A write of zero bytes also counts as a failure, so the loop cannot spin without making
        // progress.
        if (n <= 0) {
            fail(QStringLiteral("Error al escribir en %1: %2.").arg(m_destination.label, errnoText(errno)));
            return;
        }
        m_written += n;
    }
    // This is also reached when the job is empty, on the first activation.
    finish(true, sentReport());
}

QString Sender::sentReport() const
{
    return QStringLiteral("Enviado: %1 bytes a %2").arg(m_bytes.size()).arg(m_destination.label);
}

void Sender::fail(const QString& why)
{
    finish(false, why);
}

void Sender::failLater(const QString& why)
{
    // Every report comes after send() has returned, as one from the device would.
    QTimer::singleShot(0, this, [this, why] { fail(why); });
}

void Sender::finish(bool ok, const QString& report)
{
    if (!m_busy)
        return;
    // m_busy is cleared first, so anything the teardown below sets off finds the job over and
    // returns at the top.
    m_busy = false;
    m_timer.stop();
    // What reported may be on the stack: it is let go of once it returns.
    if (m_socket) {
        m_socket->disconnect(this);
        m_socket->abort();
        std::exchange(m_socket, nullptr)->deleteLater();
    }
    if (m_serial) {
        m_serial->disconnect(this);
        m_serial->close();
        std::exchange(m_serial, nullptr)->deleteLater();
    }
    if (m_notifier) {
        // The notifier is disabled before deleteLater, so it cannot fire again while it waits to
        // be deleted.
        m_notifier->setEnabled(false);
        std::exchange(m_notifier, nullptr)->deleteLater();
    }
    if (m_fd >= 0) {
        ::close(m_fd);
        // The descriptor is set to -1 so the destructor does not close it a second time.
        m_fd = -1;
    }
    emit finished(ok, report);
}

} // namespace tpv::hardware
