#pragma once

#include <QByteArray>
#include <QString>
#include <atomic>
#include <chrono>
#include <mutex>
#include <termios.h>
#include <thread>

namespace tpv::test {

/// A pseudo-terminal pair standing in for a serial device: the program
/// opens the device end by its path, and the test holds the other end,
/// where a small responder reads what comes and answers as the device
/// would.
class PtyDevice {
public:
    enum class Answer {
        Nothing, // a printer or a drawer; a scale that is switched off
        Weight, // ENQ answered with STX weight ETX
        Garbage // ENQ answered with bytes that are no weight
    };

    /// lineTime: how long an answer is held after the request, for the
    /// time its bytes would take on a real line (a pseudo-terminal moves
    /// them at once).
    explicit PtyDevice(
        Answer answer = Answer::Nothing, QByteArray weight = "01.235", std::chrono::microseconds lineTime = {});
    ~PtyDevice();
    PtyDevice(const PtyDevice&) = delete;
    PtyDevice& operator=(const PtyDevice&) = delete;

    /// The path the program opens (/dev/pts/N).
    QString path() const { return m_path; }
    /// Everything received so far.
    QByteArray received() const;
    /// The line's speed and stop bits as set when the last ENQ came (a
    /// pseudo-terminal keeps those; it always reports 8 bits, no parity).
    speed_t speedAtRequest() const;
    bool twoStopBitsAtRequest() const;
    /// Stops reading, so that what is written piles up as on a blocked line.
    void stopReading() { m_reading = false; }

private:
    void respond();

    int m_master = -1;
    int m_slave = -1; // held open so the line keeps its settings between opens
    QString m_path;
    Answer m_answer;
    QByteArray m_weight;
    std::chrono::microseconds m_lineTime;
    mutable std::mutex m_mutex;
    QByteArray m_received;
    termios m_atRequest {};
    std::atomic<bool> m_stop { false };
    std::atomic<bool> m_reading { true };
    std::thread m_thread;
};

} // namespace tpv::test
