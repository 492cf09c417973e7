// The window "Wochenübersicht": the user's lists of the year read from the archive folder, off
// the user-interface thread, shown by the overview's own library.
#include "tests/worktime/work_time_fixture.h"
#include "worktime/week_overview.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFontMetrics>
#include <QHeaderView>
#include <QLabel>
#include <QStackedBarSeries>
#include <QValueAxis>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <array>
#include <functional>
#include <cmath>
#include <cstdlib>
#include <condition_variable>
#include <limits>
#include <memory>
#include <mutex>

namespace uhr::test {
namespace {

// A list as the export writes it, with the hours columns as given, Monday to Friday.
QByteArray ListWithHours(int week, const std::array<QByteArray, 5>& hours) {
    const QByteArray kw = "KW " + QByteArray::number(week).rightJustified(2, '0');
    QByteArray bytes = kw + "\r\nTag\t[h]\tKostentr\xe4ger\tT\xe4tigkeit\t" + kw + "\r\n" +
                       QByteArray(58, '*') + "\r\n";
    const std::array<const char*, 5> days{"Mon", "Die", "Mit", "Don", "Fre"};
    for (std::size_t i = 0; i < days.size(); ++i) {
        bytes += QByteArray(days[i]) + "\t" + hours[i] + "\tsiehe SAP\tx\r\n";
    }
    return bytes;
}

// The hours column the export writes for h.
QByteArray Column(double h) {
    return (h < 0 ? "" : " ") + QByteArray::number(h);
}

// A list with the hours column of Monday as given and the hours h for every other weekday.
QByteArray ListWithMonday(int week, const QByteArray& monday, double h) {
    return ListWithHours(week, {monday, Column(h), Column(h), Column(h), Column(h)});
}

// A list as the export writes it, with hours h for every weekday.
QByteArray List(int week, double h) {
    return ListWithMonday(week, Column(h), h);
}

QString ListName(int week) {
    return QStringLiteral("KW%1_user1.xls").arg(week, 2, 10, QChar(u'0'));
}

QValueAxis* AxisOf(QWidget* overview, const QString& name) {
    auto* view = overview->findChild<QChartView*>();
    if (view == nullptr || view->chart() == nullptr) {
        return nullptr;
    }
    for (QAbstractAxis* axis : view->chart()->axes()) {
        if (axis->objectName() == name) {
            return qobject_cast<QValueAxis*>(axis);
        }
    }
    return nullptr;
}

QString Cell(QTableWidget* table, int row, int column) {
    return table->item(row, column) != nullptr ? table->item(row, column)->text() : QString();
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

    // A list written on the Friday of the week its name says, in the given week-numbering year.
    void write(const QString& name, const QByteArray& bytes, int year = 2026) {
        const QDate fourth(year, 1, 4); // in week 1
        const QDate monday = fourth.addDays(1 - fourth.dayOfWeek());
        writeOn(name, bytes, monday.addDays(7 * (name.mid(2, 2).toInt() - 1) + 4));
    }

    void writeOn(const QString& name, const QByteArray& bytes, QDate written) {
        QFile file(folder + name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
        ASSERT_TRUE(file.flush()); // a later flush would write the time of now
        // The year of the list comes from the day it was last written: pinned, not this
        // machine's.
        ASSERT_TRUE(
            file.setFileTime(QDateTime(written, QTime(12, 0)), QFileDevice::FileModificationTime));
    }

    // The overview as a right press on the folder picture opens it.
    QWidget* openOverview(frmZeit& w) {
        QTest::mouseClick(w.Ordner, Qt::RightButton);
        waitForArchive(w);
        return w.weekOverview();
    }

    frmZeit& openSheet() {
        frmZeit& w = open();
        w.setWeekOverviewFolders({QStringLiteral(UHR_TEST_PLUGIN_DIR)});
        w.show();
        return w;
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
    frmZeit& w = openSheet();
    ASSERT_NE(openOverview(w), nullptr);
    EXPECT_TRUE(w.weekOverview()->isVisible());
    EXPECT_EQ(w.weekOverview()->windowTitle(), "Wochenübersicht 2026");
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
    frmZeit& w = openSheet();
    ASSERT_NE(openOverview(w), nullptr);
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
    EXPECT_DOUBLE_EQ(hours->max(), 60); // 40 hours, and the target of 40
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
    std::unique_ptr<QWidget> overview(library->createWindow(data, {}));
    ASSERT_NE(overview, nullptr);
    QValueAxis* hours = HoursAxisOf(overview.get());
    ASSERT_NE(hours, nullptr);
    EXPECT_EQ(hours->tickCount(), HoursAxisTicks);
    EXPECT_TRUE(std::isfinite(hours->min()) && std::isfinite(hours->max()));
    EXPECT_GE(hours->min(), -2e6);
    EXPECT_LE(hours->max(), 2e6);
}

// What the overview says beside its table and instead of an empty chart.
QString TargetLine(QWidget* overview) {
    auto* label = overview->findChild<QLabel*>(QStringLiteral("target"));
    return label != nullptr ? label->text() : QStringLiteral("(no target line)");
}

QString EmptyChartText(QWidget* overview) {
    auto* label = overview->findChild<QLabel*>(QStringLiteral("empty"));
    return label != nullptr && label->isVisible() ? label->text() : QString();
}

class WeekOverviewWindowTest : public WeekOverviewTest {};

// A year of weeks at the window's default size: one place per week of the year, a missing week
// an empty place, every fifth week numbered with room to spare, a negative day below zero.
TEST_F(WeekOverviewWindowTest, AYearOfWeeksAtTheDefaultSize) {
    for (int week = 1; week <= 53; ++week) {
        if (week < 12 || week > 20) { // weeks 12 to 20 are missing
            write(ListName(week), List(week, 7));
        }
    }
    write(ListName(7), ListWithHours(7, {" 8", " 8", "-1", " 8", " 4"})); // 27 hours
    frmZeit& w = openSheet();
    QWidget* overview = openOverview(w);
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(overview));
    EXPECT_EQ(overview->size(), QSize(1100, 480));

    QValueAxis* weeks = AxisOf(overview, QStringLiteral("weeks"));
    ASSERT_NE(weeks, nullptr);
    EXPECT_EQ(weeks->titleText(), "Kalenderwoche");
    // Week w's place is at w; the axis ends at week 53 of 2026.
    EXPECT_DOUBLE_EQ(weeks->min(), 0.5);
    EXPECT_DOUBLE_EQ(weeks->max(), 53.5);
    EXPECT_EQ(weeks->tickType(), QValueAxis::TicksDynamic);
    EXPECT_DOUBLE_EQ(weeks->tickAnchor(), 0);
    EXPECT_DOUBLE_EQ(weeks->tickInterval(), 5);

    auto* view = overview->findChild<QChartView*>();
    auto* bars = qobject_cast<QStackedBarSeries*>(view->chart()->series().front());
    ASSERT_NE(bars, nullptr);
    ASSERT_EQ(bars->count(), 5);
    QBarSet* monday = bars->barSets()[0];
    QBarSet* wednesday = bars->barSets()[2];
    ASSERT_EQ(monday->count(), 54);
    EXPECT_DOUBLE_EQ(monday->at(1), 7);
    EXPECT_DOUBLE_EQ(monday->at(7), 8);
    EXPECT_DOUBLE_EQ(wednesday->at(7), -1);
    EXPECT_DOUBLE_EQ(monday->at(12), 0); // a missing week: an empty place
    EXPECT_DOUBLE_EQ(monday->at(21), 7);
    EXPECT_DOUBLE_EQ(monday->at(53), 7);
    // The negative day's hour lies within the axis, below zero.
    EXPECT_LE(HoursAxisOf(overview)->min(), -1);

    // Readable: the room between two numbered weeks holds the widest number with a margin.
    const double room = view->chart()->plotArea().width() / 53 * 5;
    const int widest = QFontMetrics(weeks->labelsFont()).horizontalAdvance(QStringLiteral("50"));
    EXPECT_GE(room, 2 * widest) << "the week numbers crowd at the default size";

    auto* table = overview->findChild<QTableWidget*>();
    ASSERT_EQ(table->rowCount(), 44);
    EXPECT_EQ(Cell(table, 6, 0), "KW 07");
    EXPECT_EQ(Cell(table, 6, 1), "27,00");
    EXPECT_EQ(Cell(table, 11, 0), "KW 21");
    closeWindow();
}

// Difference and balance use the target in the field now, and the window says so; a field that
// holds no number gives neither.
TEST_F(WeekOverviewWindowTest, TheTargetOfTodayIsNamedAndUsed) {
    write(ListName(1), List(1, 7));
    write(ListName(2), List(2, 8));
    frmZeit& w = openSheet();
    QWidget* overview = openOverview(w);
    ASSERT_NE(overview, nullptr);
    auto* table = overview->findChild<QTableWidget*>();
    EXPECT_EQ(table->horizontalHeaderItem(2)->text(), "Differenz");
    EXPECT_EQ(table->horizontalHeaderItem(3)->text(), "Saldo");
    EXPECT_EQ(TargetLine(overview), "Soll: 40 h je Woche, aus der heutigen Arbeitszeit");
    EXPECT_EQ(Cell(table, 0, 2), "-5,00");
    EXPECT_EQ(Cell(table, 1, 3), "-5,00");

    const struct {
        const char* name;
        QString target;
        QString line;
        QString difference;
        QString balance;
    } rows[] = {
        {"a whole target", "7", "Soll: 35 h je Woche, aus der heutigen Arbeitszeit", "0,00",
         "5,00"},
        {"a half hour", "7,5", "Soll: 37,5 h je Woche, aus der heutigen Arbeitszeit", "-2,50",
         "0,00"},
        {"no number", "sieben", "Soll unbekannt", "", ""},
        {"empty", "", "Soll unbekannt", "", ""},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w.Arbeitszeit->setText(row.target);
        ASSERT_EQ(openOverview(w), overview);
        EXPECT_EQ(TargetLine(overview), row.line);
        EXPECT_EQ(Cell(table, 0, 1), "35,00");
        EXPECT_EQ(Cell(table, 0, 2), row.difference);
        EXPECT_EQ(Cell(table, 1, 3), row.balance);
    }
    closeWindow();
}

// A week of exactly the target whose hours do not add up exactly in binary: no "-0,00".
TEST_F(WeekOverviewWindowTest, AWeekOfTheTargetIsZeroWithoutSign) {
    preset(ZeitKey::Arbeitszeit, "7");
    write(ListName(1), ListWithHours(1, {" 6.1", " 6.1", " 7.1", " 7.9", " 7.8"}));
    frmZeit& w = openSheet();
    QWidget* overview = openOverview(w);
    ASSERT_NE(overview, nullptr);
    auto* table = overview->findChild<QTableWidget*>();
    EXPECT_EQ(Cell(table, 0, 1), "35,00");
    EXPECT_EQ(Cell(table, 0, 2), "0,00");
    EXPECT_EQ(Cell(table, 0, 3), "0,00");
    closeWindow();
}

// An empty chart says why, and shows no axis.
TEST_F(WeekOverviewWindowTest, AnEmptyOrMissingFolderIsNamed) {
    write("KW05_user1.xls", List(5, 8), 2024); // of two years ago only
    frmZeit& w = openSheet();
    QWidget* overview = openOverview(w);
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(EmptyChartText(overview),
              QStringLiteral("Keine Wochenlisten für 2026 im Ablageordner %1.").arg(folder));
    EXPECT_FALSE(overview->findChild<QChartView*>()->isVisible());
    EXPECT_EQ(overview->size(), QSize(1100, 480)) << "the text widened the window";

    const QString missing = folder + "fehlt/";
    w.Pfad->setText(missing);
    ASSERT_EQ(openOverview(w), overview);
    EXPECT_EQ(EmptyChartText(overview),
              QStringLiteral("Der Ablageordner %1 ist nicht erreichbar.").arg(missing));
    EXPECT_FALSE(overview->findChild<QChartView*>()->isVisible());
    EXPECT_EQ(overview->size(), QSize(1100, 480)) << "the text widened the window";

    // Lists again: the chart comes back and the text goes.
    w.Pfad->setText(folder);
    write(ListName(23), List(23, 8));
    ASSERT_EQ(openOverview(w), overview);
    EXPECT_EQ(EmptyChartText(overview), "");
    EXPECT_TRUE(overview->findChild<QChartView*>()->isVisible());
    closeWindow();
}

// Escape and Ctrl+W close the overview; the folder picture opens it from the keyboard too.
TEST_F(WeekOverviewWindowTest, TheKeysOfTheOverview) {
    write(ListName(1), List(1, 8));
    frmZeit& w = openSheet();
    EXPECT_TRUE(w.Ordner->accessibleDescription().contains("Rechtsklick"));
    EXPECT_TRUE(w.Ordner->accessibleDescription().contains("Wochenübersicht"));
    const struct {
        const char* name;
        Qt::Key opening;
        Qt::KeyboardModifiers openingModifiers;
        Qt::Key closing;
        Qt::KeyboardModifiers closingModifiers;
    } rows[] = {
        {"context-menu key, Escape", Qt::Key_Menu, Qt::NoModifier, Qt::Key_Escape, Qt::NoModifier},
        {"Shift+F10, Ctrl+W", Qt::Key_F10, Qt::ShiftModifier, Qt::Key_W, Qt::ControlModifier},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        w.Ordner->setFocus();
        QTest::keyClick(w.Ordner, row.opening, row.openingModifiers);
        waitForArchive(w);
        ASSERT_NE(w.weekOverview(), nullptr) << "the key did not open the overview";
        EXPECT_TRUE(world.openedUrls.empty()) << "the key opened the folder";
        QWidget* overview = w.weekOverview();
        ASSERT_TRUE(QTest::qWaitForWindowActive(overview));
        QTest::keyClick(overview->findChild<QTableWidget*>(), row.closing, row.closingModifiers);
        ASSERT_TRUE(QTest::qWaitFor([&] { return w.weekOverview() == nullptr; }, 5000))
            << "the key did not close the overview";
    }
    closeWindow();
}

// A list counts for the week-numbering year its week lies in nearest to the day it was written,
// so New Year and a copy that changes the file's time move no week.
TEST_F(WeekOverviewWindowTest, TheYearOfAListAcrossNewYear) {
    writeOn(ListName(52), List(52, 8), QDate(2027, 1, 3));  // touched after New Year: 2026
    writeOn(ListName(53), List(53, 8), QDate(2027, 1, 1));  // 2026's week 53
    writeOn(ListName(1), List(1, 8), QDate(2026, 12, 30));  // written ahead: 2027
    writeOn(ListName(2), List(2, 8), QDate(2026, 1, 9));    // in its week of 2026
    writeOn(ListName(30), List(30, 8), QDate(2026, 12, 1)); // a restore months later: 2026
    const struct {
        const char* name;
        QDate today;
        QStringList weeks;
        double lastWeek;
    } rows[] = {
        {"1 January 2027, still 2026's week 53",
         QDate(2027, 1, 1),
         {"KW 02", "KW 30", "KW 52", "KW 53"},
         53.5},
        {"4 January 2027, week 1 of 2027", QDate(2027, 1, 4), {"KW 01"}, 52.5},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        setToday(row.today);
        frmZeit& w = openSheet();
        QWidget* overview = openOverview(w);
        ASSERT_NE(overview, nullptr);
        auto* table = overview->findChild<QTableWidget*>();
        QStringList shown;
        for (int r = 0; r < table->rowCount(); ++r) {
            shown << Cell(table, r, 0);
        }
        EXPECT_EQ(shown, row.weeks);
        EXPECT_DOUBLE_EQ(AxisOf(overview, QStringLiteral("weeks"))->max(), row.lastWeek);
        closeWindow();
    }
}

QStringList WeeksShown(QWidget* overview) {
    auto* table = overview->findChild<QTableWidget*>();
    QStringList shown;
    for (int r = 0; r < table->rowCount(); ++r) {
        shown << Cell(table, r, 0);
    }
    return shown;
}

QString AccessibleNameOf(QWidget* overview, const char* button) {
    auto* control = overview->findChild<QWidget*>(QString::fromLatin1(button));
    return control != nullptr ? control->accessibleName() : QStringLiteral("(no button)");
}

// The title names the year shown; PageUp shows the year before, PageDown the year after, and the
// two buttons, named with the years they show, do the same. A year asked for is shown also when
// it has no list.
TEST_F(WeekOverviewWindowTest, TheYearInTheTitleAndTheYearsBeforeAndAfter) {
    write(ListName(1), List(1, 8));
    write(ListName(5), List(5, 8), 2025);
    write(ListName(6), List(6, 9), 2025);
    frmZeit& w = openSheet();
    QWidget* overview = openOverview(w);
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(overview));
    const struct {
        const char* name;
        std::function<void()> act;
        QString year;
        QStringList weeks;
    } rows[] = {
        {"opened", [] {}, "2026", {"KW 01"}},
        {"PageUp",
         [&] { QTest::keyClick(overview->findChild<QTableWidget*>(), Qt::Key_PageUp); },
         "2025",
         {"KW 05", "KW 06"}},
        {"PageDown",
         [&] { QTest::keyClick(overview->findChild<QTableWidget*>(), Qt::Key_PageDown); },
         "2026",
         {"KW 01"}},
        {"the button after",
         [&] { QTest::mouseClick(overview->findChild<QWidget*>("yearAfter"), Qt::LeftButton); },
         "2027",
         {}},
        {"the button before",
         [&] { QTest::mouseClick(overview->findChild<QWidget*>("yearBefore"), Qt::LeftButton); },
         "2026",
         {"KW 01"}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        row.act();
        waitForArchive(w);
        ASSERT_EQ(w.weekOverview(), overview);
        EXPECT_EQ(overview->windowTitle(), "Wochenübersicht " + row.year);
        EXPECT_EQ(WeeksShown(overview), row.weeks);
        const int year = row.year.toInt();
        EXPECT_EQ(AccessibleNameOf(overview, "yearBefore"),
                  QStringLiteral("Vorjahr %1").arg(year - 1));
        EXPECT_EQ(AccessibleNameOf(overview, "yearAfter"),
                  QStringLiteral("Folgejahr %1").arg(year + 1));
        if (row.weeks.isEmpty()) {
            EXPECT_EQ(EmptyChartText(overview),
                      QStringLiteral("Keine Wochenlisten für %1 im Ablageordner %2.")
                          .arg(row.year, folder));
        }
    }
    closeWindow();
}

// In the first days of a year without a list yet, the overview opens on the year before when
// that has lists, with its balance; once the new year has a list, or when neither has, on the
// new year.
TEST_F(WeekOverviewWindowTest, EarlyInJanuaryTheYearBeforeWithItsBalance) {
    const struct {
        const char* name;
        bool newYearsList;
        bool oldYearsLists;
        QString year;
        QStringList weeks;
    } rows[] = {
        {"only last year's lists", false, true, "2026", {"KW 51", "KW 52", "KW 53"}},
        {"a list of the new year", true, true, "2027", {"KW 01"}},
        {"no list at all", false, false, "2027", {}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        for (const QString& name : QDir(folder).entryList(QDir::Files)) {
            QFile::remove(folder + name);
        }
        if (row.oldYearsLists) {
            for (int week = 51; week <= 53; ++week) {
                write(ListName(week), List(week, 9), 2026);
            }
        }
        if (row.newYearsList) {
            writeOn(ListName(1), List(1, 8), QDate(2027, 1, 4));
        }
        setToday(QDate(2027, 1, 4));
        frmZeit& w = openSheet();
        QWidget* overview = openOverview(w);
        ASSERT_NE(overview, nullptr);
        EXPECT_EQ(overview->windowTitle(), "Wochenübersicht " + row.year);
        EXPECT_EQ(WeeksShown(overview), row.weeks);
        if (row.year == "2026") {
            // Three weeks of 45 hours against 40: the balance of the year.
            EXPECT_EQ(Cell(overview->findChild<QTableWidget*>(), 2, 3), "15,00");
        }
        closeWindow();
    }
}

// The program finds the overview's library beside itself under whatever prefix it was installed
// to, in the library folder of the platform's multiarch layout or in the plain one, before the
// folder the build was configured for.
TEST(WeekOverviewFolders, BesideTheProgramFirst) {
    const QStringList folders = WeekOverviewFolders(QStringLiteral("/opt/uhr/bin"));
    QStringList expected;
    if (!QStringLiteral(UHR_TEST_MULTIARCH).isEmpty()) {
        expected << QStringLiteral("/opt/uhr/lib/" UHR_TEST_MULTIARCH "/uhr/plugins");
    }
    expected << QStringLiteral("/opt/uhr/lib/uhr/plugins") << QStringLiteral("/opt/uhr/plugins");
    ASSERT_GT(folders.size(), expected.size());
    EXPECT_EQ(folders.mid(0, expected.size()), expected);
    EXPECT_EQ(folders.back(), QStringLiteral(UHR_TEST_INSTALL_PLUGIN_DIR));
}

TEST(WeekOverviewFolders, TheLibraryIsLoadedFromAnotherPrefix) {
    const struct {
        const char* name;
        QString libraryFolder; // under the prefix
    } rows[] = {
        {"plain", QStringLiteral("lib/uhr/plugins")},
        {"multiarch", QStringLiteral("lib/" UHR_TEST_MULTIARCH "/uhr/plugins")},
    };
    // One library per process: the first row that finds it is the one that counts, so each row
    // runs in a child of its own, started afresh (a fork of a process with threads may hang).
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        if (QStringLiteral(UHR_TEST_MULTIARCH).isEmpty() && row.libraryFolder.contains("//")) {
            continue;
        }
        QTemporaryDir prefix;
        ASSERT_TRUE(prefix.isValid());
        const QString folder = prefix.filePath(row.libraryFolder);
        ASSERT_TRUE(QDir().mkpath(folder));
        ASSERT_TRUE(QDir().mkpath(prefix.filePath("bin")));
        const QString built = QStringLiteral(UHR_TEST_PLUGIN_DIR "/uhr_week_chart.so");
        ASSERT_TRUE(QFile::copy(built, folder + "/uhr_week_chart.so"));
        EXPECT_EXIT(
            {
                const bool found =
                    WeekOverviewLibrary(WeekOverviewFolders(prefix.filePath("bin"))) != nullptr &&
                    WeekOverviewLibraryFile() == folder + "/uhr_week_chart.so";
                std::exit(found ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "")
            << "the library under the prefix was not loaded";
    }
}

// A folder test that waits until released, one test at a time: it holds the archive folder's
// thread, as a share that does not answer would.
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
    frmZeit& w = openSheet();
    auto held = std::make_shared<HeldWorker>();
    w.setFolderTest([held](const QString& path) { return held->test(path); });

    // The names' look waits for the folder; a path test of the same folder queues behind it and
    // holds the folder's thread between the two steps of the overview (the names, the lists).
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->waiting() == 1; }, 10000));
    w.Pfad->setText(folder + "/");
    held->releaseOne();
    ASSERT_TRUE(QTest::qWaitFor([&] { return held->waiting() == 2; }, 10000));
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return w.Erklaer->text() == "Die Wochenlisten werden gelesen (8) …"; }, 10000));
    ASSERT_NE(w.weekOverview(), nullptr);
    EXPECT_EQ(w.weekOverview()->findChild<QTableWidget*>()->rowCount(), 0);
    held->releaseOne();
    waitForArchive(w);
    EXPECT_EQ(w.weekOverview()->findChild<QTableWidget*>()->rowCount(), 8);
    // The path test's verdict came meanwhile and stays.
    EXPECT_EQ(w.Erklaer->text(), "bitte nur ein „/“ !");
    closeWindow();
}

