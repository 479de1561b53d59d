/*
 * Asks a serial scale for its weight once without blocking. read opens the port, sends a single
 * ENQ and returns at once, and the answer builds up as bytes arrive. Two single-shot timers end
 * the reading: an overall timeout counted from the ENQ, and a short quiet period restarted after
 * each batch of bytes. Both lead to conclude, which reports whatever has come, and finish then
 * closes the port and emits finished. A null m_port is how each step knows the reading is over.
 */
#include "platform/hardware/ScaleReader.h"

#include <QRegularExpression>
#include <QSerialPort>
#include <utility>

namespace tpv::hardware {
namespace {

constexpr char STX = '\x02';
constexpr char ETX = '\x03';
constexpr char ENQ = '\x05';

} // namespace

std::optional<QString> parseWeight(const QByteArray& answer)
{
    const qsizetype start = answer.indexOf(STX);
    const qsizetype end = start < 0 ? -1 : answer.indexOf(ETX, start + 1);
    if (end < 0)
        return std::nullopt;
    // Only the bytes between the first STX and the first ETX after it are read; anything outside
    // them is ignored.
    const QString weight = QString::fromLatin1(answer.mid(start + 1, end - start - 1)).trimmed();
    static const QRegularExpression form(
        QStringLiteral("^([+-]?)\\s*(\\d+)(?:[.,](\\d+))?\\s*(kg|g)?$"), QRegularExpression::CaseInsensitiveOption);
    const auto match = form.match(weight);
    if (!match.hasMatch())
        return std::nullopt;
    QString whole = match.captured(2);
    // Leading zeros are dropped down to a single digit, a '+' sign is dropped and '.' becomes ','.
    // So an answer of STX "+0001.235KG" ETX gives "1,235 kg".
    while (whole.size() > 1 && whole.startsWith(QLatin1Char('0')))
        whole.remove(0, 1);
    QString text = (match.captured(1) == QLatin1String("-") ? QStringLiteral("-") : QString()) + whole;
    if (match.hasCaptured(3))
        text += QLatin1Char(',') + match.captured(3);
    if (match.hasCaptured(4))
        text += QLatin1Char(' ') + match.captured(4).toLower();
    return text;
}

QString hexBytes(const QByteArray& bytes)
{
    return QString::fromLatin1(bytes.toHex(' ')).toUpper();
}

ScaleReader::ScaleReader(QObject* parent)
    : QObject(parent)
{
    m_timeout.setSingleShot(true);
    m_quiet.setSingleShot(true);
    // Whichever timer fires first concludes the reading, and finish stops both.
    connect(&m_timeout, &QTimer::timeout, this, &ScaleReader::conclude);
    connect(&m_quiet, &QTimer::timeout, this, &ScaleReader::conclude);
}

ScaleReader::~ScaleReader() = default;

bool ScaleReader::read(const QString& device, const QString& label, const LineSettings& settings)
{
    if (busy())
        return false;
    m_label = label;
    m_answer.clear();
    m_port = new QSerialPort(this);
    m_port->setPortName(device);
    setLine(*m_port, settings);
    if (!m_port->open(QIODevice::ReadWrite)) {
        const QString why = serialErrorText(m_port->error(), label);
        // The port is released before the report is due, and m_pending keeps busy true until the
        // deferred report has been emitted.
        std::exchange(m_port, nullptr)->deleteLater();
        // The report comes as every other does: after this call returns.
        m_pending = true;
        QTimer::singleShot(0, this, [this, why] {
            m_pending = false;
            emit finished(false, why);
        });
        return true;
    }
    connect(m_port, &QSerialPort::readyRead, this, &ScaleReader::received);
    connect(m_port, &QSerialPort::errorOccurred, this, [this](QSerialPort::SerialPortError error) {
        // A timeout from the port itself is not a failure here, because the reader's own timers
        // decide when waiting ends.
        if (error != QSerialPort::NoError && error != QSerialPort::TimeoutError)
            finish(false, serialErrorText(error, m_label));
    });
    // Discards any bytes left over from before, so only what follows the ENQ is parsed.
    m_port->clear();
    m_port->write(&ENQ, 1);
    // This timer is not restarted when bytes arrive, so a scale that keeps sending is still cut
    // off after kTimeoutMs.
    m_timeout.start(kTimeoutMs);
    return true;
}

void ScaleReader::received()
{
    if (!m_port)
        return;
    m_answer += m_port->readAll();
    // A whole answer ends the reading at once; anything else waits a
    // moment for more.
    if (parseWeight(m_answer))
        conclude();
    else
        m_quiet.start(kQuietMs);
}

void ScaleReader::conclude()
{
    if (!m_port)
        return;
    // A weight is reported even when more bytes follow the ETX. Otherwise, an empty answer and
    // unreadable bytes get different reports, and the latter shows at most the first 64 bytes,
    // with an ellipsis for the rest.
    if (const auto weight = parseWeight(m_answer))
        finish(true, QStringLiteral("Peso: ") + *weight);
    else if (m_answer.isEmpty())
        finish(false, QStringLiteral("Sin respuesta"));
    else
        finish(false,
            QStringLiteral("Respuesta no reconocida: ") + hexBytes(m_answer.left(64))
                + (m_answer.size() > 64 ? QStringLiteral(" …") : QString()) + QStringLiteral(" (hex)"));
}

void ScaleReader::finish(bool ok, const QString& report)
{
    // Only the first of the timeout, the quiet timer, a port error and a whole answer reports; any
    // later one finds no port and returns.
    if (!m_port)
        return;
    m_timeout.stop();
    m_quiet.stop();
    // Signals are disconnected before closing, so closing the port sends no further error into
    // this reader.
    m_port->disconnect(this);
    m_port->close();
    std::exchange(m_port, nullptr)->deleteLater();
    emit finished(ok, report);
}

} // namespace tpv::hardware
