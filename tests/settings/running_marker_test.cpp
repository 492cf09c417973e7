#include "settings/running_marker.h"

#include "platform/services.h"
#include "settings/settings_store.h"
#include "tests/settings/test_folder.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace uhr {
namespace {

using test::folderEntries;
using test::writeFileBytes;

// Takes the place of the message boxes: inform() keeps title and text joined by a bar, so a test
// can compare a whole message as one string.
class Recorded : public MessageBoxes {
public:
    void inform(const QString& title, const QString& text, MessageIcon) override {
        shown.push_back(title + u'|' + text);
    }
    Answer ask(const QString&, const QString&) override { return Answer::No; }
    std::vector<QString> shown;
};

// Builds the host part of a marker's name. Characters other than ASCII letters, digits, '-' and
// '_' become '_', so "pc.local" gives "pc_local" and the dot remains free as the separator before
// the process number.
QString HostName() {
    // The buffer starts zeroed and gethostname gets one byte less than its size, so the name ends
    // in a zero byte even when it is cut short.
    char name[256] = {};
    ::gethostname(name, sizeof name - 1);
    QString host = QString::fromLocal8Bit(name);
    for (QChar& c : host) {
        if (!(c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'-' || c == u'_'))) {
            c = u'_';
        }
    }
    return host;
}

class RunningMarkerTest : public ::testing::Test {
protected:
    // Closing the descriptors releases the locks. They stay open until here so that planted live
    // markers remain live through the whole test body.
    ~RunningMarkerTest() override {
        for (const int fd : held_) {
            ::close(fd);
        }
    }
    QString folder() const {
        return config.path() + QStringLiteral("/VB and VBA Program Settings");
    }
    QString ours() const {
        return QStringLiteral("uhr.running.") + HostName() + u'.' + QString::number(::getpid());
    }
    // A marker as another program leaves it, held (locked) as long as the test runs when live.
    void plant(const QString& name, const QByteArray& content, bool live) {
        ASSERT_TRUE(writeFileBytes(folder() + u'/' + name, content));
        if (live) {
            // An flock belongs to this opening of the file, so another open() meets it as foreign
            // even within one process. That lets a single process play both programs.
            const int fd = ::open(QFile::encodeName(folder() + u'/' + name).constData(), O_RDWR);
            ASSERT_GE(fd, 0);
            ASSERT_EQ(::flock(fd, LOCK_EX | LOCK_NB), 0);
            held_.push_back(fd);
        }
    }

    // Stands before store, because members are initialised in this order and the store's
    // initialiser needs the path.
    QTemporaryDir config;
    SettingsStore store{config.path()};

private:
    std::vector<int> held_;
};

// The marker of this program is there while it runs, names its display and goes at its end.
TEST_F(RunningMarkerTest, ThisProgramsMarkerLivesWithIt) {
    {
        const RunningMarker marker(store, QStringLiteral(":1"));
        EXPECT_TRUE(marker.otherDisplay().isEmpty());
        EXPECT_EQ(folderEntries(folder()), QStringList{ours()});
        EXPECT_EQ(test::fileBytes(folder() + u'/' + ours()), ":1\n");
        // Another program looking now finds it held.
        const int fd = ::open(QFile::encodeName(folder() + u'/' + ours()).constData(), O_RDONLY);
        ASSERT_GE(fd, 0);
        // Even a shared lock is refused, so the marker must hold an exclusive one. LOCK_NB turns
        // the wait into an error.
        EXPECT_NE(::flock(fd, LOCK_SH | LOCK_NB), 0);
        ::close(fd);
    }
    EXPECT_TRUE(folderEntries(folder()).isEmpty());
}

// Only markers are looked at: the settings beside them, and a file held by someone else that is
// no marker, are neither read as one nor removed as one left behind.
TEST_F(RunningMarkerTest, FilesThatAreNoMarkersAreLeftAlone) {
    plant(QStringLiteral("uhr.ini"), "[Optionen]\n", false);
    plant(QStringLiteral("Zeit.ini"), "[Optionen]\n", false);
    plant(QStringLiteral("uhr.runnin"), "", false);
    // Locked and of the same form, but with another prefix: it would be reported as ":9" if the
    // lock alone counted.
    plant(QStringLiteral("other.running.") + HostName() + QStringLiteral(".1"), ":9\n", true);
    const QStringList before = folderEntries(folder());
    {
        const RunningMarker marker(store, QStringLiteral(":1"));
        EXPECT_TRUE(marker.otherDisplay().isEmpty());
    }
    EXPECT_EQ(folderEntries(folder()), before);
}

