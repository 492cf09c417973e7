#include "tests/worktime/work_time_fixture.h"

#include "tests/support/file_bytes.h"

#include "worktime/work_time_opener.h"
#include "core/week_list.h"
#include "widgets/save_failures.h"
#include "platform/folder_access.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>

namespace uhr::test {
namespace {

// The week of the example list: Wednesday of week 23, target 7, the days' balances below, the
// cost centres and descriptions as a first start has them.
class ListExportTest : public ArchiveWeekTest {
protected:
    ListExportTest() : ArchiveWeekTest("7") {
        const QStringList days{"0,75", "0", "-1,5", "0,166666666666667", "2"};
        for (int i = 0; i < 5; ++i) {
            preset(txtWocheKey(i), days[i]);
        }
    }

    [[nodiscard]] QString listFile(const QString& week = "23") const {
        return folder + "KW" + week + "_user1.xls";
    }

    [[nodiscard]] static QStringList listLines(const frmZeit& w) {
        QStringList lines;
        for (int i = 0; i < w.List1->count(); ++i) {
            lines << w.List1->item(i)->text();
        }
        return lines;
    }

    // The hours column of Monday's line.
    [[nodiscard]] static QString mondayHours(const frmZeit& w) {
        return w.List1->count() > 3 ? w.List1->item(3)->text().section(u'\t', 1, 1) : QString();
    }
};

const QByteArray ExampleList = "KW 23\r\n"
                               "Tag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\tKW 23\r\n" +
                               QByteArray(58, '*') +
                               "\r\n"
                               "Mon\t 7.75\tKostentr\xe4g.\tMontag\r\n"
                               "Die\t 7\tsiehe SAP\tDienstag\r\n"
                               "Mit\t 5.5\tsiehe SAP\tMittwoch\r\n"
                               "Don\t 7.17\tsiehe SAP\tDonnerstag\r\n"
                               "Fre\t 9\tsiehe SAP\tFreitag\r\n";

TEST_F(ListExportTest, TheExampleListByteForByte) {
    frmZeit& w = open();
    w.show();
    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    waitForArchive(w);

    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].title, "Uhr");
    EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert");
    EXPECT_EQ(w.lblInfo2->text(), "Datei wurde gespeichert");

    // The list shows what the file holds, over the table, until it is clicked.
    EXPECT_TRUE(w.List1->isVisible());
    EXPECT_EQ(w.List1->geometry(), PxRect(5850, 1890, 3705, 1815));
    const QStringList lines = listLines(w);
    ASSERT_EQ(lines.size(), 8);
    EXPECT_EQ(lines.join("\r\n").toLatin1() + "\r\n", ExampleList);
    QTest::mouseClick(w.List1->viewport(), Qt::LeftButton);
    EXPECT_FALSE(w.List1->isVisible());
}

// The overview of the weeks reads back what the export wrote.
TEST_F(ListExportTest, TheWeeksReaderReadsTheExportedList) {
    frmZeit& w = open();
    exportList(w);
    const QByteArray bytes = fileBytes(listFile());
    const std::optional<WeekListHours> list =
        ReadWeekList(std::string_view(bytes.constData(), static_cast<std::size_t>(bytes.size())));
    ASSERT_TRUE(list.has_value());
    EXPECT_EQ(list->week, 23);
    EXPECT_EQ(list->hours, (std::array<double, 5>{7.75, 7, 5.5, 7.17, 9}));
}

