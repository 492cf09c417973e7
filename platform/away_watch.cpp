/*
 * Listens on the session bus for screen lockers and on the system bus for logind's sleep and lock
 * hint, and turns what it hears into the signals of AwayWatch. The Worker does the bus work on its
 * own thread and posts each report to the owner, which emits it. A locker is known by its unique
 * bus name from its first ActiveChanged on, and lockers_ holds the names whose departure has not
 * been reported yet. Nothing is subscribed before start is called.
 */
#include "platform/away_watch.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QDBusServiceWatcher>
#include <QVariantMap>

namespace uhr {

namespace {

// The service name doubles as the interface name when start subscribes to ActiveChanged.
struct Locker {
    const char* service;
    const char* path;
};

// Each checked against the lockers' D-Bus files and programs where Debian has the locker.
constexpr Locker Lockers[] = {
    {"org.freedesktop.ScreenSaver", "/org/freedesktop/ScreenSaver"},
    {"org.gnome.ScreenSaver", "/org/gnome/ScreenSaver"},
    {"org.cinnamon.ScreenSaver", "/org/cinnamon/ScreenSaver"},
    {"org.mate.ScreenSaver", "/org/mate/ScreenSaver"},
    {"org.xfce.ScreenSaver", "/org/xfce/ScreenSaver"},
};

const QString Login = QStringLiteral("org.freedesktop.login1");
const QString LoginPath = QStringLiteral("/org/freedesktop/login1");
const QString LoginManager = QStringLiteral("org.freedesktop.login1.Manager");
const QString LoginSession = QStringLiteral("org.freedesktop.login1.Session");
const QString Properties = QStringLiteral("org.freedesktop.DBus.Properties");
// Ten seconds; after that a pending call finishes with an error, so its handler still runs.
constexpr int CallTimeoutMs = 10000;

} // namespace

// Lives on the bus thread. Each subscription names its service, so Qt hears only that
// service's owner; the wait for the owner's name this costs is this thread's.
class AwayWatch::Worker : public QObject {
    Q_OBJECT
public:
    // Only stores the two factories. They are called in start, because this constructor runs on
    // the creator's thread and connecting may block.
    Worker(std::function<QDBusConnection()> sessionBus, std::function<QDBusConnection()> systemBus,
           qint64 pid, AwayWatch* owner)
        : sessionBus_(std::move(sessionBus)), systemBus_(std::move(systemBus)), pid_(pid),
          owner_(owner) {}

