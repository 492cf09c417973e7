#include "tests/worktime/work_time_fixture.h"

#include "tests/support/file_bytes.h"

#include "core/week_list.h"
#include "platform/folder_access.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <atomic>
#include <condition_variable>
#include <mutex>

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

// The export waits for the archive folder off the user-interface thread: the clock ticks on, the
// button says it is saving and takes no second click, and the list follows when the folder
// answers.
TEST_F(ListExportTest, AFolderThatDoesNotAnswerFreezesNothing) {
    frmZeit& w = open();
    w.show();
    const QString caption = w.cmd_Liste->text();
    std::mutex mutex;
    std::condition_variable answered;
    bool released = false;
    std::atomic<int> tests{0};
    w.setFolderTest([&](const QString& path) {
        ++tests;
        std::unique_lock lock(mutex);
        answered.wait(lock, [&] { return released; });
        return FolderExists(path);
    });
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

    {
        const std::lock_guard lock(mutex);
        released = true;
    }
    answered.notify_all();
    waitForArchive(w);
    EXPECT_EQ(tests.load(), 1);
    EXPECT_EQ(fileBytes(listFile()), ExampleList);
    const auto shown = takeMessages();
    ASSERT_EQ(shown.size(), 1U);
    EXPECT_EQ(shown[0].text, "Datei " + listFile() + " wurde gespeichert");
    EXPECT_TRUE(w.cmd_Liste->isEnabled());
    EXPECT_EQ(w.cmd_Liste->text(), caption);
}

} // namespace
} // namespace uhr::test
