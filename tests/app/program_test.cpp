#include "tests/support/file_bytes.h"
#include "tests/support/local_socket.h"
#include "tests/support/user_wait.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <csignal>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace {

// How long the program may take to start or end on a busy machine.
constexpr int Patience = 20000;

// Polls until the condition holds, at most Patience.
template <typename Condition>
bool Eventually(Condition condition) {
    QDeadlineTimer deadline(Patience);
    while (!condition()) {
        if (deadline.hasExpired()) {
            return false;
        }
        QThread::msleep(20);
    }
    return true;
}

// A signal's bit in a mask line of /proc/PID/status ("SigCgt:\t0000000000004a02").
bool InMask(qint64 pid, const char* mask, int number) {
    const QList<QByteArray> lines =
        uhr::test::fileBytes(QStringLiteral("/proc/%1/status").arg(pid)).split('\n');
    for (const QByteArray& line : lines) {
        if (line.startsWith(mask)) {
            const quint64 bits = line.mid(line.indexOf(':') + 1).trimmed().toULongLong(nullptr, 16);
            return (bits >> (number - 1)) & 1U;
        }
    }
    return false;
}

// The descriptors a process holds now.
int OpenDescriptors(qint64 pid) {
    return static_cast<int>(QDir(QStringLiteral("/proc/%1/fd").arg(pid))
                                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                                .size());
}

// The program on Qt's offscreen platform, with folders of its own for settings and its socket.
class ProgramTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        QDir(root.path()).mkpath(QStringLiteral("config/VB and VBA Program Settings"));
        QDir(root.path()).mkpath(QStringLiteral("runtime"));
        QFile::setPermissions(runtime(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void TearDown() override {
        for (auto& process : processes) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(Patience);
            }
        }
    }

    [[nodiscard]] QString runtime() const { return root.filePath(QStringLiteral("runtime")); }
    [[nodiscard]] QString settings(const char* file) const {
        return root.filePath(QStringLiteral("config/VB and VBA Program Settings/")) +
               QString::fromLatin1(file);
    }
    [[nodiscard]] QString socketPath() const {
        return runtime() + QStringLiteral("/uhr-_7.socket");
    }

    // inChild runs in the child before the program (a limit to set, say).
    QProcess* start(std::function<void()> inChild = {}, const QStringList& arguments = {}) {
        auto process = std::make_unique<QProcess>();
        if (inChild) {
            process->setChildProcessModifier(inChild);
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("DISPLAY"), QStringLiteral(":7"));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"),
                           root.filePath(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("HOME"), root.path());
        environment.insert(QStringLiteral("XDG_STATE_HOME"),
                           root.filePath(QStringLiteral("state")));
        // Off the machine's buses: the program would listen to its screen lockers.
        environment.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-bus")));
        environment.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
        if (changeEnvironment) {
            changeEnvironment(environment);
        }
        process->setProcessEnvironment(environment);
        process->start(QStringLiteral(UHR_PROGRAM), arguments);
        EXPECT_TRUE(process->waitForStarted(Patience));
        processes.push_back(std::move(process));
        return processes.back().get();
    }
    // Three starts at the same moment: one runs (running), the others end with 0.
    void startThreeAtOnce(QProcess*& running) {
        std::vector<QProcess*> started{start(), start(), start()};
        ASSERT_TRUE(Eventually([this] { return answers(); }));
        ASSERT_TRUE(Eventually([&] {
            int stillRunning = 0;
            for (QProcess* p : started) {
                if (!ended(p)) {
                    ++stillRunning;
                    running = p;
                }
            }
            return stillRunning == 1;
        }));
        for (QProcess* p : started) {
            if (p != running) {
                EXPECT_EQ(p->exitStatus(), QProcess::NormalExit);
                EXPECT_EQ(p->exitCode(), 0);
            }
        }
    }

    // True once a program answers on the socket: its windows are up and its loop runs.
    [[nodiscard]] bool answers() const {
        return uhr::test::AskLocalSocket(socketPath(), "show\n") == "ok\n";
    }

    static bool ended(QProcess* process) {
        return process->state() == QProcess::NotRunning || process->waitForFinished(50);
    }

    QTemporaryDir root;
    std::vector<std::unique_ptr<QProcess>> processes;
    // Changes what start() gives the program (after the fixture's own values).
    std::function<void(QProcessEnvironment&)> changeEnvironment;
};

