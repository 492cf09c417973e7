/*
 * Drives a real window through its life for tests and stands in for folders that hang or refuse
 * writes. The fixture keeps the date in clock and world in step, and the window and the settings
 * store share one configuration path. A test presets values before open(), which returns once the
 * path test has answered. Archive work runs on after a click, so its result is read only after a
 * wait. HungFolders is shared between the waiting folder tests and the test that releases them,
 * under one mutex.
 */
#include "tests/worktime/work_time_fixture.h"

#include "platform/blocking_worker.h"
#include "platform/folder_access.h"

#include <QDir>
#include <QFile>
#include <QTest>

#include <algorithm>

#ifdef __linux__
#include <fcntl.h>
#include <linux/fs.h>
#include <sys/ioctl.h>
#include <unistd.h>
#endif

namespace uhr::test {

WorkTimeTest::WorkTimeTest() {
    world.now.date = clock.date;
    settings = std::make_unique<SettingsStore>(world.config.path());
}

frmZeit& WorkTimeTest::open() {
    window = std::make_unique<frmZeit>(world.services, *settings, clock);
    window->Form_Load();
    window->Zeitgeber.stop(); // ticks are run by hand
    waitForPathTest();
    return *window;
}

void WorkTimeTest::closeWindow() {
    window->close();
    window.reset();
}

void WorkTimeTest::setToday(QDate date) {
    clock.date = date;
    world.now.date = date;
}

void WorkTimeTest::preset(ZeitKey key, const QString& text) {
    ASSERT_TRUE(writeSettings(*settings, {{key, text}})) << settings->lastError().toStdString();
}

QString WorkTimeTest::stored(ZeitKey key) const {
    // Reads through a second store on the same path, so the result does not come from what the
    // fixture's own store holds in memory.
    const SettingsStore fresh(world.config.path());
    return readSetting(fresh, key);
}

QString WorkTimeTest::zeitFile() const {
    return settings->location(zeitApplication());
}

void WorkTimeTest::waitForPathTest() {
    // At most 2000 waits of 5 ms, about ten seconds. qWait runs the event loop meanwhile, so
    // queued results can still arrive.
    for (int i = 0; i < 2000 && window->pathTestPending(); ++i) {
        QTest::qWait(5);
    }
    ASSERT_FALSE(window->pathTestPending()) << "the path test never answered";
}

void WorkTimeTest::exportList(frmZeit& w) {
    w.cmd_Liste_Click();
    waitForArchive(w);
}

void WorkTimeTest::waitForArchive(const frmZeit& w) {
    ASSERT_TRUE(QTest::qWaitFor([&w] { return !w.archiveWorkPending(); }, 10000))
        << "the archive folder never answered";
}

std::vector<RecordingMessages::Shown> WorkTimeTest::takeMessages() {
    return std::exchange(world.messages.shown, {});
}

bool HungFolders::test(const QString& path) {
    {
        std::unique_lock lock(mutex_);
        tested_ << path;
        const std::string name = path.toStdString();
        const bool hangs = std::any_of(hung_.begin(), hung_.end(), [&name](const QString& hung) {
            return BlockingWorker::SameOrUnder(name, hung.toStdString());
        });
        if (hangs) {
            ++waiting_;
            // The wait gives up the mutex, so answer(), tested() and waiting() can run meanwhile.
            // answered_ is never reset: later tests of a hung path pass straight through.
            changed_.wait(lock, [this] { return answered_; });
            --waiting_;
        }
    }
    // Runs after the lock is released, so a slow look at the disk holds up no other caller.
    return FolderExists(path);
}

void HungFolders::answer() {
    const std::lock_guard lock(mutex_);
    answered_ = true;
    changed_.notify_all();
}

QStringList HungFolders::tested() {
    const std::lock_guard lock(mutex_);
    return tested_;
}

int HungFolders::waiting() {
    const std::lock_guard lock(mutex_);
    return waiting_;
}

void HungFolders::hold(frmZeit& w, const std::shared_ptr<HungFolders>& folders) {
    // The captured shared_ptr keeps the mutex and condition alive for as long as the window holds
    // the function.
    w.setFolderTest([folders](const QString& path) { return folders->test(path); });
}

int ThreadCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

ArchiveWeekTest::ArchiveWeekTest(const QString& target) {
    setToday(QDate(2026, 6, 3));
    folder = archive.path() + u'/';
    preset(ZeitKey::Pfad, folder);
    preset(ZeitKey::Arbeitszeit, target);
}

namespace {

bool CanCreateIn(const QString& folder) {
    // Tries a real file because permission bits do not stop root.
    QFile probe(QDir(folder).filePath(QStringLiteral(".probe")));
    if (!probe.open(QIODevice::WriteOnly)) {
        return false;
    }
    probe.close();
    probe.remove();
    return true;
}

#ifdef __linux__
bool SetImmutable(const QString& folder, bool on) {
    const int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY);
    if (fd < 0) {
        return false;
    }
    int flags = 0;
    bool done = ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0;
    if (done) {
        // Changes one bit and keeps the folder's other flags as read.
        flags = on ? (flags | FS_IMMUTABLE_FL) : (flags & ~FS_IMMUTABLE_FL);
        done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
    }
    ::close(fd);
    return done;
}
#else
bool SetImmutable(const QString&, bool) {
    return false;
}
#endif

constexpr QFile::Permissions ReadOnly = QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup |
                                        QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther;

} // namespace

ReadOnlyFolder::ReadOnlyFolder(QString path) : path_(std::move(path)) {
    QFile::setPermissions(path_, ReadOnly);
    if (CanCreateIn(path_)) {
        immutable_ = SetImmutable(path_, true);
    }
    ok_ = !CanCreateIn(path_);
}

ReadOnlyFolder::~ReadOnlyFolder() {
    // The immutable flag goes first: while it is set, the permissions cannot be changed. Adding
    // owner write to 0555 then gives 0755, so the folder's contents can be removed again.
    if (immutable_) {
        SetImmutable(path_, false);
    }
    QFile::setPermissions(path_, ReadOnly | QFile::WriteOwner);
}

} // namespace uhr::test
