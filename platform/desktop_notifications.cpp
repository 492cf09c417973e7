#include "platform/desktop_notifications.h"

#include "platform/program_icon.h"

#include <QCoreApplication>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>

#include <optional>
#include <vector>

namespace uhr {

namespace {

const QString Service = QStringLiteral("org.freedesktop.Notifications");
const QString Path = QStringLiteral("/org/freedesktop/Notifications");
const QString Interface = QStringLiteral("org.freedesktop.Notifications");
// A server that takes longer has hung; its notice is dropped.
constexpr int CallTimeoutMs = 10000;

std::size_t Index(NoticeKind kind) {
    return static_cast<std::size_t>(kind);
}

} // namespace

// Lives on the bus thread.
class DesktopNotifications::Worker : public QObject {
    Q_OBJECT
public:
    Worker(std::function<QDBusConnection()> connectBus, DesktopNotifications* owner)
        : connectBus_(std::move(connectBus)), owner_(owner) {}

    void setIconFile(const QString& file) { iconFile_ = file; }

    void show(NoticeKind kind, const Notice& notice) {
        if (!reachBus()) {
            return;
        }
        if (!notice.onlyWithActions || actions_ == Actions::Shown) {
            send(kind, notice);
        } else if (actions_ != Actions::NotShown) {
            waitingForCapabilities_.emplace_back(kind, notice);
            askCapabilities();
        }
    }

private slots:
    void actionInvoked(uint id, const QString& action, const QDBusMessage& message) {
        // Anyone on the bus may send this signal: only the server that showed ours is heard.
        if (server_.isEmpty() || message.service() != server_ || id == 0) {
            return;
        }
        for (std::size_t kind = 0; kind < slots_.size(); ++kind) {
            if (slots_[kind].shown == id) {
                DesktopNotifications* owner = owner_;
                PostTo(owner, [owner, kind, action] {
                    if (owner->onAction_[kind]) {
                        owner->onAction_[kind](action);
                    }
                });
            }
        }
    }

private:
    enum class Actions { Unknown, Asking, Shown, NotShown };
    struct Slot {
        uint shown = 0;       // the id of the last notice of this kind on the screen
        bool sending = false; // a Notify waits for its id
        std::optional<Notice> next;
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
        return bus_->isConnected();
    }

    void askCapabilities() {
        if (actions_ == Actions::Asking) {
            return;
        }
        actions_ = Actions::Asking;
        const QDBusMessage call = QDBusMessage::createMethodCall(Service, Path, Interface,
                                                                 QStringLiteral("GetCapabilities"));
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
                    auto waiting = std::move(waitingForCapabilities_);
                    waitingForCapabilities_.clear();
                    if (actions_ == Actions::Shown) {
                        for (const auto& [kind, notice] : waiting) {
                            send(kind, notice);
                        }
                    }
                });
    }

    void send(NoticeKind kind, const Notice& notice) {
        Slot& slot = slots_[Index(kind)];
        if (slot.sending) {
            slot.next = notice; // sent with the id the server is about to give the last one
            return;
        }
        slot.sending = true;
        QDBusMessage call =
            QDBusMessage::createMethodCall(Service, Path, Interface, QStringLiteral("Notify"));
        // The icon by its name for the services that look it up in the theme, and as a file for
        // those that do not find it there.
        QVariantMap hints = notice.hints;
        if (!iconFile_) {
            iconFile_ = ProgramIconFile(QCoreApplication::applicationDirPath());
        }
        if (!iconFile_->isEmpty() && !hints.contains(QStringLiteral("image-path"))) {
            hints.insert(QStringLiteral("image-path"), *iconFile_);
        }
        call << QStringLiteral("Uhr") << slot.shown << QStringLiteral("de.uhrzeit.Uhr")
             << notice.summary << notice.body << notice.actions << hints << -1;
        auto* watcher = new QDBusPendingCallWatcher(bus_->asyncCall(call, CallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, kind](QDBusPendingCallWatcher* finished) {
                    const QDBusPendingReply<uint> reply = *finished;
                    finished->deleteLater();
                    Slot& done = slots_[Index(kind)];
                    done.sending = false;
                    if (!reply.isError()) {
                        done.shown = reply.value();
                        server_ = reply.reply().service();
                    }
                    if (done.next) {
                        const Notice next = *done.next;
                        done.next.reset();
                        send(kind, next);
                    }
                });
    }

    std::function<QDBusConnection()> connectBus_;
    DesktopNotifications* owner_;
    std::optional<QDBusConnection> bus_;
    QString server_;                  // the unique name of the server that answered last
    std::optional<QString> iconFile_; // looked for at the first notice
    Actions actions_ = Actions::Unknown;
    std::vector<std::pair<NoticeKind, Notice>> waitingForCapabilities_;
    std::array<Slot, 2> slots_;
};

DesktopNotifications::DesktopNotifications(std::function<QDBusConnection()> connectBus,
                                           QObject* parent)
    : QObject(parent), worker_(new Worker(std::move(connectBus), this)) {
    thread_.adopt(worker_);
}

DesktopNotifications::~DesktopNotifications() = default;

void DesktopNotifications::setIconFile(const QString& file) {
    Worker* worker = worker_;
    PostTo(worker, [worker, file] { worker->setIconFile(file); });
}

void DesktopNotifications::show(NoticeKind kind, const Notice& notice,
                                std::function<void(const QString& action)> onAction) {
    onAction_[Index(kind)] = std::move(onAction);
    Worker* worker = worker_;
    PostTo(worker, [worker, kind, notice] { worker->show(kind, notice); });
}

} // namespace uhr

#include "desktop_notifications.moc"
