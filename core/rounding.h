#pragma once

#include <cmath>

namespace uhr {

// Nearest whole number, a half going to the even neighbour (2.5 -> 2, 3.5 -> 4), independent of
// the floating-point environment's rounding mode.
[[nodiscard]] inline double RoundHalfEven(double x) {
    const double lower = std::floor(x);
    const double fraction = x - lower;
    if (fraction < 0.5) {
        return lower;
    }
    if (fraction > 0.5) {
        return lower + 1.0;
    }
    return std::fmod(lower, 2.0) == 0.0 ? lower : lower + 1.0;
}

} // namespace uhr