TEST_F(ListExportTest, AnIndependentReaderFindsFiveDaysOfFourColumns) {
    frmZeit& w = open();
    w.Text1[2]->setText("Tab\tim Text");
    w.txt_KTRAEGER[3]->setText("Zeile\r\numbrochen");
    w.Text1[4]->setText("Zoë\nüber");
    exportList(w);
    ASSERT_TRUE(QFile::exists(listFile()));

    const QString python = QStandardPaths::findExecutable("python3");
    if (python.isEmpty()) {
        GTEST_SKIP() << "no python3 to read the list with";
    }
    QProcess reader;
    reader.start(python, {QStringLiteral(LIST_READER), listFile()});
    ASSERT_TRUE(reader.waitForFinished(60'000));
    const QByteArray problems = reader.readAllStandardError();
    ASSERT_EQ(reader.exitCode(), 0) << problems.toStdString();
    const QJsonArray rows = QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
    ASSERT_EQ(rows.size(), 8);
    EXPECT_EQ(rows[1].toArray()[2].toString(), "Kostenträger");
    const QStringList expected[] = {
        {"Mon", " 7.75", "Kostenträg.", "Montag"},
        {"Die", " 7", "siehe SAP", "Dienstag"},
        {"Mit", " 5.5", "siehe SAP", "Tab im Text"},
        {"Don", " 7.17", "Zeile umbrochen", "Donnerstag"},
        {"Fre", " 9", "siehe SAP", "Zoë über"},
    };
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        const QJsonArray row = rows[3 + day].toArray();
        ASSERT_EQ(row.size(), 4);
        for (int column = 0; column < 4; ++column) {
            EXPECT_EQ(row[column].toString(), expected[day][column]);
        }
    }
}

TEST_F(ListExportTest, TheWeekHasTwoDigits) {
    setToday(QDate(2026, 1, 29));
    frmZeit& w = open();
    exportList(w);
    const QByteArray bytes = fileBytes(listFile("05"));
    EXPECT_TRUE(bytes.startsWith("KW 05\r\nTag\t")) << bytes.left(20).toStdString();
    EXPECT_TRUE(bytes.contains("\tKW 05\r\n"));
}

TEST_F(ListExportTest, AFolderTextWithoutTheSeparatorWritesIntoTheFolderAbove) {
    ASSERT_TRUE(QDir(archive.path()).mkdir("Archiv"));
    preset(ZeitKey::Pfad, archive.path() + "/Archiv");
    frmZeit& w = open();
    exportList(w);
    EXPECT_EQ(fileBytes(archive.path() + "/ArchivKW23_user1.xls"), ExampleList);
    EXPECT_TRUE(QDir(archive.path() + "/Archiv").isEmpty());
}

TEST_F(ListExportTest, DayValues) {
    struct Case {
        const char* name;
        QString target;
        QString day;
        QString hours;
    };
    const Case cases[] = {
        {"rounded to two places", "7", "0,166666666666667", " 7.17"},
        {"zero", "7", "0", " 7"},
        {"rounds to zero", "7", "0,001", " 7"},
        {"a half hour more", "7", "0,5", " 7.5"},
        {"half a target", "7,5", "0", " 7.5"},
        {"below one", "0", "0,5", " .5"},
        {"short text unrounded", "7", "-8", "-1"},
        {"half away from zero", "7", "-0,125", " 6.87"},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        w.Arbeitszeit->setText(row.target);
        w.txt_woche[0]->setText(row.day);
        exportList(w);
        EXPECT_EQ(mondayHours(w), row.hours);
        EXPECT_TRUE(fileBytes(listFile()).contains("Mon\t" + row.hours.toLatin1() + "\t"));
        window.reset();
    }
}

TEST_F(ListExportTest, ATextThatIsNoNumberWritesNothing) {
    frmZeit& w = open();
    w.txt_woche[1]->setText("abc");
    exportList(w);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Der Wert \"abc\" im Feld Dienstag [h] ist keine Zahl.");
    EXPECT_FALSE(QFile::exists(listFile()));
    EXPECT_EQ(w.List1->count(), 0);

    w.txt_woche[1]->setText("0");
    w.Arbeitszeit->setText("");
    exportList(w);
    EXPECT_EQ(takeMessages().at(0).text, "Der Wert \"\" im Feld Arbeitszeit [h] ist keine Zahl.");
    EXPECT_FALSE(QFile::exists(listFile()));
}

TEST_F(ListExportTest, AMissingFolderWritesNothingAndLeavesTheListEmpty) {
    struct Case {
        const char* name;
        QString path;
    };
    ASSERT_TRUE(writeFileBytes(archive.path() + "/eine Datei", "x"));
    const Case cases[] = {
        {"missing folder", archive.path() + "/fehlt/"},
        {"a file", archive.path() + "/eine Datei"},
        {"empty", ""},
    };
    for (const Case& row : cases) {
        SCOPED_TRACE(row.name);
        frmZeit& w = open();
        w.Pfad->setText(row.path);
        w.show();
        exportList(w);
        const QString fileName = row.path + "KW23_user1.xls";
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].title, "Uhr");
        EXPECT_EQ(shown[0].text, fileName + " nicht speicherbar ! Datei wurde nicht gespeichert !");
        EXPECT_TRUE(w.List1->isVisible());
        EXPECT_EQ(w.List1->count(), 0);
        EXPECT_FALSE(QFile::exists(fileName));
        EXPECT_EQ(w.lblInfo2->text(), "Arbeitszeit ");
        window.reset();
    }
}

