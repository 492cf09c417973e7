#include "platform/single_instance.h"

#include "tests/support/file_bytes.h"
#include "tests/support/local_socket.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <future>
#include <vector>

#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace uhr {
namespace {

// A user the folders of another are given to (root may hand them over).
constexpr uid_t Nobody = 65534;
// How long a test waits for what the event loop does, on a busy machine.
constexpr int Patience = 20000;

bool MakeFolder(const QString& path, mode_t mode) {
    const QByteArray name = QFile::encodeName(path);
    return ::mkdir(name.constData(), 0700) == 0 && ::chmod(name.constData(), mode) == 0;
}

mode_t ModeOf(const QString& path) {
    struct stat entry {};
    return ::lstat(QFile::encodeName(path).constData(), &entry) == 0 ? entry.st_mode & 07777 : 0;
}

// The runtime folder and the temporary folder are made by each row in a folder of its own.
TEST(InstanceSocketPath, TakesTheFirstFolderThatIsThisUsersOwnAndFitsTheAddress) {
    enum class Where { Runtime, Own, Nowhere };
    const QString display = QStringLiteral(":7");
    const QString name = QStringLiteral("uhr-_7.socket");
    const QString own = QStringLiteral("uhr-%1").arg(::geteuid());
    const struct {
        const char* name;
        // Makes what the row needs under root; returns the runtime folder to give.
        std::function<QString(const QString& root)> prepare;
        Where expected;
        bool needsRoot = false;
    } rows[] = {
        {"the runtime folder is this user's, mode 0700",
         [](const QString& root) {
             MakeFolder(root + "/run", 0700);
             return root + "/run";
         },
         Where::Runtime},
        {"a runtime folder of mode 0777 is passed over",
         [](const QString& root) {
             MakeFolder(root + "/run", 0777);
             return root + "/run";
         },
         Where::Own},
        {"a runtime folder of mode 0750 is passed over",
         [](const QString& root) {
             MakeFolder(root + "/run", 0750);
             return root + "/run";
         },
         Where::Own},
        {"a runtime folder of another user is passed over",
         [](const QString& root) {
             MakeFolder(root + "/run", 0700);
             [[maybe_unused]] const int changed =
                 ::chown(QFile::encodeName(root + "/run").constData(), Nobody, Nobody);
             return root + "/run";
         },
         Where::Own, true},
        {"a runtime folder that is a link is passed over",
         [](const QString& root) {
             MakeFolder(root + "/run", 0700);
             QFile::link(root + "/run", root + "/link");
             return root + "/link";
         },
         Where::Own},
        {"no runtime folder set", [](const QString&) { return QString(); }, Where::Own},
        {"a relative runtime folder", [](const QString&) { return QStringLiteral("run"); },
         Where::Own},
        {"a runtime folder that is not there", [](const QString& root) { return root + "/weg"; },
         Where::Own},
        {"a runtime folder too deep for a socket address",
         [](const QString& root) {
             QString deep = root;
             while (QFile::encodeName(deep).size() < 100) {
                 deep += QStringLiteral("/tief");
                 MakeFolder(deep, 0700);
             }
             return deep;
         },
         Where::Own},
        {"the own folder, made by another user first, is never used",
         [own](const QString& root) {
             MakeFolder(root + "/tmp/" + own, 0700);
             [[maybe_unused]] const int changed =
                 ::chown(QFile::encodeName(root + "/tmp/" + own).constData(), Nobody, Nobody);
             return QString();
         },
         Where::Nowhere, true},
        {"the own folder open to others is not used",
         [own](const QString& root) {
             MakeFolder(root + "/tmp/" + own, 0755);
             return QString();
         },
         Where::Nowhere},
        {"the own folder as a link to a private folder is not used",
         [own](const QString& root) {
             MakeFolder(root + "/elsewhere", 0700);
             QFile::link(root + "/elsewhere", root + "/tmp/" + own);
             return QString();
         },
         Where::Nowhere},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (row.needsRoot && ::geteuid() != 0) {
            ADD_FAILURE() << "needs root to hand a folder to another user";
            continue;
        }
        QTemporaryDir root;
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(MakeFolder(root.filePath("tmp"), 01777));
        const QString runtime = row.prepare(root.path());
        const QString temporary = root.filePath("tmp");
        const QString path = InstanceSocketPath(runtime, display, temporary);
        switch (row.expected) {
        case Where::Runtime:
            EXPECT_EQ(path, runtime + u'/' + name);
            EXPECT_FALSE(QFileInfo::exists(temporary + u'/' + own)) << "made without need";
            break;
        case Where::Own:
            EXPECT_EQ(path, temporary + u'/' + own + u'/' + name);
            EXPECT_EQ(ModeOf(temporary + u'/' + own), 0700U);
            EXPECT_TRUE(IsPrivateFolder(temporary + u'/' + own));
            break;
        case Where::Nowhere:
            EXPECT_EQ(path, QString());
            break;
        }
        EXPECT_FALSE(path.startsWith(QStringLiteral("/uhr-")));
    }
}

TEST(InstanceSocketPath, TheDisplaysNameBecomesAFileName) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    ASSERT_TRUE(MakeFolder(root.filePath("run"), 0700));
    const QString run = root.filePath("run");
    EXPECT_EQ(InstanceSocketPath(run, ":7", "/tmp"), run + "/uhr-_7.socket");
    // one display however it is written; over TCP a display of its own
    for (const char* local : {":7.0", ":7.1", "unix:7", "rechner/unix:7"}) {
        EXPECT_EQ(InstanceSocketPath(run, local, "/tmp"), run + "/uhr-_7.socket") << local;
    }
    EXPECT_EQ(InstanceSocketPath(run, "localhost:7.0", "/tmp"), run + "/uhr-localhost_7.socket");
    EXPECT_EQ(InstanceSocketPath(run, "../../x", "/tmp"), run + "/uhr-______x.socket");
    EXPECT_EQ(InstanceSocketPath(run, "wayland-0", "/tmp"), run + "/uhr-wayland_0.socket");
}

