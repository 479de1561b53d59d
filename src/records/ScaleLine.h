#pragma once

#include "data/Scales.h"
#include "platform/hardware/SerialLine.h"

namespace tpv::records {

/// A scale's stored settings as the serial line they describe: its speed,
/// data bits, parity ("p" even, "i" odd, "n" none, "m" mark, "e" space) and
/// stop bits. Every setting must be there.
hardware::LineSettings lineOf(const data::Scale& scale);

} // namespace tpv::records