// What another program's marker tells, by what stands in the folder.
TEST_F(RunningMarkerTest, OtherProgramsAreFoundByTheirLiveMarkers) {
    const QString host = HostName();
    const struct {
        const char* name;
        std::function<void()> plant;
        // A marker of this host is named by its display alone; for another host the name comes
        // first, as in "rechner2:0".
        const char* display; // what the message names; empty for none
        bool stays;          // the planted file is still there afterwards
    } rows[] = {
        {"a live program on another display",
         [&] { plant("uhr.running." + host + ".4711", ":1\n", true); }, ":1", true},
        {"one display, another runtime folder",
         [&] { plant("uhr.running." + host + ".4711", ":0\n", true); }, ":0", true},
        {"a live program on another computer",
         [&] { plant("uhr.running.rechner2.4711", ":0\n", true); }, "rechner2:0", true},
        {"a remote display",
         [&] { plant("uhr.running." + host + ".4711", "localhost:10.0\n", true); },
         "localhost:10.0", true},
        {"left by a killed program", [&] { plant("uhr.running." + host + ".4711", ":1\n", false); },
         "", false},
        {"one still being written",
         [&] { plant("uhr.running." + host + ".4711.new", ":1\n", true); }, "", true},
        {"a FIFO of that name",
         [&] {
             // Opening a FIFO for reading normally waits for a writer, and none comes here, so a
             // marker that opened it that way would hang.
             ASSERT_EQ(
                 ::mkfifo(
                     QFile::encodeName(folder() + "/uhr.running." + host + ".4711").constData(),
                     0600),
                 0);
         },
         "", true},
        {"a folder of that name",
         [&] { ASSERT_TRUE(QDir().mkpath(folder() + "/uhr.running." + host + ".4711")); }, "",
         true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // Descriptors of earlier rows stay in held_, but their locks belong to the deleted files.
        // A new file of the same name starts unlocked.
        QDir(folder()).removeRecursively();
        ASSERT_TRUE(QDir().mkpath(folder()));
        row.plant();
        const QStringList planted = folderEntries(folder());
        // Held in an optional so that reset() can end the marker before the folder is listed for
        // the last time.
        std::optional<RunningMarker> marker;
        marker.emplace(store, QStringLiteral(":2"));
        EXPECT_EQ(marker->otherDisplay(), QString::fromUtf8(row.display));

        Recorded messages;
        TellOfASecondClock(*marker, messages);
        if (*row.display == '\0') {
            EXPECT_TRUE(messages.shown.empty());
        } else {
            ASSERT_EQ(messages.shown.size(), 1U);
            EXPECT_EQ(messages.shown[0],
                      QStringLiteral("Uhr|Eine zweite Uhr läuft bereits auf Anzeige ") +
                          QString::fromUtf8(row.display) +
                          QStringLiteral("; beide speichern ihre Änderungen."));
        }
        marker.reset();
        // The list in planted was taken before the marker existed, so equality also shows that
        // this program's own file is gone.
        EXPECT_EQ(folderEntries(folder()), row.stays ? planted : QStringList{});
    }
}

// Another user's file of that form is no marker of this user's program, and not this one's to
// remove.
TEST_F(RunningMarkerTest, AnotherUsersFileIsNeitherTakenNorRemoved) {
    ASSERT_TRUE(QDir().mkpath(folder()));
    plant("uhr.running.rechner2.4711", ":1\n", false);
    // Giving a file to another user needs special rights; without them the test is skipped, not
    // failed.
    if (::chown(QFile::encodeName(folder() + "/uhr.running.rechner2.4711").constData(), 65534,
                65534) != 0) {
        GTEST_SKIP() << "a file of another user cannot be made here: " << std::strerror(errno);
    }
    {
        const RunningMarker marker(store, QStringLiteral(":2"));
        EXPECT_TRUE(marker.otherDisplay().isEmpty());
    }
    EXPECT_EQ(folderEntries(folder()), QStringList{"uhr.running.rechner2.4711"});
}

// A program that listens in a folder of its own records the socket; a later start on the same
// display, however written, finds it there; nothing of other displays, computers or the dead.
TEST_F(RunningMarkerTest, RecordedSocketsOfThisDisplay) {
    const QString host = HostName();
    {
        const RunningMarker marker(store, QStringLiteral(":3"), QStringLiteral("/tmp/uhr-0-ab/s"));
        EXPECT_EQ(test::fileBytes(folder() + u'/' + ours()), ":3\n/tmp/uhr-0-ab/s\n");
    }
    plant("uhr.running." + host + ".4711", ":3.0\n/tmp/uhr-0-cd/uhr-_3.socket\n", true);
    plant("uhr.running." + host + ".4712", "unix:3\n/tmp/uhr-0-ef/uhr-_3.socket\n", false);
    plant("uhr.running." + host + ".4713", ":4\n/tmp/uhr-0-gh/uhr-_4.socket\n", true);
    plant("uhr.running.rechner2.4714", ":3\n/tmp/uhr-0-ij/uhr-_3.socket\n", true);
    plant("uhr.running." + host + ".4715", ":3\n", true);
    EXPECT_EQ(RecordedSockets(store, QStringLiteral("unix:3")),
              QStringList{QStringLiteral("/tmp/uhr-0-cd/uhr-_3.socket")});
    EXPECT_TRUE(RecordedSockets(store, QStringLiteral("localhost:3")).isEmpty());
}

} // namespace
} // namespace uhr