// A running program in this process: its socket in a private folder of the test's own.
class SingleInstanceTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(root.isValid());
        ASSERT_TRUE(MakeFolder(folder(), 0700));
    }

    [[nodiscard]] QString folder() const { return root.filePath(QStringLiteral("run")); }
    [[nodiscard]] QString socketPath() const { return folder() + QStringLiteral("/uhr-_7.socket"); }

    // The first program: listening, counting the requests to show itself.
    void run() {
        first = std::make_unique<SingleInstance>(socketPath());
        ASSERT_TRUE(first->becomeTheOne([this] { ++shown; }));
        first->listen();
        ASSERT_TRUE(QFileInfo(socketPath()).exists());
    }

    // A later start in a thread of its own, while this one runs the event loop for the first.
    bool laterStartRuns() {
        auto later = std::async(std::launch::async, [path = socketPath()] {
            SingleInstance second(path);
            return second.becomeTheOne({});
        });
        EXPECT_TRUE(QTest::qWaitFor(
            [&later] {
                return later.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
            },
            Patience));
        return later.get();
    }

    // The reply to a request, with the event loop running meanwhile.
    QByteArray reply(test::LocalClient& client) {
        QByteArray line;
        static_cast<void>(QTest::qWaitFor(
            [&] {
                line += client.readLine(0);
                return line.contains('\n') || client.closedByPeer(0);
            },
            Patience));
        return line;
    }

    QTemporaryDir root;
    std::unique_ptr<SingleInstance> first;
    int shown = 0;
};

TEST_F(SingleInstanceTest, ALaterStartFindsTheFirstAndHasItShown) {
    run();
    EXPECT_FALSE(laterStartRuns());
    EXPECT_EQ(shown, 1);
    test::LocalClient client;
    ASSERT_TRUE(client.connectTo(socketPath()));
    ASSERT_TRUE(client.send("show\n"));
    EXPECT_EQ(reply(client), "ok\n");
    EXPECT_EQ(shown, 2);
}

