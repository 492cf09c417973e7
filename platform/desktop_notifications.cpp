/*
 * Shows and closes desktop notifications over D-Bus without making the caller's thread wait. The
 * outer object hands out tickets and keeps the action callbacks on its own thread, while its
 * worker on the bus thread makes the calls and maps each ticket to the id the server gives.
 * Requests cross over as queued jobs holding copies, and a chosen action comes back the same way
 * as a ticket and a key. Replies arrive through watchers, so a close or a newer alarm can come
 * before the id it needs; such requests are remembered and carried out when the reply is in.
 */
#include "platform/desktop_notifications.h"

#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>
#include <set>
#include <vector>

namespace uhr {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// A server that takes longer has hung; its notice is dropped.
constexpr int CallTimeoutMs = 10000;

} // namespace

// Lives on the bus thread.
class DesktopNotifications::Worker : public QObject {
    Q_OBJECT
public:
    struct Shown {
        NoticeKind kind;
        NoticeId ticket;
        Notice notice;
    };

    Worker(std::function<QDBusConnection()> connectBus, DesktopNotifications* owner)
        : connectBus_(std::move(connectBus)), owner_(owner) {}

    // A notice that is useless without actions is sent at once, held back or dropped, depending on
    // what the server is known to support. While that is unknown or being asked it waits in the
    // queue; once the answer was no, it is dropped silently.
    void show(const Shown& shown) {
        if (!reachBus()) {
            return;
        }
        if (!shown.notice.onlyWithActions || actions_ == Actions::Shown) {
            send(shown);
        } else if (actions_ != Actions::NotShown) {
            waitingForCapabilities_.push_back(shown);
            askCapabilities();
        }
    }

    void close(NoticeId ticket) {
        const auto found = ids_.find(ticket);
        if (found == ids_.end()) {
            closeOnId_.insert(ticket); // closed as soon as the server names it
            return;
        }
        const uint id = found->second;
        ids_.erase(found);
        if (reachBus()) {
            QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                               QStringLiteral("CloseNotification"));
            call << id;
            bus_->asyncCall(call, CallTimeoutMs);
        }
    }

private slots:
    // The trailing QDBusMessage parameter makes Qt hand over the signal's message, from which the
    // sender is read. The signature must match the SLOT text in reachBus.
    void actionInvoked(uint id, const QString& action, const QDBusMessage& message) {
        // Anyone on the bus may send this signal: only the server that showed ours is heard.
        if (server_.isEmpty() || message.service() != server_ || id == 0) {
            return;
        }
        for (const auto& [ticket, shown] : ids_) {
            if (shown == id) {
                DesktopNotifications* owner = owner_;
                // The callbacks belong to the owner's thread, so the lookup happens there and not
                // here. A notice closed while this job was queued has no entry any more, and its
                // action is ignored.
                PostTo(owner, [owner, ticket = ticket, action] {
                    const auto found = owner->onAction_.find(ticket);
                    if (found != owner->onAction_.end() && found->second) {
                        found->second(action);
                    }
                });
            }
        }
    }