TEST_F(ListExportTest, AFolderThatRefusesTheFileIsReportedAndTheOldListStays) {
    ASSERT_TRUE(writeFileBytes(listFile(), "alte Liste\r\n"));
    frmZeit& w = open();
    {
        const ReadOnlyFolder readOnly(archive.path());
        if (!readOnly.ok()) {
            GTEST_SKIP() << "this file system lets us write into every folder";
        }
        exportList(w);
    }
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_TRUE(shown[0].text.startsWith(listFile() +
                                         " nicht speicherbar ! Datei wurde nicht gespeichert !"))
        << shown[0].text.toStdString();
    EXPECT_NE(w.lblInfo2->text(), "Datei wurde gespeichert");
    EXPECT_EQ(fileBytes(listFile()), "alte Liste\r\n");
    EXPECT_EQ(QDir(archive.path()).entryList(QDir::Files | QDir::Hidden).size(), 1)
        << "no temporary file is left behind";
}

TEST_F(ListExportTest, SavingAgainReplacesTheList) {
    ASSERT_TRUE(writeFileBytes(listFile(), QByteArray(5000, 'x')));
    frmZeit& w = open();
    exportList(w);
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    w.Text1[0]->setText("Urlaub");
    exportList(w);
    EXPECT_TRUE(fileBytes(listFile()).contains("Mon\t 7.75\tKostentr\xe4g.\tUrlaub\r\n"));
}

// An export killed between writing and renaming left its copy in the shared folder; the next
// export takes it away, and leaves a copy that may belong to an export still running.
TEST_F(ListExportTest, TheCopyOfAKilledExportIsRemovedAtTheNextExport) {
    const auto copyAged = [this](const QString& name, int secondsAgo) {
        QFile copy(folder + name);
        ASSERT_TRUE(copy.open(QIODevice::WriteOnly));
        ASSERT_EQ(copy.write("halbe Liste"), 11);
        ASSERT_TRUE(copy.flush());
        ASSERT_TRUE(copy.setFileTime(QDateTime::currentDateTime().addSecs(-secondsAgo),
                                     QFileDevice::FileModificationTime));
    };
    copyAged("KW23_user1.xls.Xk3pQz", 3600);
    copyAged("KW23_user1.xls.Jung01", 0);
    frmZeit& w = open();
    exportList(w);
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    EXPECT_EQ(QDir(folder).entryList(QDir::Files | QDir::Hidden),
              (QStringList{"KW23_user1.xls", "KW23_user1.xls.Jung01"}));
}

TEST_F(ListExportTest, CharactersOfTheListInWindows1252) {
    frmZeit& w = open();
    w.Text1[0]->setText("Zoë ☺ € 😀");
    exportList(w);
    const QByteArray bytes = fileBytes(listFile());
    EXPECT_TRUE(bytes.contains("\tZo\xeb ? \x80 ?\r\n")) << bytes.toStdString();
    EXPECT_FALSE(bytes.startsWith("\xef\xbb\xbf"));
}

// The user's name in the file name: it cannot leave the folder, puts no control characters
// into the name, and a long one is cut at a character so that the name fits 255 bytes.
TEST_F(ListExportTest, TheUserNameInTheFileName) {
    const QString longName = QString(300, u'a');
    const QString umlauts = QString(200, u'\u00e4'); // two bytes each
    const QString emoji = QString(70, u'x') + QString::fromUtf8("\xF0\x9F\x98\x80").repeated(60);
    const struct {
        const char* name;
        QString user;
        QString file;
    } rows[] = {
        {"separators", QStringLiteral("../dom\\ain/anna"),
         QStringLiteral("KW23_.._dom_ain_anna.xls")},
        {"control characters", QStringLiteral("line\nbreak\ttab\x7f\x01"),
         QStringLiteral("KW23_line_break_tab__.xls")},
        {"long", longName, QStringLiteral("KW23_") + QString(246, u'a') + QStringLiteral(".xls")},
        {"long in umlauts", umlauts,
         QStringLiteral("KW23_") + QString(123, u'\u00e4') + QStringLiteral(".xls")},
        {"long with characters of four bytes", emoji,
         QStringLiteral("KW23_") + QString(70, u'x') +
             QString::fromUtf8("\xF0\x9F\x98\x80").repeated(44) + QStringLiteral(".xls")},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        world.user = row.user;
        static_cast<void>(takeMessages());
        frmZeit& w = open();
        exportList(w);
        EXPECT_LE(row.file.toUtf8().size(), 255);
        EXPECT_EQ(fileBytes(folder + row.file), ExampleList);
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].text, "Datei " + folder + row.file + " wurde gespeichert");
        closeWindow();
    }
}

