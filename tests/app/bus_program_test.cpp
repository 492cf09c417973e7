// The real program with a session and system bus that accept the connection and never answer:
// the program starts, hears a request to end and ends, with its values stored.
#include "tests/support/file_bytes.h"
#include "tests/support/local_socket.h"
#include "tests/support/private_bus.h"
#include "tests/support/user_wait.h"

#include <QDateTime>
#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

#include <unistd.h>

namespace uhr {
namespace {

// How long the program may take to start or end on a busy machine.
constexpr int Patience = 20000;

TEST(ProgramWithSilentBus, StartsAndEndsWithoutWaitingForTheBus) {
    test::SilentBus silent;
    ASSERT_FALSE(silent.address().isEmpty());
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString runtime = root.filePath(QStringLiteral("runtime"));
    ASSERT_TRUE(QDir().mkpath(runtime));
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_STATE_HOME"), root.filePath(QStringLiteral("state")));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), root.path());
    environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), silent.address());
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"), silent.address());
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(UHR_PROGRAM), {});
    ASSERT_TRUE(program.waitForStarted(Patience));

    // The start asks the bus once (and gives up), then, once the clock is on the screen, the
    // program listens to the desktop: that connect waits.
    EXPECT_TRUE(silent.waitForCallers(2, Patience)) << "the program never reached for the bus";
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    const bool ended = program.waitForFinished(Patience);
    EXPECT_TRUE(ended) << "the end waited for the bus";
    silent.close(); // frees a program that still waits, so it can be ended below
    if (!ended) {
        program.kill();
        program.waitForFinished(Patience);
        return;
    }
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 0);
    const QString settings = root.filePath(QStringLiteral("config/VB and VBA Program Settings"));
    EXPECT_TRUE(QFile::exists(QDir(settings).filePath(QStringLiteral("uhr.ini"))))
        << "the clock stored its values";
    EXPECT_TRUE(QFile::exists(root.filePath(QStringLiteral("state/uhr/away-periods"))))
        << "the end was noted";
    // The lock beside it stays, as it does at every end.
    EXPECT_TRUE(QDir(runtime).entryList({QStringLiteral("*.socket")}, QDir::System).isEmpty())
        << "the socket was removed";
}

} // namespace
} // namespace uhr

namespace uhr {
namespace {

// The real program on a session bus stand-in: what it says on standard error, and how soon the
// clock is up (it answers on its socket once its windows are shown).
class ProgramOnABus : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(QDir().mkpath(runtime()));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    void TearDown() override {
        if (program.state() != QProcess::NotRunning) {
            program.kill();
            program.waitForFinished(Patience);
        }
    }

    [[nodiscard]] QString runtime() const { return root.filePath(QStringLiteral("runtime")); }

    // sessionBus: DBUS_SESSION_BUS_ADDRESS, or none when empty. mark: a variable only this
    // program and whatever it starts carry.
    void start(const QString& sessionBus, const QString& mark = {}) {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           root.filePath(QStringLiteral("state")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("HOME"), root.path());
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        environment.remove(QStringLiteral("AT_SPI_BUS_ADDRESS"));
        environment.remove(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"));
        if (!sessionBus.isEmpty()) {
            environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), sessionBus);
        }
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
        if (!mark.isEmpty()) {
            environment.insert(QStringLiteral("UHR_TEST_MARK"), mark);
        }
        program.setProcessEnvironment(environment);
        started.start();
        program.start(QStringLiteral(UHR_PROGRAM), {});
        ASSERT_TRUE(program.waitForStarted(Patience));
    }

    // Milliseconds from the start until the clock was up; -1 when it never was.
    qint64 clockUp() {
        const QString socket = runtime() + QStringLiteral("/uhr-_7.socket");
        const QDeadlineTimer deadline(Patience);
        while (!deadline.hasExpired()) {
            if (test::AskLocalSocket(socket, "show\n") == "ok\n") {
                return started.elapsed();
            }
            QThread::msleep(20);
        }
        return -1;
    }

    // Ends the program and gives what it wrote on standard error.
    QString end() {
        program.terminate();
        EXPECT_TRUE(program.waitForFinished(Patience));
        return QString::fromLocal8Bit(program.readAllStandardError());
    }

    QTemporaryDir root;
    QProcess program;
    QElapsedTimer started;
};

const QString SilentLine =
    QStringLiteral("uhr: der Sitzungsbus antwortet nicht; Bildschirmleser erreichen die Uhr in "
                   "diesem Lauf nicht.");

// A loaded log-in answers everything, only late: it keeps the bridge, and the clock is up within
// eight seconds.
TEST_F(ProgramOnABus, ABusThatAnswersLateKeepsTheBridge) {
    test::PrivateBus bus;
    ASSERT_FALSE(bus.address().isEmpty());
    const auto late = test::BusStandIn::Slow(3, bus.address());
    ASSERT_FALSE(late.address().isEmpty());
    start(late.address());
    const qint64 up = clockUp();
    EXPECT_GE(up, 0);
    EXPECT_LT(up, test::UserWaitBound(8000));
    EXPECT_FALSE(end().contains(SilentLine));
}

// A bus that takes the connection and never answers, and one that answers the handshake and then
// nothing: the line, and the clock within eleven seconds.
TEST_F(ProgramOnABus, ABusThatDoesNotAnswerIsSaidAndTheClockComes) {
    test::SilentBus silent;
    const auto okThenSilent = test::BusStandIn::OkThenSilent();
    ASSERT_FALSE(silent.address().isEmpty());
    ASSERT_FALSE(okThenSilent.address().isEmpty());
    for (const QString& address : {silent.address(), okThenSilent.address()}) {
        SCOPED_TRACE(address.toStdString());
        start(address);
        const qint64 up = clockUp();
        EXPECT_GE(up, 0);
        EXPECT_LT(up, test::UserWaitBound(11000));
        EXPECT_TRUE(end().contains(SilentLine + u'\n'));
    }
    silent.close();
}

// No address and no bus in the runtime folder (ssh -X, a bare X session): the program says so
// and starts no bus of its own, so nothing of it is left once it has ended.
TEST_F(ProgramOnABus, WithoutASessionBusNoneIsStarted) {
    const QString mark =
        QStringLiteral("%1-%2").arg(::getpid()).arg(QDateTime::currentMSecsSinceEpoch());
    start({}, mark);
    EXPECT_GE(clockUp(), 0);
    EXPECT_TRUE(end().contains(
        QStringLiteral("uhr: kein Sitzungsbus; in diesem Lauf keine Benachrichtigungen, keine "
                       "Meldungen der Bildschirmsperre und keine Bildschirmleser.\n")));
    const QByteArray marked = "UHR_TEST_MARK=" + mark.toUtf8();
    QStringList left;
    for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
        QFile environ(QStringLiteral("/proc/%1/environ").arg(pid));
        if (environ.open(QIODevice::ReadOnly) && environ.readAll().split('\0').contains(marked)) {
            left << pid + u' ' +
                        QString::fromLocal8Bit(
                            test::fileBytes(QStringLiteral("/proc/%1/cmdline").arg(pid)));
        }
    }
    EXPECT_TRUE(left.isEmpty()) << left.join(u',').toStdString();
}

} // namespace
} // namespace uhr
