#include "tests/worktime/work_time_fixture.h"

#include "platform/folder_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <condition_variable>
#include <mutex>

namespace uhr::test {
namespace {

class ArchiveFolderTest : public WorkTimeTest {
protected:
    ArchiveFolderTest() {
        QFile file(archive.filePath("eine Datei"));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    }

    void typePath(frmZeit& w, const QString& path) {
        w.Pfad->setText(path);
        waitForPathTest();
    }

    QTemporaryDir archive;
};

TEST_F(ArchiveFolderTest, TheFourVerdictsAndThePathColour) {
    struct Case {
        const char* name;
        QString path;
        QString verdict;
        bool red;
    };
    const QString folder = archive.path();
    const Case cases[] = {
        {"folder with its separator", folder + "/", "Pfad ok.", false},
        {"separator missing", folder, "Backslash nicht vergessen", false},
        {"separator twice", folder + "//", "bitte nur ein Backslash !", false},
        {"missing folder", folder + "/nichts/", "Pfad existiert nicht !!!", true},
        {"empty", "", "Pfad existiert nicht !!!", true},
        {"a file", folder + "/eine Datei", "Pfad existiert nicht !!!", true},
        {"ok again", folder + "/", "Pfad ok.", false},
    };
    frmZeit& w = open();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        w.Erklaer->setText("vorher");
        typePath(w, row.path);
        EXPECT_EQ(w.Erklaer->text(), row.verdict);
        EXPECT_EQ(w.Pfad->palette().color(QPalette::Text),
                  row.red ? QColor(255, 0, 0) : frmZeit::windowTextColour());
    }
}

TEST_F(ArchiveFolderTest, TheStoredPathIsTestedAtLoad) {
    preset(ZeitKey::Pfad, archive.path() + "/");
    EXPECT_EQ(open().Erklaer->text(), "Pfad ok.");
}

// A folder test that hangs on one path until released, as an unreachable server does.
class SlowServer {
public:
    explicit SlowServer(QString slowPath) : slowPath_(std::move(slowPath)) {}
    ~SlowServer() { release(); }
    SlowServer(const SlowServer&) = delete;
    SlowServer& operator=(const SlowServer&) = delete;

    bool test(const QString& path) {
        {
            std::unique_lock lock(mutex_);
            tested_ << path;
            if (path == slowPath_) {
                answered_.wait(lock, [this] { return released_; });
                return false;
            }
        }
        return FolderExists(path);
    }
    void release() {
        {
            const std::lock_guard lock(mutex_);
            released_ = true;
        }
        answered_.notify_all();
    }
    [[nodiscard]] QStringList tested() {
        const std::lock_guard lock(mutex_);
        return tested_;
    }

private:
    QString slowPath_;
    std::mutex mutex_;
    std::condition_variable answered_;
    bool released_ = false;
    QStringList tested_;
};

// The threads of this process.
int ThreadCount() {
    return static_cast<int>(QDir(QStringLiteral("/proc/self/task"))
                                .entryList(QDir::Dirs | QDir::NoDotAndDotDot)
                                .size());
}

// A server that does not answer holds the one worker: typing goes on, the clock's timer keeps
// firing, no thread is made per keystroke, and once the server answers only the newest text is
// tested; the late verdict is for a text that is gone and is not shown.
TEST_F(ArchiveFolderTest, AHangingServerHoldsOneThreadAndOnlyTheNewestTextIsTested) {
    auto server = std::make_shared<SlowServer>("//server/share/");
    frmZeit& w = open();
    w.setFolderTest([server](const QString& path) { return server->test(path); });
    const int threads = ThreadCount();
    QStringList shown; // every verdict that reached the help line
    QObject::connect(&w, &frmZeit::pathVerdictShown, [&] { shown << w.Erklaer->text(); });

    w.Pfad->setText("//server/share/");
    EXPECT_TRUE(QTest::qWaitFor([&] { return server->tested().size() == 1; }, 5000));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    for (int i = 0; i < 200; ++i) {
        w.Pfad->setText(archive.path() + QStringLiteral("/%1").arg(i));
    }
    w.Pfad->setText(archive.path() + "/");
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 5000)) << "the timer stood still";
    EXPECT_LE(ThreadCount(), threads + 1);
    EXPECT_TRUE(w.pathTestPending());
    EXPECT_EQ(server->tested(), QStringList{"//server/share/"});

    server->release();
    waitForPathTest();
    EXPECT_EQ(w.Erklaer->text(), "Pfad ok.");
    EXPECT_EQ(w.Pfad->palette().color(QPalette::Text), frmZeit::windowTextColour());
    EXPECT_EQ(server->tested(), (QStringList{"//server/share/", archive.path() + "/"}));
    // The server's late "missing" was for a text that is gone: never shown, not even briefly.
    EXPECT_EQ(shown, QStringList{"Pfad ok."});
    EXPECT_LE(ThreadCount(), threads + 1);
}