// How long a user may wait for the report once the folder answers.
constexpr int AnswerBound = 2000;

// An archive folder that does not answer until it is opened, as a hung network share.
class HeldFolder {
public:
    ~HeldFolder() { open(); }

    bool test(const QString& path) {
        std::unique_lock lock(mutex_);
        ++asked_;
        changed_.notify_all();
        changed_.wait(lock, [this] { return open_; });
        return FolderExists(path);
    }
    void open() {
        {
            const std::lock_guard lock(mutex_);
            open_ = true;
        }
        changed_.notify_all();
    }
    [[nodiscard]] int asked() {
        const std::lock_guard lock(mutex_);
        return asked_;
    }
    // Hands the window a folder test that waits here.
    void holdFor(frmZeit& w, const std::shared_ptr<HeldFolder>& self) {
        w.setFolderTest([self](const QString& path) { return self->test(path); });
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    bool open_ = false;
    int asked_ = 0;
};

// Runs a function when the watched window is asked to close, before it handles the close.
class OnClose : public QObject {
public:
    explicit OnClose(std::function<void()> then) : then_(std::move(then)) {}
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            then_();
        }
        return false;
    }

private:
    std::function<void()> then_;
};

// The export waits for the archive folder off the user-interface thread: the clock ticks on, the
// button says it is saving and takes no second click, and the list follows soon after the folder
// answers.
TEST_F(ListExportTest, AFolderThatDoesNotAnswerFreezesNothing) {
    frmZeit& w = open();
    w.show();
    const QString caption = w.cmd_Liste->text();
    auto held = std::make_shared<HeldFolder>();
    held->holdFor(w, held);
    int ticks = 0;
    QTimer tick;
    QObject::connect(&tick, &QTimer::timeout, [&ticks] { ++ticks; });
    tick.start(10);

    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return ticks >= 5; }, 5000)) << "the timer stood still";
    EXPECT_FALSE(w.cmd_Liste->isEnabled());
    EXPECT_EQ(w.cmd_Liste->text(), "Liste wird gespeichert …");
    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    w.Speichern(); // also when called while one runs
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_FALSE(QFile::exists(listFile()));

    held->open();
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.archiveWorkPending(); }, AnswerBound))
        << "no report within " << AnswerBound << " ms of the folder's answer";
    EXPECT_EQ(held->asked(), 1);
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert");
    EXPECT_TRUE(w.cmd_Liste->isEnabled());
    EXPECT_EQ(w.cmd_Liste->text(), caption);
}

// The list asked for before the close is written when the folder answers while the close waits,
// and the close tells so itself: the window may be gone right after. The folder answers as the
// close begins, or only a while into the wait, which the close must sit out. The close ends as
// soon as the list is saved, not when its bound is reached.
TEST_F(ListExportTest, TheCloseWaitsForTheExportAndTellsThatTheListWasSaved) {
    const struct {
        const char* name;
        std::chrono::milliseconds answerAfter;
    } rows[] = {
        {"the folder answers as the close begins", std::chrono::milliseconds(0)},
        {"the folder answers while the close waits", std::chrono::milliseconds(300)},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(listFile());
        frmZeit& w = open();
        w.show();
        auto held = std::make_shared<HeldFolder>();
        held->holdFor(w, held);
        w.setExportWaitAtClose(std::chrono::seconds(30));
        QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([&] { return held->asked() == 1; }, 5000));
        std::thread answer;
        OnClose answerAtClose([&] {
            answer = std::thread([held, after = row.answerAfter] {
                std::this_thread::sleep_for(after);
                held->open();
            });
        });
        w.installEventFilter(&answerAtClose);

        QElapsedTimer closing;
        closing.start();
        w.close();
        // Far below the bound: a close that sat out its 30 s missed the export's end.
        EXPECT_LT(closing.elapsed(), 10000);
        if (answer.joinable()) {
            answer.join();
        }
        EXPECT_EQ(fileBytes(listFile()), ExampleList);
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert");
        EXPECT_EQ(stored(ZeitKey::Text1_0), "Montag") << "the week is stored all the same";
        w.removeEventFilter(&answerAtClose);
    }
}