// A caller that connects and says nothing is dropped once its second is up, so silent callers
// cannot hold the program's descriptors.
TEST_F(SingleInstanceTest, ASilentCallerIsDroppedAfterItsDeadline) {
    run();
    test::LocalClient silent;
    ASSERT_TRUE(silent.connectTo(socketPath()));
    ASSERT_TRUE(QTest::qWaitFor([this] { return first->openConnections() == 1; }, Patience));
    EXPECT_TRUE(QTest::qWaitFor([&silent] { return silent.closedByPeer(0); }, Patience))
        << "still open after " << Patience << " ms";
    EXPECT_TRUE(QTest::qWaitFor([this] { return first->openConnections() == 0; }, Patience));
    EXPECT_EQ(shown, 0);
}

// A request is one short line: a longer one is cut off unanswered, "show" at its end or not.
TEST_F(SingleInstanceTest, ALineBeyondTheByteLimitIsCutOffUnanswered) {
    run();
    for (const QByteArray& request :
         {QByteArray(SingleInstance::MaxRequestBytes + 1, 'x') + "\n",
          QByteArray(SingleInstance::MaxRequestBytes * 4, ' ') + "show\n",
          QByteArray(1 << 20, 'x')}) {
        SCOPED_TRACE(request.size());
        test::LocalClient client;
        ASSERT_TRUE(client.connectTo(socketPath()));
        client.send(request, 100); // the program may stop reading before the end
        EXPECT_EQ(reply(client), QByteArray());
        EXPECT_TRUE(client.closedByPeer(0));
    }
    EXPECT_EQ(shown, 0);
    EXPECT_FALSE(laterStartRuns()) << "the program no longer listens";
}

// Many silent callers at once: never more than the cap are open, the socket stays, and a real
// request behind them is answered once they are dropped.
TEST_F(SingleInstanceTest, SilentCallersBeyondTheCapWaitAndTheSocketStays) {
    run();
    std::vector<test::LocalClient> silent(3 * SingleInstance::MaxConnections);
    for (test::LocalClient& caller : silent) {
        ASSERT_TRUE(caller.connectTo(socketPath()));
    }
    test::LocalClient real;
    ASSERT_TRUE(real.connectTo(socketPath()));
    ASSERT_TRUE(real.send("show\n"));
    int most = 0;
    QByteArray line;
    static_cast<void>(QTest::qWaitFor(
        [&] {
            most = std::max(most, first->openConnections());
            line += real.readLine(0);
            return line.contains('\n');
        },
        Patience));
    EXPECT_EQ(line, "ok\n");
    EXPECT_EQ(shown, 1);
    EXPECT_EQ(most, SingleInstance::MaxConnections);
    EXPECT_TRUE(QFileInfo(socketPath()).exists());
}

// What is planted at the lock's name is neither waited for nor written through: the start goes
// on (without the lock) and the program listens.
TEST_F(SingleInstanceTest, WhatIsPlantedAsTheLockHoldsNoStart) {
    const QString lock = socketPath() + QStringLiteral(".lock");
    const QString target = root.filePath(QStringLiteral("Ziel"));
    const struct {
        const char* name;
        std::function<bool()> plant;
    } rows[] = {
        {"a FIFO", [&] { return ::mkfifo(QFile::encodeName(lock).constData(), 0600) == 0; }},
        {"a folder", [&] { return QDir().mkdir(lock); }},
        {"a link to a file that is not there", [&] { return QFile::link(target, lock); }},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(row.plant());
        EXPECT_TRUE(laterStartRuns());
        EXPECT_FALSE(QFileInfo::exists(target)) << "written through the link";
        run();
        EXPECT_FALSE(laterStartRuns());
        first.reset();
        QFile::remove(lock);
        QDir().rmdir(lock);
    }
}