// On a share that hangs the window opens at the press and says that the folder is read; after
// 5 s without an answer it says that the folder does not answer, and it fills in when the folder
// answers while it is open. A year's lists are shown within a few seconds of the answer.
TEST_F(WeekOverviewWindowTest, OnAHungShareTheWindowOpensAtOnceAndFillsInLater) {
    for (int week = 1; week <= 53; ++week) {
        write(ListName(week), List(week, 7));
    }
    frmZeit& w = openSheet();
    auto hung = std::make_shared<HungFolders>(QStringList{folder});
    HungFolders::hold(w, hung);
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    QWidget* overview = w.weekOverview();
    ASSERT_NE(overview, nullptr) << "no window at the press";
    EXPECT_TRUE(overview->isVisible());
    EXPECT_EQ(overview->windowTitle(), "Wochenübersicht 2026");
    const QString reading = "Der Ablageordner " + folder + " wird gelesen …";
    const QString silent = "Der Ablageordner " + folder + " antwortet nicht.";
    EXPECT_EQ(EmptyChartText(overview), reading);
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung->waiting() == 1; }, 5000));
    QTest::qWait(1000); // well within the 5 s
    EXPECT_EQ(EmptyChartText(overview), reading);
    EXPECT_TRUE(QTest::qWaitFor([&] { return EmptyChartText(overview) == silent; }, 10000))
        << "still: " << EmptyChartText(overview).toStdString();
    EXPECT_EQ(overview->findChild<QTableWidget*>()->rowCount(), 0);

    hung->answer();
    ASSERT_TRUE(QTest::qWaitFor(
        [&] { return overview->findChild<QTableWidget*>()->rowCount() == 53; }, 5000))
        << "the overview did not fill in within 5 s of the folder answering";
    EXPECT_EQ(EmptyChartText(overview), "");
    EXPECT_TRUE(overview->findChild<QChartView*>()->isVisible());
    QTest::qWait(100);
    EXPECT_EQ(EmptyChartText(overview), "") << "the silence came after the answer";
    closeWindow();
}