// A folder that still does not answer when the close has waited: the user is told which list
// was not saved and why, and an answer that comes later writes nothing behind that message.
TEST_F(ListExportTest, AFolderThatStillHangsAtCloseIsToldAndNothingIsWrittenLater) {
    frmZeit& w = open();
    w.show();
    auto held = std::make_shared<HeldFolder>();
    held->holdFor(w, held);
    w.setExportWaitAtClose(std::chrono::milliseconds(200));
    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->asked() == 1; }, 5000));

    w.close();
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].title, "Uhr");
    EXPECT_EQ(shown[0].text, "Die Liste der KW 23 wurde nicht gespeichert: der Ablageordner " +
                                 folder + " antwortet nicht.");

    held->open();
    waitForArchive(w);
    EXPECT_FALSE(QFile::exists(listFile()));
    EXPECT_TRUE(takeMessages().empty());
}

// At the program's end the sheet closes with the clock: the same wait and the same report, in a
// message box, or on standard error when the system asked the program to end (nobody is there
// to answer a message box at a log-out).
TEST_F(ListExportTest, AtTheProgramsEndTheHungExportIsToldWhereSomeoneReadsIt) {
    const struct {
        const char* name;
        bool askedBySystem;
    } rows[] = {{"closed by the user", false}, {"asked to end by the system", true}};
    const QString notSaved = "Die Liste der KW 23 wurde nicht gespeichert: der Ablageordner " +
                             folder + " antwortet nicht.";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        std::FILE* standardError = std::tmpfile();
        ASSERT_NE(standardError, nullptr);
        SaveFailures failures(&world.messages, standardError);
        world.services.saveFailures = &failures;
        auto held = std::make_shared<HeldFolder>();
        {
            WorkTimeOpener opener(world.services, *settings, clock);
            opener.show();
            frmZeit* w = opener.window();
            ASSERT_NE(w, nullptr);
            w->Zeitgeber.stop();
            ASSERT_TRUE(QTest::qWaitFor([w] { return !w->pathTestPending(); }, 5000));
            held->holdFor(*w, held);
            w->setExportWaitAtClose(std::chrono::milliseconds(100));
            w->cmd_Liste_Click();
            ASSERT_TRUE(QTest::qWaitFor([&] { return held->asked() == 1; }, 5000));
            // As main() ends the program: on the system's request the failures go to the journal.
            if (row.askedBySystem) {
                failures.endingOnRequest();
            } else {
                failures.gather();
            }
            opener.unloadIfOpen();
        }
        world.services.saveFailures = nullptr;
        std::rewind(standardError);
        QByteArray printed(4096, '\0');
        printed.resize(static_cast<qsizetype>(std::fread(
            printed.data(), 1, static_cast<std::size_t>(printed.size()), standardError)));
        std::fclose(standardError);

        const auto shown = takeMessages();
        if (row.askedBySystem) {
            EXPECT_TRUE(shown.empty());
            EXPECT_EQ(QString::fromLocal8Bit(printed), "uhr: " + notSaved + "\n");
        } else {
            ASSERT_EQ(shown.size(), 1U);
            EXPECT_EQ(shown[0].text, notSaved);
            EXPECT_TRUE(printed.isEmpty());
        }
        held->open();
    }
}

// A share that hangs holds only itself: after Pfad moved from it to a healthy folder, the list
// is written there at once and the report names that folder; the close then tells nothing of
// the share, which still hangs.
TEST_F(ListExportTest, AHungShareDoesNotHoldTheListForAnotherFolder) {
    const QString share = folder + "share/";
    ASSERT_TRUE(QDir().mkpath(share));
    frmZeit& w = open();
    w.show();
    auto hung = std::make_shared<HungFolders>(QStringList{share});
    HungFolders::hold(w, hung);
    w.Pfad->setText(share);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung->waiting() == 1; }, 5000));
    w.Pfad->setText(folder);

    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&w] { return !w.archiveWorkPending(); }, AnswerBound))
        << "the list waited behind the hung share";
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert");
    EXPECT_EQ(hung->waiting(), 1);

    w.close();
    EXPECT_TRUE(takeMessages().empty());
    EXPECT_FALSE(QFile::exists(share + "KW23_user1.xls"));
}