// The program with a socket outside the test's runtime folder: in /tmp/uhr-<uid>, the one place
// the program falls back to, under a display name of this test's own so that nothing else meets
// it there. What the test made there goes with it.
class ProgramInTmpTest : public ProgramTest {
protected:
    void SetUp() override {
        ProgramTest::SetUp();
        const QString own = QStringLiteral("/tmp/uhr-%1").arg(::geteuid());
        madeOwn = !QFileInfo::exists(own);
        display = QStringLiteral(":%1%2").arg(::getpid()).arg(++started);
        socketInTmp = own + QStringLiteral("/uhr-_") + display.mid(1) + QStringLiteral(".socket");
    }
    void TearDown() override {
        ProgramTest::TearDown();
        QFile::remove(socketInTmp);
        QFile::remove(socketInTmp + QStringLiteral(".lock"));
        if (madeOwn) {
            QDir().rmdir(QFileInfo(socketInTmp).path());
        }
    }

    [[nodiscard]] bool answersInTmp() const {
        return uhr::test::AskLocalSocket(socketInTmp, "show\n") == "ok\n";
    }

    QString display;
    QString socketInTmp;
    bool madeOwn = false;
    static inline int started = 0;
};

// "uhr --help" in a shell prints and ends, without a display and without starting a clock.
TEST_F(ProgramTest, HelpAndVersionStartNoClock) {
    for (const char* option : {"--help", "--version", "--frob"}) {
        SCOPED_TRACE(option);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("DISPLAY"));
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(UHR_PROGRAM), {QString::fromLatin1(option)});
        ASSERT_TRUE(process.waitForFinished(Patience));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), QByteArray(option) == "--frob" ? 2 : 0);
        EXPECT_TRUE(QDir(runtime()).isEmpty());
    }
}

TEST_F(ProgramTest, ASecondStartShowsTheFirstAndEnds) {
    QProcess* first = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(Patience));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(answers());
}

// The display as the desktop, a terminal or ssh writes it: one clock for one display.
TEST_F(ProgramTest, EachSpellingOfTheDisplayFindsTheFirst) {
    QProcess* first = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    for (const char* display : {":7.0", "unix:7", "unix:7.0", "rechner/unix:7"}) {
        SCOPED_TRACE(display);
        changeEnvironment = [display](QProcessEnvironment& environment) {
            environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(display));
        };
        QProcess* second = start();
        ASSERT_TRUE(second->waitForFinished(Patience));
        EXPECT_EQ(second->exitCode(), 0);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_EQ(QDir(runtime()).entryList({QStringLiteral("*.socket")}, QDir::System).size(), 1);
}

// A second start that finds the first is over at once, also three of them at the same moment
// (autostart, the menu and a click): a lock the first never lets go of, or an answer that never
// comes, would keep each for seconds.
TEST_F(ProgramTest, LaterStartsThatFindTheFirstEndWithinTwoSeconds) {
    QProcess* first = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    QElapsedTimer clock;
    clock.start();
    const std::vector<QProcess*> later{start(), start(), start()};
    for (QProcess* process : later) {
        ASSERT_TRUE(process->waitForFinished(Patience));
        EXPECT_LT(clock.elapsed(), uhr::test::UserWaitBound(2000));
        EXPECT_EQ(process->exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process->exitCode(), 0);
    }
    EXPECT_EQ(first->state(), QProcess::Running);
}

