/*
 * Stands in for a serial device with a pseudo-terminal pair set to raw mode. The program uses the
 * slave end by its path, and a background thread polls the master end. The thread appends
 * everything it reads to a buffer under the mutex. When a chunk holds ENQ, it saves the master's
 * line settings and, after lineTime, writes the configured answer. The accessors read the buffer
 * and the saved settings under the same mutex, so tests can call them while the thread runs.
 */
#include "support/Pty.h"

#include <fcntl.h>
#include <poll.h>
#include <pty.h>
#include <stdexcept>
#include <unistd.h>

namespace tpv::test {

PtyDevice::PtyDevice(Answer answer, QByteArray weight, std::chrono::microseconds lineTime)
    : m_answer(answer)
    , m_weight(std::move(weight))
    , m_lineTime(lineTime)
{
    char name[128] = {};
    if (::openpty(&m_master, &m_slave, name, nullptr, nullptr) != 0)
        throw std::runtime_error("openpty failed");
    ::fcntl(m_master, F_SETFD, FD_CLOEXEC);
    ::fcntl(m_slave, F_SETFD, FD_CLOEXEC);
    // Raw from the start: nothing echoed, nothing translated.
    termios raw {};
    ::tcgetattr(m_slave, &raw);
    ::cfmakeraw(&raw);
    ::tcsetattr(m_slave, TCSANOW, &raw);
    m_path = QString::fromLocal8Bit(name);
    // Started last, once every member the thread reads is set.
    m_thread = std::thread([this] { respond(); });
}

PtyDevice::~PtyDevice()
{
    // The loop checks the flag on each pass, so join returns after the current poll, sleep or
    // answer, and only then are the descriptors closed.
    m_stop = true;
    m_thread.join();
    ::close(m_slave);
    ::close(m_master);
}

QByteArray PtyDevice::received() const
{
    std::lock_guard lock(m_mutex);
    return m_received;
}

speed_t PtyDevice::speedAtRequest() const
{
    std::lock_guard lock(m_mutex);
    return ::cfgetospeed(&m_atRequest);
}

bool PtyDevice::twoStopBitsAtRequest() const
{
    std::lock_guard lock(m_mutex);
    return (m_atRequest.c_cflag & CSTOPB) != 0;
}

void PtyDevice::respond()
{
    // Bounded: the responder ends with its test.
    while (!m_stop) {
        pollfd p { m_master, POLLIN, 0 };
        if (!m_reading || ::poll(&p, 1, 10) <= 0 || !(p.revents & POLLIN)) {
            if (!m_reading)
                ::usleep(10000);
            continue;
        }
        char buffer[4096];
        const ssize_t n = ::read(m_master, buffer, sizeof buffer);
        if (n <= 0)
            continue;
        const QByteArray bytes(buffer, n);
        bool asked = false;
        {
            std::lock_guard lock(m_mutex);
            m_received += bytes;
            if (bytes.contains('\x05')) {
                asked = true;
                ::tcgetattr(m_master, &m_atRequest); // the device end's settings
            }
        }
        if (!asked || m_answer == Answer::Nothing)
            continue;
        std::this_thread::sleep_for(m_lineTime);
        // With the default weight, the reply is STX, then 01.235, then ETX.
        const QByteArray reply = m_answer == Answer::Weight ? '\x02' + m_weight + '\x03' : QByteArray("ABC\x15", 4);
        [[maybe_unused]] const ssize_t written
            = ::write(m_master, reply.constData(), static_cast<size_t>(reply.size()));
    }
}

} // namespace tpv::test
