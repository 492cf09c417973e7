// The real program with a session and system bus that accept the connection and never answer:
// the program starts, hears a request to end and ends, with its values stored.
#include "tests/support/private_bus.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>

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