// Autostart and a start from the menu at the same moment: one runs, the other ends with 0.
TEST_F(ProgramTest, TwoStartsAtTheSameMomentGiveOneProgram) {
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        QProcess* running = nullptr;
        startThreeAtOnce(running);
        ASSERT_NE(running, nullptr);
        running->terminate();
        ASSERT_TRUE(running->waitForFinished(Patience));
    }
}

// A socket left by a program that was killed: the next start takes it over.
TEST_F(ProgramTest, TheSocketOfAProgramThatDiedIsTakenOver) {
    const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    ASSERT_LT(static_cast<std::size_t>(path.size()), sizeof(address.sun_path));
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(fd, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    ::close(fd); // the file stays, nobody listens
    ASSERT_TRUE(QFile::exists(socketPath()));

    QProcess* program = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    EXPECT_EQ(program->state(), QProcess::Running);
}

// Log-out sends SIGHUP right after SIGTERM. Here the settings lock is held, so the program is
// still storing when the SIGHUP comes: it must not end it before both windows have stored.
TEST_F(ProgramTest, ASecondSignalWhileStoringLosesNothing) {
    ASSERT_TRUE(
        uhr::test::writeFileBytes(settings("Zeit.ini"), "[Optionen]\nText1(0)=Messe in Köln\n"));
    QProcess* program = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));

    auto lock = std::make_unique<QLockFile>(settings("uhr.ini") + QStringLiteral(".lock"));
    ASSERT_TRUE(lock->tryLock(0));
    const qint64 pid = program->processId();
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGTERM), 0);
    // The request was taken: the program's handler is gone from SIGTERM.
    ASSERT_TRUE(Eventually([pid] { return !InMask(pid, "SigCgt:", SIGTERM); }));
    ASSERT_EQ(::kill(static_cast<pid_t>(pid), SIGHUP), 0);
    QThread::msleep(300); // the program waits for the lock meanwhile
    lock.reset();

    ASSERT_TRUE(program->waitForFinished(Patience));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    EXPECT_EQ(uhr::test::fileBytes(settings("Zeit.ini")).count('='), 22);
    EXPECT_TRUE(uhr::test::fileBytes(settings("Zeit.ini")).contains("Text1(0)=Messe in Köln\n"));
    EXPECT_EQ(uhr::test::fileBytes(settings("uhr.ini")).count('='), 7);
}

// A save that fails while the system asks the program to end: no message box that nobody
// answers, the program ends, and the failure is on standard error for the journal.
TEST_F(ProgramTest, AFailedSaveAtTheSystemsRequestIsWrittenToStandardError) {
    QDir().mkpath(settings("Zeit.ini") + QStringLiteral("/kein Ordner"));
    QProcess* program = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    program->terminate();
    ASSERT_TRUE(program->waitForFinished(Patience)) << "still running after SIGTERM";
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program->exitCode(), 0);
    const QString told = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(told.contains(QStringLiteral("Einstellungen konnten nicht gespeichert werden: ") +
                              settings("Zeit.ini")))
        << told.toStdString();
    EXPECT_EQ(uhr::test::fileBytes(settings("uhr.ini")).count('='), 7);
}

// Under a file-size limit (ulimit -f) a save beyond it fails as any other save, reported with
// its reason; the program is not ended by SIGXFSZ and the file it would replace stays whole.
TEST_F(ProgramTest, ASaveBeyondTheFileSizeLimitFailsAndTheProgramLives) {
    constexpr rlim_t Limit = 8192;
    const QByteArray old = "[Optionen]\nNotiz=" + QByteArray(2 * Limit, 'x') + "\n";
    ASSERT_TRUE(uhr::test::writeFileBytes(settings("uhr.ini"), old));
    QProcess* program = start([] {
        const rlimit limit{Limit, Limit};
        ::setrlimit(RLIMIT_FSIZE, &limit);
    });
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    EXPECT_EQ(program->state(), QProcess::Running);
    program->terminate(); // the clock stores its values on the way out
    ASSERT_TRUE(program->waitForFinished(Patience));
    EXPECT_EQ(program->exitStatus(), QProcess::NormalExit)
        << "ended by signal " << program->exitCode();
    EXPECT_EQ(program->exitCode(), 0);
    const QString told = QString::fromLocal8Bit(program->readAllStandardError());
    EXPECT_TRUE(told.contains(settings("uhr.ini") +
                              QStringLiteral(": Die Datei wäre größer, als das System erlaubt.")))
        << told.toStdString();
    EXPECT_EQ(uhr::test::fileBytes(settings("uhr.ini")), old);
}

