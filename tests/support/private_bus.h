#pragma once

#include <QDBusConnection>
#include <QObject>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariantMap>

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace uhr::test {

// How a service under test reaches a bus: a connection of its own name to that address.
[[nodiscard]] inline std::function<QDBusConnection()> BusAt(const QString& address,
                                                            const QString& name) {
    return [address, name] { return QDBusConnection::connectToBus(address, name); };
}

// A message bus of the test's own (dbus-daemon --session), ended with the test.
class PrivateBus {
public:
    PrivateBus();
    ~PrivateBus();
    PrivateBus(const PrivateBus&) = delete;
    PrivateBus& operator=(const PrivateBus&) = delete;

    [[nodiscard]] const QString& address() const { return address_; }
    [[nodiscard]] qint64 pid() const { return daemon_.processId(); }
    // SIGSTOP and SIGCONT: a bus that accepts and queues but never answers meanwhile.
    void stop();
    void resume();

private:
    QProcess daemon_;
    QString address_;
    bool stopped_ = false;
};

// An address that accepts connections and never answers: each caller is taken and held, and
// its handshake waits for ever. Closing it closes the callers too, so their waits end.
class SilentBus {
public:
    SilentBus();
    ~SilentBus();
    SilentBus(const SilentBus&) = delete;
    SilentBus& operator=(const SilentBus&) = delete;

    [[nodiscard]] const QString& address() const { return address_; }
    void close();
    // True once count callers have been taken, within ms.
    [[nodiscard]] bool waitForCallers(int count, int ms) const;
    // Closes after ms from a thread of its own: what a fault that waits on the window's thread
    // for the bus then shows as a long stall instead of a test that never ends.
    void closeAfter(int ms);

private:
    void acceptCallers();

    QString folder_;
    QString address_;
    int socket_ = -1;
    std::atomic<bool> open_{false};
    std::atomic<int> callers_{0};
    std::mutex closing_;
    std::thread acceptor_;
    std::thread closer_;
};

// A bus of bus_stand_in.py on a socket of its own, ended with the test: a real bus that answers
// everything late (Slow), or one that takes the handshake and then answers nothing (OkThenSilent).
class BusStandIn {
public:
    static BusStandIn Slow(double seconds, const QString& upstreamAddress);
    static BusStandIn OkThenSilent();
    // Reads a caller's first bytes and hangs up.
    static BusStandIn HangUp();
    // Answers every call in big-endian byte order, the accessibility service there and on.
    static BusStandIn BigEndian();
    ~BusStandIn();
    BusStandIn(BusStandIn&&) = delete;
    BusStandIn& operator=(BusStandIn&&) = delete;
    BusStandIn(const BusStandIn&) = delete;
    BusStandIn& operator=(const BusStandIn&) = delete;

    [[nodiscard]] const QString& address() const { return address_; }

private:
    explicit BusStandIn(const QStringList& arguments);

    QTemporaryDir folder_;
    QProcess process_;
    QString address_;
};

// The notification service as a desktop has it: records each Notify and answers with a new id.
class FakeNotifications : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.Notifications")
public:
    struct Call {
        QString appName;
        uint replacesId = 0;
        QString appIcon, summary, body;
        QStringList actions;
        QVariantMap hints;
        int expireTimeout = 0;
        uint id = 0; // what the service answered
    };
    std::vector<Call> calls;
    std::vector<uint> closed; // CloseNotification's ids
    QStringList capabilities{QStringLiteral("actions"), QStringLiteral("body"),
                             QStringLiteral("sound")};
    int capabilityCalls = 0;

    // Registers the service on its own connection to address; false when that fails.
    bool registerOn(const QString& address, const QString& connectionName);
    [[nodiscard]] QDBusConnection connection() const;
    // The user chose action on the notification with id, as the server tells it.
    bool invoke(uint id, const QString& action);

public slots:
    uint Notify(const QString& appName, uint replacesId, const QString& appIcon,
                const QString& summary, const QString& body, const QStringList& actions,
                const QVariantMap& hints, int expireTimeout);
    QStringList GetCapabilities();
    void CloseNotification(uint id);

private:
    QString connectionName_;
    uint nextId_ = 41;
};

} // namespace uhr::test
