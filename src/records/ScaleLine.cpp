/*
 * Turns a stored scale into serial-line settings. Each absent numeric setting keeps the
 * LineSettings default, and the parity is chosen by the first letter of the stored text.
 */
#include "records/ScaleLine.h"

namespace tpv::records {

hardware::LineSettings lineOf(const data::Scale& scale)
{
    using Parity = hardware::LineSettings::Parity;
    hardware::LineSettings line;
    line.speed = scale.speed.value_or(line.speed);
    line.dataBits = scale.dataBits.value_or(line.dataBits);
    line.stopBits = scale.stopBits.value_or(line.stopBits);
    // An empty parity, or a letter not listed, gives no parity; "i" gives odd.
    switch (scale.parity.empty() ? 'n' : scale.parity.front()) {
    case 'p':
        line.parity = Parity::Even;
        break;
    case 'i':
        line.parity = Parity::Odd;
        break;
    case 'm':
        line.parity = Parity::Mark;
        break;
    case 'e':
        line.parity = Parity::Space;
        break;
    default:
        line.parity = Parity::None;
    }
    return line;
}

} // namespace tpv::records
