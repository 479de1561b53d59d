// What a scale sends back when asked for the weight, read into the weight
// the screen shows, and the bytes a report shows when it is no weight.
#include "FuzzCheck.h"
#include "platform/hardware/ScaleReader.h"

#include <QByteArray>
#include <QRegularExpression>
#include <QString>
#include <cstdint>

using namespace tpv::hardware;

namespace {

QByteArray digits(const QByteArray& text)
{
    QByteArray out;
    for (char c : text) {
        if (c >= '0' && c <= '9' && !(out.isEmpty() && c == '0'))
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QByteArray answer(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

    if (const auto weight = parseWeight(answer)) {
        // "1,235", "-0,500 kg", "12 g": no leading zeros, a decimal comma.
        static const QRegularExpression shown(QStringLiteral("^-?(0|[1-9][0-9]*)(,[0-9]+)?( kg| g)?$"));
        FUZZ_CHECK(shown.match(*weight).hasMatch());
        // The same digits as the scale sent, but for leading zeros.
        const qsizetype stx = answer.indexOf('\x02');
        const qsizetype etx = answer.indexOf('\x03', stx + 1);
        FUZZ_CHECK(stx >= 0 && etx > stx);
        FUZZ_CHECK(digits(answer.mid(stx + 1, etx - stx - 1)) == digits(weight->toLatin1()));
        // Sent again as a scale would send it, it reads the same.
        FUZZ_CHECK(parseWeight("\x02" + weight->toLatin1() + "\x03") == weight);
    }

    // Two hexadecimal digits a byte, a blank between bytes, and back.
    const QString hex = hexBytes(answer);
    FUZZ_CHECK(hex.size() == (answer.isEmpty() ? 0 : answer.size() * 3 - 1));
    FUZZ_CHECK(hex == hex.toUpper());
    FUZZ_CHECK(QByteArray::fromHex(hex.toLatin1()) == answer);
    return 0;
}
