// The window "Wochenübersicht": the user's lists of the year read from the archive folder, off
// the user-interface thread, shown by the overview's own library.
#include "tests/worktime/work_time_fixture.h"
#include "worktime/week_overview.h"

#include <QChart>
#include <QChartView>
#include <QValueAxis>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace uhr::test {
namespace {

// A list as the export writes it, with the hours column of Monday as given and the hours h for
// every other weekday.
QByteArray ListWithMonday(int week, const QByteArray& monday, double h) {
    const QByteArray kw = "KW " + QByteArray::number(week).rightJustified(2, '0');
    QByteArray bytes = kw + "\r\nTag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\t" + kw + "\r\n" +
                       QByteArray(58, '*') + "\r\n";
    for (const char* day : {"Mon", "Die", "Mit", "Don", "Fre"}) {
        const QByteArray hours = QByteArray(day) == "Mon" ? monday : " " + QByteArray::number(h);
        bytes += QByteArray(day) + "\t" + hours + "\tsiehe SAP\tx\r\n";
    }
    return bytes;
}

// A list as the export writes it, with hours h for every weekday.
QByteArray List(int week, double h) {
    return ListWithMonday(week, " " + QByteArray::number(h), h);
}

QString ListName(int week) {
    return QStringLiteral("KW%1_user1.xls").arg(week, 2, 10, QChar(u'0'));
}

QValueAxis* HoursAxisOf(QWidget* overview) {
    auto* view = overview->findChild<QChartView*>();
    if (view == nullptr || view->chart() == nullptr) {
        return nullptr;
    }
    const QList<QAbstractAxis*> axes = view->chart()->axes(Qt::Vertical);
    return axes.isEmpty() ? nullptr : qobject_cast<QValueAxis*>(axes.front());
}

class WeekOverviewTest : public ArchiveWeekTest {
protected:
    WeekOverviewTest() : ArchiveWeekTest("8") {}

    void write(const QString& name, const QByteArray& bytes, int year = 2026) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.flush()); // a later flush would write the time of now
        // The year of the list is the year it was last written: pinned, not this machine's.
        ASSERT_TRUE(file.setFileTime(QDateTime(QDate(year, 5, 1), QTime(12, 0)),
                                     QFileDevice::FileModificationTime));
    }
};

TEST_F(WeekOverviewTest, TheUsersListsOfTheYearWithTheirTargetAndSum) {
    for (int week = 1; week <= 20; ++week) {
        write(QStringLiteral("KW%1_user1.xls").arg(week, 2, 10, QChar(u'0')),
              List(week, week % 2 == 0 ? 9 : 7.5));
    }
    write("KW21_user1.xls", "keine Liste\r\n");
    write("KW22_user1.xls", List(22, 8), 2025); // last year's week 22
    write("KW23_anna.xls", List(23, 8));        // another user's
    write("KW24_user1.xls", List(25, 8));       // names another week than it holds
    frmZeit& w = open();
    w.setWeekOverviewFolders({QStringLiteral(UHR_TEST_PLUGIN_DIR)});
    w.show();
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    waitForArchive(w);
    ASSERT_NE(w.weekOverview(), nullptr);
    EXPECT_TRUE(w.weekOverview()->isVisible());
    EXPECT_EQ(w.weekOverview()->windowTitle(), "Wochenübersicht");
    EXPECT_TRUE(world.openedUrls.empty()) << "a right press opened the folder";

    auto* table = w.weekOverview()->findChild<QTableWidget*>();
    ASSERT_NE(table, nullptr);
    ASSERT_EQ(table->rowCount(), 22);
    auto text = [table](int row, int column) {
        return table->item(row, column) != nullptr ? table->item(row, column)->text() : QString();
    };
    // Week 1: 37,5 hours against 40; week 2: 45, so the sum of the differences is 2,5.
    EXPECT_EQ(text(0, 0), "KW 01");
    EXPECT_EQ(text(0, 1), "37,50");
    EXPECT_EQ(text(0, 2), "-2,50");
    EXPECT_EQ(text(1, 3), "2,50");
    EXPECT_EQ(text(19, 0), "KW 20");
    EXPECT_EQ(text(19, 3), "25,00");
    EXPECT_EQ(text(20, 0), "KW21_user1.xls");
    EXPECT_EQ(text(20, 1), "nicht lesbar");
    EXPECT_EQ(text(21, 0), "KW24_user1.xls");

    // A second right press shows the folder as it is now in the same window.
    write("KW25_user1.xls", List(25, 8));
    QWidget* first = w.weekOverview();
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    waitForArchive(w);
    EXPECT_EQ(w.weekOverview(), first);
    EXPECT_EQ(table->rowCount(), 23);
    closeWindow();
}

// Hours no day holds, as the export writes what was typed: those lists are "nicht lesbar", and
// the window opens with an axis of a few ticks sized by the lists that were read.
TEST_F(WeekOverviewTest, HoursNoDayHoldsMakeTheListUnreadable) {
    write(ListName(1), List(1, 8));
    const QByteArray absurd[] = {" 1000006", " 9999999", "-99999", " 12345678901234567",
                                 " 1" + QByteArray(400, '0')};
    for (int i = 0; i < 5; ++i) {
        write(ListName(2 + i), ListWithMonday(2 + i, absurd[i], 8));
    }
    frmZeit& w = open();
    w.setWeekOverviewFolders({QStringLiteral(UHR_TEST_PLUGIN_DIR)});
    w.show();
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    waitForArchive(w);
    ASSERT_NE(w.weekOverview(), nullptr);
    auto* table = w.weekOverview()->findChild<QTableWidget*>();
    ASSERT_EQ(table->rowCount(), 6);
    EXPECT_EQ(table->item(0, 0)->text(), "KW 01");
    for (int row = 1; row < 6; ++row) {
        SCOPED_TRACE(row);
        EXPECT_EQ(table->item(row, 0)->text(), ListName(row + 1));
        EXPECT_EQ(table->item(row, 1)->text(), "nicht lesbar");
    }
    QValueAxis* hours = HoursAxisOf(w.weekOverview());
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->tickCount(), HoursAxisTicks);
    EXPECT_DOUBLE_EQ(hours->min(), 0);
    EXPECT_DOUBLE_EQ(hours->max(), 50); // 40 hours, and the target of 40
    closeWindow();
}

