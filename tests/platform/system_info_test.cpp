/*
 * Checks that the uptime clock has passed zero and does not run backwards between two readings.
 */
#include "platform/uptime_clock.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

TEST(MillisecondsSinceStart, CountsUpFromBoot) {
    const auto first = MillisecondsSinceStart();
    const auto second = MillisecondsSinceStart();
    EXPECT_GT(first, 0U);
    // Two readings within one millisecond are equal.
    EXPECT_GE(second, first);
}

} // namespace
} // namespace uhr