// Four shares that hang hold every thread: the overview of a fifth folder gets none, and when
// none frees within 2 s the window says at once that the folder does not answer.
TEST_F(WeekOverviewWindowTest, BeyondFourHungSharesTheOverviewSaysTheFolderDoesNotAnswer) {
    write(ListName(1), List(1, 8));
    const QStringList shares{"//a/share/", "//b/share/", "//c/share/", "//d/share/"};
    frmZeit& w = openSheet();
    auto hung = std::make_shared<HungFolders>(shares);
    HungFolders::hold(w, hung);
    for (int i = 0; i < 4; ++i) {
        w.Pfad->setText(shares[i]);
        ASSERT_TRUE(QTest::qWaitFor([&] { return hung->waiting() == i + 1; }, 5000));
    }
    w.Pfad->setText(folder);
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    QWidget* overview = w.weekOverview();
    ASSERT_NE(overview, nullptr);
    EXPECT_EQ(EmptyChartText(overview), "Der Ablageordner " + folder + " wird gelesen …");
    // Given up after 2 s without a thread: said then, not only when the 5 s are over.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !w.archiveWorkPending(); }, 10000));
    EXPECT_EQ(EmptyChartText(overview), "Der Ablageordner " + folder + " antwortet nicht.");
    hung->answer();
    waitForPathTest();
    closeWindow();
}

