#include "platform/session_bus_probe.h"

#include "tests/support/private_bus.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusVariant>

#include <gtest/gtest.h>

namespace uhr {
namespace {

using namespace std::chrono_literals;

// What the start may leave to the accessibility bridge: every call it would make answered, or
// a bus it should be kept from.
TEST(AskSessionBusTest, AnsweredOnlyWhenEveryCallIsAnsweredInTime) {
    test::PrivateBus bus;
    test::PrivateBus stopped;
    test::SilentBus silent;
    ASSERT_FALSE(bus.address().isEmpty());
    ASSERT_FALSE(stopped.address().isEmpty());
    ASSERT_FALSE(silent.address().isEmpty());
    stopped.stop();
    const auto okThenSilent = test::BusStandIn::OkThenSilent();
    const auto hangUp = test::BusStandIn::HangUp();
    ASSERT_FALSE(hangUp.address().isEmpty());
    // Delays in seconds, chosen around the 1500 ms wait used below: 0.4 s falls inside it, 3 s
    // beyond it.
    const auto late = test::BusStandIn::Slow(0.4, bus.address());
    const auto tooLate = test::BusStandIn::Slow(3, bus.address());
    ASSERT_FALSE(okThenSilent.address().isEmpty());
    ASSERT_FALSE(late.address().isEmpty());
    ASSERT_FALSE(tooLate.address().isEmpty());
    // The expected value is true also where the connection fails at once or the transport is not a
    // local socket, since nothing would hang there. It is false only for the rows where a reply
    // stays out past the wait.
    const struct {
        const char* name;
        QByteArray address;
        bool answered;
    } rows[] = {
        {"a bus", bus.address().toUtf8(), true},
        {"a bus first of two", bus.address().toUtf8() + ";unix:path=/nonexistent", true},
        {"a bus that answers everything late", late.address().toUtf8(), true},
        {"a bus that answers after the wait", tooLate.address().toUtf8(), false},
        {"a stopped bus", stopped.address().toUtf8(), false},
        {"a bus that never answers", silent.address().toUtf8(), false},
        {"a bus that says OK and then nothing", okThenSilent.address().toUtf8(), false},
        {"a bus that hangs up (libdbus fails at once)", hangUp.address().toUtf8(), true},
        {"no socket there (libdbus fails at once)", "unix:path=/nonexistent/bus", true},
        {"another transport", "tcp:host=localhost,port=1", true},
        {"none", "", true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        const SessionBusAnswer answer = AskSessionBus(row.address, 1500ms);
        EXPECT_EQ(answer.answered, row.answered);
        EXPECT_TRUE(answer.accessibilityBus.isEmpty()) << "no accessibility service runs there";
        // The wait of 1500 ms plus one second of slack for a busy machine; a probe that started
        // its full wait again for a further call would exceed it.
        EXPECT_LE(answer.took, 2500ms);
        if (row.answered) {
            EXPECT_LT(answer.took, 1500ms) << "an answer waits for no deadline";
        }
    }
    EXPECT_GE(AskSessionBus(late.address().toUtf8(), 1500ms).took, 400ms);
}

// With the accessibility service on the bus, its address comes back, and whether a screen reader
// wants it.
TEST(AskSessionBusTest, GivesTheAccessibilityBusAndItsState) {
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    QDBusConnection connection = QDBusConnection::connectToBus(bus.address(), "a11y-test");
    // Started by its first call, as a screen reader starts it.
    const QDBusMessage started =
        connection.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                       "org.a11y.Bus", "GetAddress"),
                        QDBus::Block, 20000);
    ASSERT_EQ(started.type(), QDBusMessage::ReplyMessage) << started.errorMessage().toStdString();
    // value(0) of an empty argument list is an invalid QVariant and becomes an empty string, which
    // the next check catches.
    const QByteArray expected = started.arguments().value(0).toString().toUtf8();
    ASSERT_FALSE(expected.isEmpty());
    const auto late = test::BusStandIn::Slow(0.3, bus.address());
    // Both states are set explicitly, so neither expectation depends on the state the service
    // starts with.
    for (const bool enabled : {false, true}) {
        SCOPED_TRACE(enabled);
        // Set takes the interface, the property and a D-Bus variant; without the QDBusVariant
        // wrapper the value would go out as a plain boolean and the signature would not match.
        const QDBusMessage set =
            connection.call(QDBusMessage::createMethodCall("org.a11y.Bus", "/org/a11y/bus",
                                                           "org.freedesktop.DBus.Properties", "Set")
                            << QStringLiteral("org.a11y.Status") << QStringLiteral("IsEnabled")
                            << QVariant::fromValue(QDBusVariant(enabled)));
        ASSERT_EQ(set.type(), QDBusMessage::ReplyMessage) << set.errorMessage().toStdString();
        // The state set on the bus itself must also be read through the delayed address.
        for (const QString& address : {bus.address(), late.address()}) {
            const SessionBusAnswer answer = AskSessionBus(address.toUtf8(), 5000ms);
            EXPECT_TRUE(answer.answered);
            EXPECT_EQ(answer.accessibilityBus, expected);
            EXPECT_EQ(answer.accessibilityEnabled, enabled);
        }
    }
    QDBusConnection::disconnectFromBus("a11y-test");
}

// A bus of a big-endian machine answers in its own byte order.
TEST(AskSessionBusTest, ReadsBigEndianAnswers) {
    const auto bus = test::BusStandIn::BigEndian();
    ASSERT_FALSE(bus.address().isEmpty());
    const SessionBusAnswer answer = AskSessionBus(bus.address().toUtf8(), 5000ms);
    EXPECT_TRUE(answer.answered);
    // The text is 22 + 300 = 322 bytes long, so its length needs two bytes: 00 00 01 42 in
    // big-endian order. Read the other way round this would be 0x42010000, over a thousand
    // million, so a wrong byte order cannot pass unnoticed.
    EXPECT_EQ(answer.accessibilityBus, "unix:path=/big/endian/" + QByteArray(300, 'x'));
    EXPECT_TRUE(answer.accessibilityEnabled);
}

} // namespace
} // namespace uhr