// Clicks on the folder picture while a hanging server holds the worker: the newest one opens the
// folder once the server answers, and nothing stays pending for the clicks it replaced.
TEST_F(ArchiveFolderTest, ClicksThatWaitedForAHangingServerOpenTheFolderOnce) {
    auto server = std::make_shared<SlowServer>("//server/share/");
    frmZeit& w = open();
    w.show();
    w.setFolderTest([server](const QString& path) { return server->test(path); });
    w.Pfad->setText("//server/share/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->tested().size() == 1; }, 5000));
    w.Pfad->setText(archive.path() + "/");
    for (int i = 0; i < 3; ++i) {
        QTest::mouseClick(w.Ordner, Qt::LeftButton);
    }
    EXPECT_TRUE(w.archiveWorkPending());
    EXPECT_TRUE(world.openedUrls.empty());

    server->release();
    waitForArchive(w);
    EXPECT_EQ(world.openedUrls, QStringList{FolderUrl(archive.path() + "/").toString()});
}

TEST_F(ArchiveFolderTest, TheNewestKeystrokeIsTested) {
    auto server = std::make_shared<SlowServer>("//nie/");
    frmZeit& w = open();
    w.setFolderTest([server](const QString& path) { return server->test(path); });
    w.cmd_Ablage_Click();
    w.show();
    w.Pfad->clear();
    waitForPathTest();
    w.Pfad->setFocus();
    QTest::keyClicks(w.Pfad, "/tm");
    waitForPathTest();
    // Texts typed while a test ran are left out; the last one is tested.
    ASSERT_FALSE(server->tested().isEmpty());
    EXPECT_EQ(server->tested().back(), "/tm");
    EXPECT_EQ(w.Erklaer->text(), "Pfad existiert nicht !!!");
    QTest::keyClick(w.Pfad, 'p');
    waitForPathTest();
    EXPECT_EQ(w.Erklaer->text(), "Backslash nicht vergessen");
}

TEST_F(ArchiveFolderTest, AblageOpensTheFieldAndXStoresThePathAtOnce) {
    frmZeit& w = open();
    w.show();
    EXPECT_FALSE(w.Pfad->isVisible());
    QTest::mouseClick(w.cmd_Ablage, Qt::LeftButton);
    EXPECT_TRUE(w.Pfad->isVisible());
    EXPECT_TRUE(w.lblX->isVisible());

    const QString missing = archive.path() + "/gibt es nicht/";
    typePath(w, missing);
    QTest::mouseClick(w.lblX, Qt::LeftButton);
    EXPECT_FALSE(w.Pfad->isVisible());
    EXPECT_FALSE(w.lblX->isVisible());
    EXPECT_EQ(stored(ZeitKey::Pfad), missing); // stored although the folder is missing
    EXPECT_EQ(stored(ZeitKey::pause_min), "49") << "only the path is stored";

    // The next load says at once that it is missing.
    window.reset();
    frmZeit& again = open();
    EXPECT_EQ(again.Pfad->text(), missing);
    EXPECT_EQ(again.Erklaer->text(), "Pfad existiert nicht !!!");
    EXPECT_EQ(again.Pfad->palette().color(QPalette::Text), QColor(255, 0, 0));
}

TEST_F(ArchiveFolderTest, OrdnerOpensOnlyAnExistingFolder) {
    struct Case {
        const char* name;
        QString path;
        bool opens;
    };
    const Case cases[] = {
        {"folder", archive.path() + "/", true},
        {"a file", archive.filePath("eine Datei"), false},
        {"missing", archive.path() + "/fehlt/", false},
        {"empty", "", false},
    };
    frmZeit& w = open();
    w.show();
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        world.openedUrls.clear();
        w.Pfad->setText(row.path);
        waitForPathTest();
        const QString helpBefore = w.Erklaer->text();
        QTest::mouseClick(w.Ordner, Qt::LeftButton);
        waitForArchive(w);
        EXPECT_EQ(world.openedUrls,
                  row.opens ? QStringList{FolderUrl(row.path).toString()} : QStringList{});
        EXPECT_EQ(w.Erklaer->text(), helpBefore);
        EXPECT_TRUE(world.messages.shown.empty());
    }
}

} // namespace
} // namespace uhr::test
