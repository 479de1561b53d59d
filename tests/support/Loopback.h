#pragma once

#include <cstdint>

namespace tpv::test {

/// A loopback TCP port nobody listens on (bound, then released): a
/// connection there is refused.
std::uint16_t refusedPort();

} // namespace tpv::test
