#pragma once

#include "platform/hardware/SerialLine.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>
#include <optional>

class QSerialPort;

namespace tpv::hardware {

/// The weight in a scale's answer to ENQ: STX, the weight, ETX, as
/// "1,235" or "0,500 kg" (a decimal comma, no leading zeros); nothing when
/// the bytes are not such an answer.
std::optional<QString> parseWeight(const QByteArray& answer);

/// Bytes as the hexadecimal a report shows: "02 41 03".
QString hexBytes(const QByteArray& bytes);

/// Reads a scale once: opens its port with the given settings, sends ENQ
/// and reports the weight, the bytes that came when they are no weight, or
/// that nothing came within the time allowed; the port is closed again.
/// Never holds up the window.
class ScaleReader final : public QObject {
    Q_OBJECT
    Q_DISABLE_COPY_MOVE(ScaleReader)

public:
    static constexpr int kTimeoutMs = 2000;
    /// Once bytes have come, this long without more ends the answer.
    static constexpr int kQuietMs = 150;

    explicit ScaleReader(QObject* parent = nullptr);
    ~ScaleReader() override;

    /// Starts a reading; one at a time (false, and nothing done, while busy).
    bool read(const QString& device, const QString& label, const LineSettings& settings);
    bool busy() const { return m_port != nullptr || m_pending; }

signals:
    void finished(bool ok, const QString& report);

private:
    void received();
    /// The answer as it stands: a weight, or the bytes in hexadecimal.
    void conclude();
    void finish(bool ok, const QString& report);

    QSerialPort* m_port = nullptr; // a child while a reading goes on
    bool m_pending = false; // a report on its way without a port
    QString m_label;
    QByteArray m_answer;
    QTimer m_timeout;
    QTimer m_quiet;
};

} // namespace tpv::hardware
