/*
 * Checks the probe against a running private bus, a stopped one, one that stays silent and
 * addresses with no bus behind them. False is kept for a bus that leaves the caller waiting; a
 * missing socket, another transport and an empty address all give true.
 */
#include "platform/session_bus_probe.h"

#include "tests/support/private_bus.h"

#include <gtest/gtest.h>

namespace uhr {
namespace {

using namespace std::chrono_literals;

// Whether the start may leave the accessibility bridge to the session bus.
TEST(BusAnswersTest, OnlyABusThatTakesTheCallAndNeverAnswersIsNo) {
    test::PrivateBus bus;
    test::PrivateBus stopped;
    test::SilentBus silent;
    // An empty address would turn a row into the "none" case, so the helpers must have given one.
    ASSERT_FALSE(bus.address().isEmpty());
    ASSERT_FALSE(stopped.address().isEmpty());
    ASSERT_FALSE(silent.address().isEmpty());
    stopped.stop();
    const struct {
        const char* name;
        QByteArray address;
        bool answers;
    } rows[] = {
        {"a bus", bus.address().toUtf8(), true},
        {"a bus first of two", bus.address().toUtf8() + ";unix:path=/nonexistent", true},
        {"a stopped bus", stopped.address().toUtf8(), false},
        {"a bus that never answers", silent.address().toUtf8(), false},
        {"no socket there (libdbus fails at once)", "unix:path=/nonexistent/bus", true},
        {"another transport", "tcp:host=localhost,port=1", true},
        {"none", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(BusAnswers(row.address, 300ms), row.answers);
    }
}

} // namespace
} // namespace uhr