// A program that started while the folder was the user's own, and the folder then stops being
// private: nothing more is made in it.
TEST_F(SingleInstanceTest, AFolderOpenedToOthersIsNotUsed) {
    SingleInstance instance(socketPath());
    ASSERT_EQ(::chmod(QFile::encodeName(folder()).constData(), 0777), 0);
    EXPECT_TRUE(instance.becomeTheOne({}));
    instance.listen();
    EXPECT_TRUE(QDir(folder()).isEmpty());
}

// The socket of the first program was deleted (by hand, by a clean-up of the folder) and a
// second program now listens at the same name: the first one's end leaves the second's socket.
TEST_F(SingleInstanceTest, TheEndRemovesOnlyItsOwnSocket) {
    run();
    ASSERT_TRUE(QFile::remove(socketPath()));
    SingleInstance second(socketPath());
    ASSERT_TRUE(second.becomeTheOne({}));
    second.listen();
    ASSERT_TRUE(QFileInfo(socketPath()).exists());
    first.reset();
    EXPECT_TRUE(QFileInfo(socketPath()).exists()) << "the second program's socket was removed";
    EXPECT_FALSE(laterStartRuns()) << "the second program is no longer found";
}

// Without the lock (a folder planted at its name) a socket this start did not make stays, even one
// nobody listens on: it may be another start's that listens a moment later.
TEST_F(SingleInstanceTest, WithoutTheLockNoOtherSocketIsRemoved) {
    ASSERT_TRUE(QDir().mkdir(socketPath() + QStringLiteral(".lock")));
    const int other = ::socket(AF_UNIX, SOCK_STREAM, 0);
    ASSERT_GE(other, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const QByteArray path = QFile::encodeName(socketPath());
    std::copy(path.begin(), path.end(), address.sun_path);
    ASSERT_EQ(::bind(other, reinterpret_cast<sockaddr*>(&address), sizeof(address)), 0);
    struct stat before {};
    ASSERT_EQ(::lstat(path.constData(), &before), 0);
    {
        SingleInstance instance(socketPath());
        EXPECT_TRUE(instance.becomeTheOne({}));
        instance.listen();
    }
    struct stat after {};
    EXPECT_EQ(::lstat(path.constData(), &after), 0) << "the other socket was removed";
    EXPECT_EQ(after.st_ino, before.st_ino);
    ::close(other);
}

// Where the folder in /tmp cannot be used: one of the program's own, private, which goes with it.
TEST(PrivateSocketPath, AFolderOfItsOwnThatGoesWithTheProgram) {
    QTemporaryDir root;
    ASSERT_TRUE(root.isValid());
    const QString first = PrivateSocketPath(root.path(), QStringLiteral("unix:7.0"));
    const QString second = PrivateSocketPath(root.path(), QStringLiteral(":7"));
    ASSERT_FALSE(first.isEmpty());
    ASSERT_FALSE(second.isEmpty());
    EXPECT_NE(QFileInfo(first).path(), QFileInfo(second).path()) << "each made new";
    EXPECT_TRUE(QFileInfo(first).path().startsWith(root.path() +
                                                   QStringLiteral("/uhr-%1-").arg(::geteuid())));
    EXPECT_EQ(QFileInfo(first).fileName(), QStringLiteral("uhr-_7.socket"));
    EXPECT_EQ(ModeOf(QFileInfo(first).path()), 0700U);
    {
        SingleInstance instance(first, true);
        ASSERT_TRUE(instance.becomeTheOne({}));
        instance.listen();
        EXPECT_TRUE(AskToShow(first));
    }
    EXPECT_FALSE(QFileInfo::exists(QFileInfo(first).path())) << "the folder stays behind";
    EXPECT_FALSE(AskToShow(first));
    EXPECT_EQ(PrivateSocketPath(QStringLiteral("tmp"), QStringLiteral(":7")), QString());
    EXPECT_EQ(PrivateSocketPath(root.filePath(QStringLiteral("weg")), QStringLiteral(":7")),
              QString());
}

} // namespace
} // namespace uhr