// Escape closes the overview while the share hangs, without waiting for it; the answer that
// comes later opens nothing.
TEST_F(WeekOverviewWindowTest, EscapeClosesTheOverviewWhileTheShareHangs) {
    write(ListName(1), List(1, 8));
    frmZeit& w = openSheet();
    auto hung = std::make_shared<HungFolders>(QStringList{folder});
    HungFolders::hold(w, hung);
    QTest::mouseClick(w.Ordner, Qt::RightButton);
    QWidget* overview = w.weekOverview();
    ASSERT_NE(overview, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowActive(overview));
    ASSERT_TRUE(QTest::qWaitFor([&] { return hung->waiting() == 1; }, 5000));
    QTest::keyClick(overview->findChild<QTableWidget*>(), Qt::Key_Escape);
    EXPECT_TRUE(QTest::qWaitFor([&] { return w.weekOverview() == nullptr; }, 1000))
        << "Escape waited for the share";
    hung->answer();
    waitForArchive(w);
    QTest::qWait(50);
    EXPECT_EQ(w.weekOverview(), nullptr) << "the late answer opened the window again";
    closeWindow();
}

// A Pfad without its final "/": the export writes into the folder above with the text's last
// part before the name, and the overview reads the list just saved there, not the folder the
// text names.
TEST_F(WeekOverviewWindowTest, WithoutTheFinalSeparatorTheOverviewReadsWhereTheExportWrites) {
    const QString arch = folder + "arch";
    ASSERT_TRUE(QDir().mkpath(arch));
    writeOn("arch/" + ListName(22), List(22, 8),
            QDate(2026, 5, 29)); // inside: not the list's place
    preset(ZeitKey::Pfad, arch);
    frmZeit& w = openSheet();
    exportList(w);
    const QString saved = folder + "arch" + ListName(23);
    ASSERT_TRUE(QFile::exists(saved)) << "the export wrote elsewhere";
    // Written on the pinned day, not this machine's.
    QFile file(saved);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(QDateTime(QDate(2026, 6, 3), QTime(12, 0)),
                                 QFileDevice::FileModificationTime));
    file.close();
    static_cast<void>(takeMessages());

    QWidget* overview = openOverview(w);
    ASSERT_NE(overview, nullptr);
    auto* table = overview->findChild<QTableWidget*>();
    ASSERT_EQ(table->rowCount(), 1);
    EXPECT_EQ(Cell(table, 0, 0), "KW 23");
    closeWindow();
}

} // namespace
} // namespace uhr::test