// While a share keeps its list waiting, the button is for the folder in Pfad: it waits only
// while Pfad names the share, and a click for a healthy folder writes that list at once on its
// own thread. The close then tells that the share's list was not saved, and the share's late
// answer writes nothing.
TEST_F(ListExportTest, WhileAHungShareKeepsItsListTheButtonSavesToAnotherFolder) {
    const QString share = folder + "share/";
    ASSERT_TRUE(QDir().mkpath(share));
    frmZeit& w = open();
    w.show();
    const QString caption = w.cmd_Liste->text();
    ASSERT_EQ(caption, "Speichern der Liste für KW 23");
    auto hung = std::make_shared<HungFolders>(QStringList{share});
    HungFolders::hold(w, hung);
    w.setExportWaitAtClose(std::chrono::milliseconds(200));
    w.Pfad->setText(share);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung->waiting() == 1; }, 5000));
    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    EXPECT_FALSE(w.cmd_Liste->isEnabled());
    EXPECT_EQ(w.cmd_Liste->text(), "Liste wird gespeichert …");

    w.Pfad->setText(folder);
    EXPECT_TRUE(w.cmd_Liste->isEnabled()) << "the healthy folder's list cannot be asked for";
    EXPECT_EQ(w.cmd_Liste->text(), caption);
    w.Pfad->setText(share);
    EXPECT_FALSE(w.cmd_Liste->isEnabled()) << "the share's list still waits";
    EXPECT_EQ(w.cmd_Liste->text(), "Liste wird gespeichert …");
    w.Pfad->setText(folder);
    waitForPathTest();

    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    EXPECT_TRUE(QTest::qWaitFor([&] { return !world.messages.shown.empty(); }, AnswerBound))
        << "the list waited behind the hung share";
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert");
    EXPECT_TRUE(w.cmd_Liste->isEnabled());
    EXPECT_EQ(w.cmd_Liste->text(), caption);
    EXPECT_EQ(hung->waiting(), 1) << "the share answered: the test proves nothing";
    EXPECT_TRUE(w.archiveWorkPending()) << "the share's list was given up before the close";

    w.close();
    shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Die Liste der KW 23 wurde nicht gespeichert: der Ablageordner " +
                                 share + " antwortet nicht.");
    hung->answer();
    waitForArchive(w);
    EXPECT_FALSE(QFile::exists(share + "KW23_user1.xls"));
    EXPECT_TRUE(takeMessages().empty());
}

