#pragma once

#include <cstdint>

namespace uhr {

// Milliseconds since the computer started, sleep included; 64 bits, so it never wraps.
[[nodiscard]] std::uint64_t MillisecondsSinceStart();

} // namespace uhr