// Callers that connect and say nothing, more than the program has descriptors for: the
// program keeps its socket, answers a real start behind them, and no second clock starts.
TEST_F(ProgramTest, SilentCallersBeyondItsDescriptorsNeverCloseTheSocket) {
    QProcess* first = start();
    ASSERT_TRUE(Eventually([this] { return answers(); }));
    // A few descriptors more than it holds now: fewer than the callers it would take at once.
    const auto pid = static_cast<pid_t>(first->processId());
    const auto descriptors = static_cast<rlim_t>(OpenDescriptors(pid) + 3);
    const rlimit limit{descriptors, descriptors};
    ASSERT_EQ(::prlimit(pid, RLIMIT_NOFILE, &limit, nullptr), 0);
    std::vector<uhr::test::LocalClient> silent(3 * descriptors);
    int connected = 0;
    for (uhr::test::LocalClient& caller : silent) {
        connected += caller.connectTo(socketPath(), 100) ? 1 : 0;
    }
    EXPECT_GT(connected, static_cast<int>(descriptors));
    uhr::test::LocalClient real;
    ASSERT_TRUE(real.connectTo(socketPath(), Patience)) << "the socket is gone";
    ASSERT_TRUE(real.send("show\n"));
    EXPECT_EQ(real.readLine(Patience), "ok\n");
    silent.clear();

    QProcess* second = start();
    ASSERT_TRUE(second->waitForFinished(Patience));
    EXPECT_EQ(second->exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second->exitCode(), 0);
    EXPECT_EQ(first->state(), QProcess::Running);
    EXPECT_TRUE(answers());
}

// Without an X display the program says so in one German line and ends with 1 rather than with
// Qt's abort, before it makes a socket or reads a setting.
TEST_F(ProgramTest, WithoutAnXDisplayItSaysSoAndEndsWithOne) {
    const struct {
        const char* name;
        QStringList arguments;
        std::vector<std::pair<const char*, const char*>> environment; // "" removes
    } rows[] = {
        {"no display at all", {}, {{"QT_QPA_PLATFORM", ""}}},
        {"a display nobody serves", {}, {{"QT_QPA_PLATFORM", ""}, {"DISPLAY", ":65001"}}},
        {"xcb asked for", {}, {{"QT_QPA_PLATFORM", "xcb"}}},
        {"Wayland asked for", {}, {{"QT_QPA_PLATFORM", "wayland"}, {"WAYLAND_DISPLAY", "w-0"}}},
        {"a Wayland session", {}, {{"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", "wayland"}}},
        {"-platform xcb before the environment's offscreen", {"-platform", "xcb"}, {}},
        {"-platform wayland", {"-platform", "wayland"}, {}},
        {"-display nobody serves", {"-display", ":65001"}, {{"QT_QPA_PLATFORM", "xcb"}}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess process;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "XDG_SESSION_TYPE"}) {
            environment.remove(QString::fromLatin1(name));
        }
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime());
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), root.filePath("config"));
        environment.insert(QStringLiteral("HOME"), root.path());
        for (const auto& [name, value] : row.environment) {
            if (*value == '\0') {
                environment.remove(QString::fromLatin1(name));
            } else {
                environment.insert(QString::fromLatin1(name), QString::fromLatin1(value));
            }
        }
        process.setProcessEnvironment(environment);
        process.start(QStringLiteral(UHR_PROGRAM), row.arguments);
        ASSERT_TRUE(process.waitForFinished(Patience));
        EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
        EXPECT_EQ(process.exitCode(), 1);
        EXPECT_EQ(QString::fromLocal8Bit(process.readAllStandardError()),
                  QStringLiteral("Uhr braucht eine X-Anzeige (X11 oder XWayland).\n"));
        EXPECT_TRUE(QDir(runtime()).isEmpty());
    }
}

