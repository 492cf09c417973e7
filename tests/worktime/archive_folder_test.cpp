#include "tests/worktime/work_time_fixture.h"

#include "platform/folder_access.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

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
    // The week's list of the pinned day (23 December 2026) and user.
    const Case cases[] = {
        {"folder with its separator", folder + "/", "Pfad ok.", false},
        {"separator missing", folder,
         "Ohne „/“ am Ende wird die Liste im Ordner darüber gespeichert: " + folder +
             "KW52_user1.xls",
         false},
        {"separator twice", folder + "//", "bitte nur ein „/“ !", false},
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

// How long a user may wait for the verdict of a folder that answers.
constexpr int AnswerBound = 2000;

// A share that does not answer holds its own thread only: typing a path under it holds that one
// thread, no thread is made per keystroke, the clock's timer keeps firing, and a healthy folder
// typed meanwhile gets its verdict at once. The hung share's late verdict is for a text that is
// gone and is never shown.
TEST_F(ArchiveFolderTest, AHungShareHoldsOnlyItselfAndTypingUnderItOneThread) {
    auto server = std::make_shared<HungFolders>(QStringList{"//server/share/"});
    frmZeit& w = open();
    HungFolders::hold(w, server);
    const int threads = ThreadCount();
    QStringList shown; // every verdict that reached the help line
    QObject::connect(&w, &frmZeit::pathVerdictShown, [&] { shown << w.Erklaer->text(); });

    w.Pfad->setText("//server/share/");
    ASSERT_TRUE(QTest::qWaitFor([&] { return server->waiting() == 1; }, 5000));
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);
    QString typed = "//server/share/";
    for (int i = 0; i < 200; ++i) {
        typed += QChar(u'a' + i % 26);
        w.Pfad->setText(typed);
    }
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 5000)) << "the timer stood still";
    EXPECT_LE(ThreadCount(), threads + 1);
    EXPECT_EQ(server->waiting(), 1);
    EXPECT_TRUE(w.pathTestPending());

    w.Pfad->setText(archive.path() + "/");
    EXPECT_TRUE(QTest::qWaitFor([&] { return !w.pathTestPending(); }, AnswerBound))
        << "the healthy folder waited behind the hung share";
    EXPECT_EQ(w.Erklaer->text(), "Pfad ok.");
    EXPECT_EQ(w.Pfad->palette().color(QPalette::Text), frmZeit::windowTextColour());
    EXPECT_EQ(server->waiting(), 1);
    EXPECT_EQ(server->tested(), (QStringList{"//server/share/", archive.path() + "/"}))
        << "a text typed under the hung share was tested before it answered";

    server->answer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadCount() <= threads; }, 5000));
    QTest::qWait(50);
    // The share's late verdicts were for texts that are gone: never shown, not even briefly.
    EXPECT_EQ(shown, QStringList{"Pfad ok."});
    EXPECT_EQ(w.Erklaer->text(), "Pfad ok.");
}

// Four hung shares hold four threads; a fifth folder gets none, and when no thread frees within
// 2 s its verdict says that it does not answer, naming it. When a share answers, the threads end
// and the next text is tested again.
TEST_F(ArchiveFolderTest, BeyondFourHungSharesAFolderIsToldNotToAnswer) {
    const QStringList shares{"//a/share/", "//b/share/", "//c/share/", "//d/share/", "//e/share/"};
    auto servers = std::make_shared<HungFolders>(shares);
    frmZeit& w = open();
    HungFolders::hold(w, servers);
    const int threads = ThreadCount();
    for (int i = 0; i < 4; ++i) {
        w.Pfad->setText(shares[i]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return servers->waiting() == i + 1; }, 5000))
            << shares[i].toStdString() << " waited behind another share";
    }
    EXPECT_EQ(ThreadCount(), threads + 4);
    const struct {
        const char* name;
        QString path;
    } rows[] = {{"a fifth hung share", shares[4]}, {"a healthy folder", archive.path() + "/"}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w.Pfad->setText(row.path);
        QTest::qWait(200);
        EXPECT_TRUE(w.pathTestPending()) << "told before 2 s";
        EXPECT_TRUE(QTest::qWaitFor([&] { return !w.pathTestPending(); }, 5000));
        EXPECT_EQ(w.Erklaer->text(), "Der Ablageordner " + row.path + " antwortet nicht.");
        EXPECT_EQ(w.Pfad->palette().color(QPalette::Text), QColor(255, 0, 0));
        EXPECT_EQ(ThreadCount(), threads + 4);
    }
    EXPECT_EQ(servers->tested(), shares.first(4));

    servers->answer();
    EXPECT_TRUE(QTest::qWaitFor([&] { return ThreadCount() <= threads; }, 5000));
    typePath(w, archive.path() + "//");
    EXPECT_EQ(w.Erklaer->text(), "bitte nur ein „/“ !");
}

// Clicks on the folder picture while its share hangs: the folder opens once when the share
// answers, and nothing stays pending for the clicks it replaced. A share that answers after
// Pfad names another folder opens nothing.
TEST_F(ArchiveFolderTest, ClicksThatWaitedForAHungShareOpenTheFolderOnce) {
    const QString share = archive.path() + "/share/";
    ASSERT_TRUE(QDir().mkpath(share));
    const struct {
        const char* name;
        bool pathChanged;
    } rows[] = {{"the share still in Pfad", false}, {"Pfad changed meanwhile", true}};
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        world.openedUrls.clear();
        auto server = std::make_shared<HungFolders>(QStringList{share});
        frmZeit& w = open();
        w.show();
        HungFolders::hold(w, server);
        typePath(w, "");
        w.Pfad->setText(share);
        ASSERT_TRUE(QTest::qWaitFor([&] { return server->waiting() == 1; }, 5000));
        for (int i = 0; i < 3; ++i) {
            QTest::mouseClick(w.Ordner, Qt::LeftButton);
        }
        EXPECT_TRUE(w.archiveWorkPending());
        if (row.pathChanged) {
            typePath(w, archive.path() + "/");
        }
        EXPECT_TRUE(world.openedUrls.empty());

        server->answer();
        waitForArchive(w);
        EXPECT_EQ(world.openedUrls,
                  row.pathChanged ? QStringList{} : QStringList{FolderUrl(share).toString()});
        closeWindow();
    }
}

TEST_F(ArchiveFolderTest, TheNewestKeystrokeIsTested) {
    auto server = std::make_shared<HungFolders>(QStringList{"//nie/"});
    frmZeit& w = open();
    HungFolders::hold(w, server);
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
    EXPECT_EQ(w.Erklaer->text(),
              "Ohne „/“ am Ende wird die Liste im Ordner darüber gespeichert: /tmpKW52_user1.xls");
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