private:
    // Asking keeps further notices queued behind the one call already under way.
    enum class Actions { Unknown, Asking, Shown, NotShown };
    // The alarm's notices replace each other.
    struct AlarmSlot {
        uint shown = 0;       // the id of the last alarm on the screen
        NoticeId ticket = 0;  // and its ticket
        bool sending = false; // a Notify waits for its id
        std::optional<Shown> next;
    };

    bool reachBus() {
        if (!bus_) {
            bus_ = connectBus_();
            if (bus_->isConnected()) {
                // Without a sender: naming the service would make Qt ask the bus for its owner
                // and wait; the sender is checked on arrival instead.
                bus_->connect(QString(), Path, Interface, QStringLiteral("ActionInvoked"), this,
                              SLOT(actionInvoked(uint, QString, QDBusMessage)));
            }
        }
        // The connection object is kept even when connecting failed, so connectBus_ does not run a
        // second time.
        return bus_->isConnected();
    }

    void askCapabilities() {
        if (actions_ == Actions::Asking) {
            return;
        }
        actions_ = Actions::Asking;
        const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                                 QStringLiteral("GetCapabilities"));
        // As a child of the worker the watcher dies with it, so the lambda cannot run on a deleted
        // worker.
        auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, CallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this](QDBusPendingCallWatcher* finished) {
                    const QDBusPendingReply<QStringList> reply = *finished;
                    finished->deleteLater();
                    if (reply.isError()) {
                        actions_ = Actions::Unknown; // asked again with the next notice
                        waitingForCapabilities_.clear();
                        return;
                    }
                    actions_ = reply.value().contains(QLatin1String("actions")) ? Actions::Shown
                                                                                : Actions::NotShown;
                    // Taken out of the member first, so that the queue is already empty while its
                    // notices are sent.
                    auto waiting = std::move(waitingForCapabilities_);
                    waitingForCapabilities_.clear();
                    if (actions_ == Actions::Shown) {
                        for (const Shown& shown : waiting) {
                            send(shown);
                        }
                    }
                });
    }

    void send(const Shown& shown) {
        const bool alarm = shown.kind == NoticeKind::Alarm;
        if (alarm && alarm_.sending) {
            // Only the newest waiting alarm is kept: if B and C arrive while A waits for its id, C
            // overwrites B and B is never sent.
            alarm_.next = shown; // sent with the id the server is about to give the last one
            return;
        }
        // An Away notice must not clear the flag of an alarm still under way.
        alarm_.sending = alarm_.sending || alarm;
        const Notice& notice = shown.notice;
        QDBusMessage call =
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        // The second argument is the id to replace, 0 for a new notification. If the first alarm
        // goes out with 0 and gets 7, the next one is sent with 7 and takes its place.
        call << QStringLiteral("Uhr") << (alarm ? alarm_.shown : 0U)
             << QStringLiteral("de.uhrzeit.Uhr") << notice.summary << notice.body << notice.actions
             << notice.hints << notice.expireTimeout;
        auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, CallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, alarm, ticket = shown.ticket](QDBusPendingCallWatcher* finished) {
                    const QDBusPendingReply<uint> reply = *finished;
                    finished->deleteLater();
                    if (!reply.isError()) {
                        // Replies and signals both carry the sender's unique bus name, which lets
                        // actionInvoked compare the two.
                        server_ = reply.reply().service();
                        named(ticket, reply.value(), alarm);
                    }
                    if (alarm) {
                        // Reset after an error as well, or every later alarm would wait in next
                        // for good.
                        alarm_.sending = false;
                        if (alarm_.next) {
                            // Copied out before the reset, because send takes a reference.
                            const Shown next = *alarm_.next;
                            alarm_.next.reset();
                            send(next);
                        }
                    }
                });
    }

    // The server gave the notice its id.
    void named(NoticeId ticket, uint id, bool alarm) {
        if (alarm) {
            // The replacing alarm may carry the same id. With tickets 1 and 2 both at id 7,
            // closing 1 would take alarm 2 off the screen.
            ids_.erase(alarm_.ticket); // replaced on the screen
            alarm_.shown = id;
            alarm_.ticket = ticket;
        }
        // Stored before the check below, since close looks the id up here.
        ids_[ticket] = id;
        if (closeOnId_.erase(ticket) > 0) {
            close(ticket);
        }
    }

    std::function<QDBusConnection()> connectBus_;
    DesktopNotifications* owner_;
    std::optional<QDBusConnection> bus_;
    QString server_; // the unique name of the server that answered last
    Actions actions_ = Actions::Unknown;
    std::vector<Shown> waitingForCapabilities_;
    AlarmSlot alarm_;
    std::map<NoticeId, uint> ids_; // the server's id of each notice on the screen
    std::set<NoticeId> closeOnId_;
};

DesktopNotifications::DesktopNotifications(std::function<QDBusConnection()> connectBus,
                                           QObject* parent)
    : QObject(parent), worker_(new Worker(std::move(connectBus), this)) {
    // The worker was made without a parent because moveToThread refuses an object that has one.
    // Nothing has been posted to it yet, as adopt demands.
    thread_.adopt(worker_);
}

// worker_ is not deleted here: destroying thread_ ends the bus thread, and the worker is deleted
// with that end.
DesktopNotifications::~DesktopNotifications() = default;

NoticeId DesktopNotifications::show(NoticeKind kind, const Notice& notice,
                                    std::function<void(const QString& action)> onAction) {
    // Counting starts at 1, so 0 stands for no ticket and erasing lastAlarm_ before the first
    // alarm does nothing.
    const NoticeId ticket = ++last_;
    if (kind == NoticeKind::Alarm) {
        onAction_.erase(lastAlarm_);
        lastAlarm_ = ticket;
    }
    onAction_[ticket] = std::move(onAction);
    // The job captures the worker alone, so nothing of this object is touched from the bus thread.
    Worker* worker = worker_;
    PostTo(worker, [worker, shown = Worker::Shown{kind, ticket, notice}] { worker->show(shown); });
    return ticket;
}

void DesktopNotifications::close(NoticeId notice) {
    // Erased at once, so no action reaches the caller after this, even one already queued. The
    // worker runs its jobs in posting order and therefore sees the show before this close.
    onAction_.erase(notice);
    Worker* worker = worker_;
    PostTo(worker, [worker, notice] { worker->close(notice); });
}

} // namespace uhr

#include "desktop_notifications.moc"