// The chart itself holds against values no reader let through: its axis stays a few ticks over a
// bounded range, so nothing it draws grows with them.
TEST_F(WeekOverviewTest, TheChartBoundsWhatItIsGiven) {
    WeekOverviewFactory* library = WeekOverviewLibrary({QStringLiteral(UHR_TEST_PLUGIN_DIR)});
    ASSERT_NE(library, nullptr);
    constexpr double Inf = std::numeric_limits<double>::infinity();
    WeekOverviewData data;
    data.dailyTarget = 1e11;
    data.weeks.push_back({1, {1e11, 8, 8, 8, 8}});
    data.weeks.push_back({2, {Inf, -Inf, std::nan(""), -1e17, 8}});
    std::unique_ptr<QWidget> overview(library->createWindow(data));
    ASSERT_NE(overview, nullptr);
    QValueAxis* hours = HoursAxisOf(overview.get());
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->tickCount(), HoursAxisTicks);
    EXPECT_TRUE(std::isfinite(hours->min()) && std::isfinite(hours->max()));
    EXPECT_GE(hours->min(), -2e6);
    EXPECT_LE(hours->max(), 2e6);
}

// A folder test that waits until released: it holds the archive folder's worker, as a share that
// does not answer would.
class HeldWorker {
public:
    bool test(const QString& path) {
        std::unique_lock lock(mutex_);
        ++waiting_;
        released_.wait(lock, [this] { return open_ > 0; });
        --open_;
        return QFileInfo(path).isDir();
    }
    void releaseOne() {
        {
            const std::lock_guard lock(mutex_);
            ++open_;
        }
        released_.notify_all();
    }
    int waiting() {
        const std::lock_guard lock(mutex_);
        return waiting_;
    }

private:
    std::mutex mutex_;
    std::condition_variable released_;
    int waiting_ = 0;
    int open_ = 0;
};

// While more than a handful of lists are read, the help line says so; the text it showed before
// comes back afterwards unless something else wrote the line meanwhile.
TEST_F(WeekOverviewTest, AProgressTextWhileManyListsAreRead) {
    for (int week = 1; week <= 8; ++week) {
        write(QStringLiteral("KW%1_user1.xls").arg(week, 2, 10, QChar(u'0')), List(week, 8));
    }
    frmZeit& w = open();
    w.setWeekOverviewFolders({QStringLiteral(UHR_TEST_PLUGIN_DIR)});
    w.show();
    auto held = std::make_shared<HeldWorker>();
    w.setFolderTest([held](const QString& path) { return held->test(path); });

    // Path tests that wait until released keep the worker busy before, between and after the
    // two steps of the overview (the names, then the lists).
    w.Pfad->setText(folder + "x");
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->waiting() == 1; }, 10000));
    w.Pfad->setText(folder);                      // waits behind the first
    QTest::mouseClick(w.Ordner, Qt::RightButton); // the names' look behind that
    held->releaseOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->waiting() == 2; }, 10000));
    w.Pfad->setText(folder + "/"); // behind the names' look, before the reading
    held->releaseOne();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.Erklaer->text() == "Die Wochenlisten werden gelesen (8) …"; }, 10000));
    EXPECT_EQ(w.weekOverview(), nullptr);
    held->releaseOne();
    waitForArchive(w);
    ASSERT_NE(w.weekOverview(), nullptr);
    EXPECT_EQ(w.weekOverview()->findChild<QTableWidget*>()->rowCount(), 8);
    // The last path test's verdict came meanwhile and stays.
    EXPECT_EQ(w.Erklaer->text(), "bitte nur ein Backslash !");
    closeWindow();
}

// A year's lists are shown within a few seconds of the folder answering: the reading waits for
// nothing but the folder.
TEST_F(WeekOverviewTest, AYearOfListsIsShownSoonAfterTheFolderAnswers) {
    for (int week = 1; week <= 53; ++week) {
        write(ListName(week), List(week, 7));
    }
    frmZeit& w = open();
    w.setWeekOverviewFolders({QStringLiteral(UHR_TEST_PLUGIN_DIR)});
    w.show();
    auto held = std::make_shared<HeldWorker>();
    w.setFolderTest([held](const QString& path) { return held->test(path); });
    w.Pfad->setText(folder + "/"); // the folder does not answer: its test holds the worker
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->waiting() == 1; }, 10000));
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    EXPECT_EQ(w.weekOverview(), nullptr);
    held->releaseOne();
    // Generous: reading 53 small files takes milliseconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return w.weekOverview() != nullptr; }, 5000))
        << "the overview did not open within 5 s of the folder answering";
    EXPECT_EQ(w.weekOverview()->findChild<QTableWidget*>()->rowCount(), 53);
    closeWindow();
}

} // namespace
} // namespace uhr::test