    void start() {
        QDBusConnection session = sessionBus_();
        if (session.isConnected()) {
            for (const Locker& locker : Lockers) {
                const QString service = QString::fromLatin1(locker.service);
                session.connect(service, QString::fromLatin1(locker.path), service,
                                QStringLiteral("ActiveChanged"), this,
                                SLOT(activeChanged(bool, QDBusMessage)));
            }
            // A locker heard from is gone when its connection leaves the bus (a crash, a kill)
            // or when its name passes to another (a new log-in's locker replaced it).
            lockers_ = new QDBusServiceWatcher(QString(), session,
                                               QDBusServiceWatcher::WatchForUnregistration, this);
            // This watcher starts with no names; watchLocker adds the unique name of each locker
            // that has reported.
            connect(lockers_, &QDBusServiceWatcher::serviceUnregistered, this, &Worker::lockerLeft);
            auto* names = new QDBusServiceWatcher(QString(), session,
                                                  QDBusServiceWatcher::WatchForOwnerChange, this);
            for (const Locker& locker : Lockers) {
                names->addWatchedService(QString::fromLatin1(locker.service));
            }
            // The old owner is a unique name, the same form in which activeChanged learned the
            // locker. If the service name passes from :1.40 to :1.57, :1.40 is reported as gone; a
            // name that is taken for the first time has an empty old owner and reports nothing.
            connect(names, &QDBusServiceWatcher::serviceOwnerChanged, this,
                    [this](const QString&, const QString& oldOwner, const QString&) {
                        if (!oldOwner.isEmpty()) {
                            lockerLeft(oldOwner);
                        }
                    });
        }
        QDBusConnection system = systemBus_();
        // Without a system bus there is no session to look up, so watching is told at once;
        // otherwise the reply handler below tells it.
        if (!system.isConnected()) {
            tellWatching();
            return;
        }
        system.connect(Login, LoginPath, LoginManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
        QDBusMessage call = QDBusMessage::createMethodCall(Login, LoginPath, LoginManager,
                                                           QStringLiteral("GetSessionByPID"));
        // GetSessionByPID takes an unsigned 32-bit number, so the qint64 has to be narrowed before
        // it is marshalled.
        call << static_cast<uint>(pid_);
        auto* watcher = new QDBusPendingCallWatcher(system.asyncCall(call, CallTimeoutMs), this);
        // The connection is captured by copy, which refers to the same underlying bus connection;
        // mutable is needed because connect is not const. An error or a timeout skips only the
        // lock hint subscription: watching is told either way.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, system](QDBusPendingCallWatcher* finished) mutable {
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    finished->deleteLater();
                    if (!reply.isError() && !reply.value().path().isEmpty()) {
                        system.connect(Login, reply.value().path(), Properties,
                                       QStringLiteral("PropertiesChanged"), this,
                                       SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
                    }
                    tellWatching();
                });
    }

private slots:
    void activeChanged(bool active, const QDBusMessage& message) {
        // For a received signal this is the sender's unique name, not the well-known name that was
        // subscribed to.
        const QString locker = message.service();
        AwayWatch* owner = owner_;
        // The lambda captures the owner pointer instead of this, so the owner's thread touches no
        // member of the worker. The lock is posted before watchLocker runs, so a departure found
        // there is posted after it.
        PostTo(owner, [owner, active, locker] { emit owner->lockChanged(active, locker); });
        watchLocker(locker);
    }
    void prepareForSleep(bool asleep) { tell(&AwayWatch::sleepChanged, asleep); }
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        const auto hint = changed.constFind(QStringLiteral("LockedHint"));
        // PropertiesChanged covers every interface of the session object and lists only what
        // changed, so the hint may be absent. The test against constEnd has to come before the
        // iterator is dereferenced.
        if (interface == LoginSession && hint != changed.constEnd() &&
            hint->metaType() == QMetaType::fromType<bool>()) {
            AwayWatch* owner = owner_;
            PostTo(owner, [owner, locked = hint->toBool()] {
                emit owner->lockChanged(locked, AwayWatch::logindSource());
            });
        }
    }

private:
    // The locker's leave is watched from its first word on; one that left before the watch
    // began is found by asking the bus.
    void watchLocker(const QString& locker) {
        // A locker that is already watched returns here, so repeated lock and unlock reports cost
        // no further bus call.
        if (locker.isEmpty() || lockers_->watchedServices().contains(locker)) {
            return;
        }
        // The watch is added before the bus is asked. In the other order, a locker leaving between
        // the answer and the watch would go unnoticed.
        lockers_->addWatchedService(locker);
        QDBusMessage call = QDBusMessage::createMethodCall(
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("/org/freedesktop/DBus"),
            QStringLiteral("org.freedesktop.DBus"), QStringLiteral("NameHasOwner"));
        call << locker;
        auto* watcher = new QDBusPendingCallWatcher(
            QDBusConnection(lockers_->connection()).asyncCall(call, CallTimeoutMs), this);
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, locker](QDBusPendingCallWatcher* finished) {
                    const QDBusPendingReply<bool> reply = *finished;
                    finished->deleteLater();
                    // An error says nothing about the locker, so the watch stays; only a clear "no
                    // owner" counts as gone.
                    if (!reply.isError() && !reply.value()) {
                        lockerLeft(locker);
                    }
                });
    }
    // Three routes lead here: the name left the bus, the service changed owner, or NameHasOwner
    // said no. Removing the name succeeds just for the first of them, so lockerGone is emitted
    // once per watch, and a locker that never reported is passed over.
    void lockerLeft(const QString& locker) {
        if (!lockers_->removeWatchedService(locker)) {
            return; // told already
        }
        AwayWatch* owner = owner_;
        PostTo(owner, [owner, locker] { emit owner->lockerGone(locker); });
    }
    // Qt signals are ordinary member functions, so calling one through the pointer on the owner's
    // thread emits it.
    void tell(void (AwayWatch::*signal)(bool), bool value) {
        AwayWatch* owner = owner_;
        PostTo(owner, [owner, signal, value] { (owner->*signal)(value); });
    }
    void tellWatching() {
        AwayWatch* owner = owner_;
        PostTo(owner, [owner] { emit owner->watching(); });
    }

    std::function<QDBusConnection()> sessionBus_;
    std::function<QDBusConnection()> systemBus_;
    qint64 pid_;
    AwayWatch* owner_;
    // Set in start only when the session bus is connected. The slots and handlers that use it hang
    // on that same connection and are delivered through this thread's event loop, so they find it
    // set.
    QDBusServiceWatcher* lockers_ = nullptr;
};

AwayWatch::AwayWatch(std::function<QDBusConnection()> sessionBus,
                     std::function<QDBusConnection()> systemBus, qint64 pid, QObject* parent)
    : QObject(parent), worker_(new Worker(std::move(sessionBus), std::move(systemBus), pid, this)) {
    // The worker was created without a parent, since Qt does not move an object that has one to
    // another thread.
    thread_.adopt(worker_);
}

AwayWatch::~AwayWatch() = default;

// Returns at once: the connections are made when the bus thread gets to the posted call, and
// watching tells when that is done.
void AwayWatch::start() {
    Worker* worker = worker_;
    PostTo(worker, [worker] { worker->start(); });
}

} // namespace uhr

#include "away_watch.moc"