// The platforms that need no display run as asked for, by the environment or by -platform.
TEST_F(ProgramTest, OffscreenAndMinimalAreHonoured) {
    const struct {
        const char* name;
        QStringList arguments;
        const char* plugin; // the platform's library, as the process maps it
    } rows[] = {
        {"the environment's offscreen", {}, "libqoffscreen.so"},
        {"-platform minimal", {"-platform", "minimal"}, "libqminimal.so"},
        {"--platform minimal", {"--platform", "minimal"}, "libqminimal.so"},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QProcess* program = start({}, row.arguments);
        ASSERT_TRUE(Eventually([this] { return answers(); }));
        EXPECT_TRUE(uhr::test::fileBytes(QStringLiteral("/proc/%1/maps").arg(program->processId()))
                        .contains(row.plugin));
        program->terminate();
        ASSERT_TRUE(program->waitForFinished(Patience));
        EXPECT_EQ(program->exitCode(), 0);
    }
}

// A FIFO or a folder planted as the socket's lock would hold every start for ever, or let starts
// at the same moment each go on and take the socket from the other: one clock still runs.
TEST_F(ProgramTest, WhatIsPlantedAsTheLockGivesOneClock) {
    const QString lock = socketPath() + QStringLiteral(".lock");
    const struct {
        const char* name;
        std::function<bool()> plant;
    } rows[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"a folder", [&] { return QDir().mkdir(lock); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.plant());
        QProcess* running = nullptr;
        startThreeAtOnce(running);
        ASSERT_NE(running, nullptr);
        QProcess* later = start();
        ASSERT_TRUE(later->waitForFinished(Patience));
        EXPECT_EQ(later->exitCode(), 0);
        EXPECT_TRUE(answers());
        running->terminate();
        ASSERT_TRUE(running->waitForFinished(Patience));
        QFile::remove(lock);
        QDir().rmdir(lock);
    }
}

