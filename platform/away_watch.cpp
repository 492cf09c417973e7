/*
 * Turns the signals of screen lockers and logind into lockChanged and sleepChanged on the owner's
 * thread. start() is posted to a Worker on the bus thread, which subscribes to the lockers on the
 * session bus, then to logind's sleep signal, and asks logind for the session of the given pid.
 * D-Bus signals reach the worker's slots, which post them on to the AwayWatch. watching() comes
 * last, whether or not a session was found.
 */
#include "platform/away_watch.h"

#include <QDBusMessage>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QVariantMap>

namespace uhr {

namespace {

// The service name doubles as the interface name when start() subscribes, so two strings describe
// a locker.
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
// Bounds the wait for GetSessionByPID, and with it how long a silent logind can delay watching().
constexpr int CallTimeoutMs = 10000;

} // namespace

// Lives on the bus thread. Each subscription names its service, so Qt hears only that
// service's owner; the wait for the owner's name this costs is this thread's.
class AwayWatch::Worker : public QObject {
    Q_OBJECT
public:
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
                                QStringLiteral("ActiveChanged"), this, SLOT(activeChanged(bool)));
            }
        }
        QDBusConnection system = systemBus_();
        if (!system.isConnected()) {
            tellWatching();
            return;
        }
        // Subscribed before the session is asked for, so sleep is heard even when that call fails.
        system.connect(Login, LoginPath, LoginManager, QStringLiteral("PrepareForSleep"), this,
                       SLOT(prepareForSleep(bool)));
        QDBusMessage call = QDBusMessage::createMethodCall(Login, LoginPath, LoginManager,
                                                           QStringLiteral("GetSessionByPID"));
        // The method takes a D-Bus uint32; the qint64 unchanged would go out as an int64 and not
        // match its signature.
        call << static_cast<uint>(pid_);
        auto* watcher = new QDBusPendingCallWatcher(system.asyncCall(call, CallTimeoutMs), this);
        // The lambda holds its own copy of the connection, since the answer comes after start()
        // has returned; connect() changes it, hence mutable.
        connect(watcher, &QDBusPendingCallWatcher::finished, this,
                [this, system](QDBusPendingCallWatcher* finished) mutable {
                    const QDBusPendingReply<QDBusObjectPath> reply = *finished;
                    finished->deleteLater();
                    // An error, as for a process outside any session, costs just the lock hint;
                    // watching() is still told below.
                    if (!reply.isError() && !reply.value().path().isEmpty()) {
                        system.connect(Login, reply.value().path(), Properties,
                                       QStringLiteral("PropertiesChanged"), this,
                                       SLOT(propertiesChanged(QString, QVariantMap, QStringList)));
                    }
                    tellWatching();
                });
    }

private slots:
    void activeChanged(bool active) { tell(&AwayWatch::lockChanged, active); }
    void prepareForSleep(bool asleep) { tell(&AwayWatch::sleepChanged, asleep); }
    void propertiesChanged(const QString& interface, const QVariantMap& changed,
                           const QStringList&) {
        // The signal reports changes of any interface at the session's path, often without this
        // property. The type is checked because toBool() would also convert numbers and strings.
        const auto hint = changed.constFind(QStringLiteral("LockedHint"));
        if (interface == LoginSession && hint != changed.constEnd() &&
            hint->metaType() == QMetaType::fromType<bool>()) {
            tell(&AwayWatch::lockChanged, hint->toBool());
        }
    }

private:
    // Copies the owner's pointer so that the job, run on the owner's thread, never touches the
    // worker. Repeats are not filtered: a locker and logind may both report the same lock.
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
};

// The worker gets no parent, because Qt refuses to move an object with a parent to another thread.
AwayWatch::AwayWatch(std::function<QDBusConnection()> sessionBus,
                     std::function<QDBusConnection()> systemBus, qint64 pid, QObject* parent)
    : QObject(parent), worker_(new Worker(std::move(sessionBus), std::move(systemBus), pid, this)) {
    thread_.adopt(worker_);
}

// worker_ is not deleted here: thread_ deletes it on the bus thread when that ends.
AwayWatch::~AwayWatch() = default;

void AwayWatch::start() {
    Worker* worker = worker_;
    PostTo(worker, [worker] { worker->start(); });
}

} // namespace uhr

#include "away_watch.moc"
