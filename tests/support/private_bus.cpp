/*
 * Provides a real message bus in a child process, a socket that accepts callers but never answers,
 * and a notification service that records its calls. The silent bus shares open_ between its
 * threads: clearing it ends the accepting loop, which then closes the held callers and the
 * listening socket itself. The notification service keeps its connection's name and looks the
 * connection up by it, so registerOn comes before invoke.
 */
#include "tests/support/private_bus.h"

#include <QDBusMessage>
#include <QDir>
#include <QTemporaryDir>

#include <chrono>
#include <csignal>
#include <cstring>
#include <poll.h>
#include <vector>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr::test {

PrivateBus::PrivateBus() {
    daemon_.start(QStringLiteral("dbus-daemon"),
                  {QStringLiteral("--session"), QStringLiteral("--nofork"),
                   QStringLiteral("--print-address=1")});
    // The daemon prints its address as one line on standard output; address_ stays empty when a
    // wait runs out.
    if (daemon_.waitForStarted(10000) && daemon_.waitForReadyRead(10000)) {
        address_ = QString::fromLocal8Bit(daemon_.readLine()).trimmed();
    }
}

PrivateBus::~PrivateBus() {
    // A stopped process does not act on SIGTERM until it is continued, so without this the wait
    // below would run its full 5 seconds and end in a kill.
    resume();
    daemon_.terminate();
    if (!daemon_.waitForFinished(5000)) {
        daemon_.kill();
        daemon_.waitForFinished(5000);
    }
}

void PrivateBus::stop() {
    // processId() is 0 when nothing runs, and kill with 0 would stop the test's own process group.
    if (daemon_.processId() > 0 && ::kill(static_cast<pid_t>(daemon_.processId()), SIGSTOP) == 0) {
        stopped_ = true;
    }
}

void PrivateBus::resume() {
    if (stopped_) {
        ::kill(static_cast<pid_t>(daemon_.processId()), SIGCONT);
        stopped_ = false;
    }
}

SilentBus::SilentBus() {
    QTemporaryDir folder;
    // The folder has to outlast this local object; the destructor removes it.
    folder.setAutoRemove(false);
    folder_ = folder.path();
    const QByteArray path = QDir(folder_).filePath(QStringLiteral("bus")).toLocal8Bit();
    sockaddr_un name{};
    name.sun_family = AF_UNIX;
    // A path as long as sun_path is refused too, which leaves room for the closing zero byte.
    if (path.size() >= static_cast<qsizetype>(sizeof(name.sun_path))) {
        return;
    }
    std::memcpy(name.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
    socket_ = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socket_ < 0 || ::bind(socket_, reinterpret_cast<sockaddr*>(&name), sizeof name) != 0 ||
        ::listen(socket_, 16) != 0) {
        if (socket_ >= 0) {
            ::close(socket_);
        }
        return;
    }
    // Set before the thread starts, or acceptCallers could find it false and end at once.
    open_ = true;
    address_ = QStringLiteral("unix:path=") + QString::fromLocal8Bit(path);
    acceptor_ = std::thread([this] { acceptCallers(); });
}

SilentBus::~SilentBus() {
    // The closer may itself be inside close(), so it is joined first. Unless the bus is already
    // closed, this waits out the time given to closeAfter.
    if (closer_.joinable()) {
        closer_.join();
    }
    close();
    QDir(folder_).removeRecursively();
}

void SilentBus::acceptCallers() {
    std::vector<int> callers;
    while (open_) {
        pollfd listening{socket_, POLLIN, 0};
        // The 20 ms limit lets the loop notice a cleared open_ even when nobody calls.
        if (::poll(&listening, 1, 20) == 1) {
            const int caller = ::accept4(socket_, nullptr, nullptr, SOCK_CLOEXEC);
            if (caller >= 0) {
                callers.push_back(caller);
                ++callers_;
            }
        }
    }
    for (const int caller : callers) {
        ::close(caller);
    }
    ::close(socket_);
}

void SilentBus::close() {
    // The test and the closer thread may both come here: the lock lets one join the acceptor, and
    // the other then finds nothing to join.
    const std::lock_guard lock(closing_);
    open_ = false;
    if (acceptor_.joinable()) {
        acceptor_.join();
    }
}

bool SilentBus::waitForCallers(int count, int ms) const {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    // callers_ counts every caller taken and never falls, so callers that hung up still count.
    while (callers_ < count && std::chrono::steady_clock::now() < deadline) {
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return callers_ >= count;
}

void SilentBus::closeAfter(int ms) {
    closer_ = std::thread([this, ms] {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
        while (open_ && std::chrono::steady_clock::now() < deadline) {
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        }
        close();
    });
}

bool FakeNotifications::registerOn(const QString& address, const QString& connectionName) {
    connectionName_ = connectionName;
    QDBusConnection bus = QDBusConnection::connectToBus(address, connectionName);
    return bus.isConnected() &&
           bus.registerService(QStringLiteral("org.freedesktop.Notifications")) &&
           bus.registerObject(QStringLiteral("/org/freedesktop/Notifications"), this,
                              QDBusConnection::ExportAllSlots);
}

QDBusConnection FakeNotifications::connection() const {
    return QDBusConnection(connectionName_);
}

bool FakeNotifications::invoke(uint id, const QString& action) {
    QDBusMessage signal = QDBusMessage::createSignal(
        QStringLiteral("/org/freedesktop/Notifications"),
        QStringLiteral("org.freedesktop.Notifications"), QStringLiteral("ActionInvoked"));
    signal << id << action;
    return connection().send(signal);
}

uint FakeNotifications::Notify(const QString& appName, uint replacesId, const QString& appIcon,
                               const QString& summary, const QString& body,
                               const QStringList& actions, const QVariantMap& hints,
                               int expireTimeout) {
    // A replacement keeps its id and uses up no new one: the first Notify gets 41, one replacing
    // 41 gets 41 again, the next new one 42.
    const uint id = replacesId != 0 ? replacesId : nextId_++;
    calls.push_back(
        {appName, replacesId, appIcon, summary, body, actions, hints, expireTimeout, id});
    return id;
}

void FakeNotifications::CloseNotification(uint id) {
    closed.push_back(id);
}

QStringList FakeNotifications::GetCapabilities() {
    ++capabilityCalls;
    return capabilities;
}

} // namespace uhr::test