// Someone else made /tmp/uhr-<uid> first (another user, a link, a file, a folder open to all) and
// there is no runtime folder: the program listens in a folder of its own, recorded beside its
// settings, where a second start finds it.
TEST_F(ProgramTest, APlantedFolderInTmpStillGivesOneClock) {
    const QString tmp = root.filePath(QStringLiteral("tmp"));
    const QString planted = tmp + QStringLiteral("/uhr-%1").arg(::geteuid());
    const QString elsewhere = root.filePath(QStringLiteral("elsewhere"));
    const struct {
        const char* name;
        std::function<bool()> plant;
        bool needsRoot = false;
    } rows[] = {
        {"a file", [&] { return uhr::test::writeFileBytes(planted, "x"); }},
        {"a link to a private folder",
         [&] {
             return QDir().mkpath(elsewhere) &&
                    ::chmod(QFile::encodeName(elsewhere).constData(), 0700) == 0 &&
                    QFile::link(elsewhere, planted);
         }},
        {"a folder open to all",
         [&] {
             return QDir().mkpath(planted) &&
                    ::chmod(QFile::encodeName(planted).constData(), 0777) == 0;
         }},
        {"another user's folder",
         [&] {
             return QDir().mkpath(planted) &&
                    ::chmod(QFile::encodeName(planted).constData(), 0700) == 0 &&
                    ::chown(QFile::encodeName(planted).constData(), 65534, 65534) == 0;
         },
         true},
    };
    changeEnvironment = [&tmp](QProcessEnvironment& environment) {
        environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
        environment.insert(QStringLiteral("TMPDIR"), tmp);
    };
    const QString settingsFolder = QFileInfo(settings("uhr.ini")).path();
    // The socket the running program recorded in its marker.
    const auto recorded = [&settingsFolder] {
        for (const QString& name :
             QDir(settingsFolder).entryList({QStringLiteral("uhr.running.*")}, QDir::Files)) {
            const QList<QByteArray> lines =
                uhr::test::fileBytes(settingsFolder + u'/' + name).split('\n');
            if (lines.size() > 2) {
                return QFile::decodeName(lines[1]);
            }
        }
        return QString();
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && ::geteuid() != 0) {
            ADD_FAILURE() << "needs root to hand a folder to another user";
            continue;
        }
        ASSERT_TRUE(QDir().mkpath(tmp));
        ASSERT_EQ(::chmod(QFile::encodeName(tmp).constData(), 01777), 0);
        ASSERT_TRUE(row.plant());
        QProcess* first = start();
        QString socket;
        ASSERT_TRUE(Eventually([&] {
            socket = recorded();
            return !socket.isEmpty() && uhr::test::AskLocalSocket(socket, "show\n") == "ok\n";
        }));
        EXPECT_TRUE(socket.startsWith(tmp + QStringLiteral("/uhr-%1-").arg(::geteuid())))
            << socket.toStdString();
        QProcess* second = start();
        ASSERT_TRUE(second->waitForFinished(Patience));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(first->state(), QProcess::Running);
        first->terminate();
        ASSERT_TRUE(first->waitForFinished(Patience));
        EXPECT_FALSE(QFileInfo::exists(QFileInfo(socket).path())) << "its folder stays behind";
        // (Qt makes a runtime folder of its own there, too)
        EXPECT_EQ(QDir(tmp).entryList({QStringLiteral("uhr-*")},
                                      QDir::AllEntries | QDir::System | QDir::Hidden),
                  QStringList{QFileInfo(planted).fileName()});
        if (QFileInfo(planted).isSymLink() || QFileInfo(planted).isFile()) {
            QFile::remove(planted);
        } else {
            QDir().rmdir(planted);
        }
        QDir(elsewhere).removeRecursively();
    }
}

// A runtime folder others may enter, or none at all: the socket goes into the user's own folder
// in /tmp, never into the runtime folder and never into /, and one clock still runs.
TEST_F(ProgramInTmpTest, WithoutAPrivateRuntimeFolderTheSocketIsInTmp) {
    const struct {
        const char* name;
        std::function<void(QProcessEnvironment&)> change;
    } rows[] = {
        {"a runtime folder of mode 0777",
         [this](QProcessEnvironment& environment) {
             ::chmod(QFile::encodeName(runtime()).constData(), 0777);
             environment.insert(QStringLiteral("DISPLAY"), display);
         }},
        {"no runtime folder set",
         [this](QProcessEnvironment& environment) {
             environment.remove(QStringLiteral("XDG_RUNTIME_DIR"));
             environment.insert(QStringLiteral("DISPLAY"), display);
         }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        changeEnvironment = row.change;
        QProcess* first = start();
        ASSERT_TRUE(Eventually([this] { return answersInTmp(); }));
        EXPECT_TRUE(QDir(runtime()).isEmpty());
        EXPECT_FALSE(QFileInfo::exists(QStringLiteral("/uhr-_") + display.mid(1) +
                                       QStringLiteral(".socket")));
        struct stat folder {};
        ASSERT_EQ(::lstat(QFile::encodeName(QFileInfo(socketInTmp).path()).constData(), &folder),
                  0);
        EXPECT_EQ(folder.st_mode & 07777, 0700U);
        EXPECT_EQ(folder.st_uid, ::geteuid());

        QProcess* second = start();
        ASSERT_TRUE(second->waitForFinished(Patience));
        EXPECT_EQ(second->exitCode(), 0);
        EXPECT_EQ(first->state(), QProcess::Running);
        first->terminate();
        ASSERT_TRUE(first->waitForFinished(Patience));
        EXPECT_FALSE(QFileInfo::exists(socketInTmp)) << "the socket stays behind";
    }
}

} // namespace