// Two lists still on their way when the window closes: one wait covers both, and one message
// names each, in the order of the clicks. A list whose folder answers while the close waits is
// saved; one whose folder still hangs at the bound is told not saved and stays unwritten. When
// both answer, the close ends with the last answer, not at its bound.
TEST_F(ListExportTest, TheCloseWaitsForEveryListOnItsWayAndNamesEach) {
    const struct {
        const char* name;
        bool firstAnswers;
        std::chrono::milliseconds bound;
    } rows[] = {
        {"the first share still hangs", false, std::chrono::milliseconds(1500)},
        {"both shares answer while the close waits", true, std::chrono::seconds(30)},
    };
    const QString first = folder + "first/";
    const QString second = folder + "second/";
    ASSERT_TRUE(QDir().mkpath(first));
    ASSERT_TRUE(QDir().mkpath(second));
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        QFile::remove(first + "KW23_user1.xls");
        QFile::remove(second + "KW23_user1.xls");
        frmZeit& w = open();
        w.show();
        auto hungFirst = std::make_shared<HungFolders>(QStringList{first});
        auto hungSecond = std::make_shared<HungFolders>(QStringList{second});
        w.setFolderTest([hungFirst, hungSecond](const QString& path) {
            return hungFirst->test(path) && hungSecond->test(path);
        });
        w.setExportWaitAtClose(row.bound);
        w.Pfad->setText(first);
        QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
        w.Pfad->setText(second);
        ASSERT_TRUE(w.cmd_Liste->isEnabled());
        QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor(
            [&] { return hungFirst->waiting() >= 1 && hungSecond->waiting() >= 1; }, 5000));
        std::thread answer;
        OnClose answerAtClose([&] {
            answer = std::thread([hungFirst, hungSecond, firstAnswers = row.firstAnswers] {
                std::this_thread::sleep_for(std::chrono::milliseconds(300));
                hungSecond->answer();
                if (firstAnswers) {
                    std::this_thread::sleep_for(std::chrono::milliseconds(200));
                    hungFirst->answer();
                }
            });
        });
        w.installEventFilter(&answerAtClose);

        QElapsedTimer closing;
        closing.start();
        w.close();
        const qint64 took = closing.elapsed();
        if (answer.joinable()) {
            answer.join();
        }
        w.removeEventFilter(&answerAtClose);
        const QString firstReport =
            row.firstAnswers ? "Datei " + first + "KW23_user1.xls wurde gespeichert"
                             : "Die Liste der KW 23 wurde nicht gespeichert: der Ablageordner " +
                                   first + " antwortet nicht.";
        const auto shown = takeMessages();
        ASSERT_EQ(shown.size(), 1U);
        EXPECT_EQ(shown[0].text,
                  firstReport + "\nDatei " + second + "KW23_user1.xls wurde gespeichert");
        EXPECT_EQ(fileBytes(second + "KW23_user1.xls"), ExampleList);
        if (row.firstAnswers) {
            // Far below the bound: a close that sat out its 30 s missed the last export's end.
            EXPECT_LT(took, 10000);
            EXPECT_EQ(fileBytes(first + "KW23_user1.xls"), ExampleList);
        } else {
            EXPECT_GE(took, 1000) << "the close did not wait for the first share";
            hungFirst->answer();
            waitForArchive(w);
            EXPECT_FALSE(QFile::exists(first + "KW23_user1.xls"));
            EXPECT_TRUE(takeMessages().empty());
        }
    }
}

// Four shares that hang hold four threads: a list for a fifth folder gets no thread, and when
// none frees within 2 s the user is told that it was not saved, naming that folder; the button
// takes the next click.
TEST_F(ListExportTest, BeyondFourHungSharesTheListIsToldNotSaved) {
    const QStringList shares{"//a/share/", "//b/share/", "//c/share/", "//d/share/"};
    frmZeit& w = open();
    w.show();
    auto hung = std::make_shared<HungFolders>(shares);
    HungFolders::hold(w, hung);
    for (int i = 0; i < 4; ++i) {
        w.Pfad->setText(shares[i]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hung->waiting() == i + 1; }, 5000));
    }
    w.Pfad->setText(folder);
    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    QTest::qWait(200);
    EXPECT_TRUE(takeMessages().empty()) << "told before 2 s";
    ASSERT_TRUE(QTest::qWaitFor([&] { return !world.messages.shown.empty(); }, 5000));
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Die Liste der KW 23 wurde nicht gespeichert: der Ablageordner " +
                                 folder + " antwortet nicht.");
    EXPECT_TRUE(w.cmd_Liste->isEnabled());
    EXPECT_FALSE(w.archiveWorkPending());
    EXPECT_FALSE(QFile::exists(listFile()));

    hung->answer();
    waitForPathTest();
    exportList(w);
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
}

// A calc while the export waits changes the table, not the list: the file holds the values of
// the click, the list shows them, and the report says of which moment they are.
TEST_F(ListExportTest, ACalcWhileTheFolderIsWaitedForIsNotInTheListAndTheReportSaysOfWhen) {
    world.setTime(10, 51, 7);
    frmZeit& w = open();
    w.show();
    auto held = std::make_shared<HeldFolder>();
    held->holdFor(w, held);
    QTest::mouseClick(w.cmd_Liste, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->asked() == 1; }, 5000));

    world.setTime(10, 53, 0);
    w.kommt_h->setEditText("7");
    w.geht_h->setEditText("17");
    QTest::mouseClick(w.cmd_calc, Qt::LeftButton);
    ASSERT_NE(w.txt_woche[2]->text(), "-1,5") << "the calc changed Wednesday";
    held->open();
    waitForArchive(w);

    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    EXPECT_EQ(listLines(w).join("\r\n").toLatin1() + "\r\n", ExampleList);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert (Stand 10:51:07)");
}

} // namespace
} // namespace uhr::test
