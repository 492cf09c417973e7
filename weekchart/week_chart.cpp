#include "weekchart/week_chart.h"

#include <QBarCategoryAxis>
#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLineSeries>
#include <QStackedBarSeries>
#include <QTableWidget>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace uhr {

namespace {

QString Hours(double hours) {
    return QLocale(QLocale::German).toString(hours, 'f', 2);
}

// What the chart draws of a value: one that is not finite has no height.
double Drawn(double hours) {
    return std::isfinite(hours) ? hours : 0.0;
}

QChart* MakeChart(const WeekOverviewData& data) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Stunden je Woche"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    const std::array<QString, 5> days{QStringLiteral("Mo"), QStringLiteral("Di"),
                                      QStringLiteral("Mi"), QStringLiteral("Do"),
                                      QStringLiteral("Fr")};
    auto* bars = new QStackedBarSeries;
    QStringList categories;
    for (const WeekListHours& week : data.weeks) {
        categories << QString::number(week.week); // "KW" stands once, as the axis's title
    }
    for (std::size_t day = 0; day < days.size(); ++day) {
        auto* set = new QBarSet(days[day]);
        for (const WeekListHours& week : data.weeks) {
            *set << Drawn(week.hours[day]);
        }
        bars->append(set);
    }
    // Positive days stack up from zero, negative ones down from it.
    const double goal = Drawn(data.dailyTarget * 5);
    double highest = goal;
    double lowest = 0;
    for (const WeekListHours& week : data.weeks) {
        double up = 0;
        double down = 0;
        for (const double h : week.hours) {
            (h > 0 ? up : down) += Drawn(h);
        }
        highest = std::max(highest, up);
        lowest = std::min(lowest, down);
    }
    chart->addSeries(bars);
    auto* weeks = new QBarCategoryAxis;
    weeks->append(categories);
    weeks->setTitleText(QStringLiteral("Kalenderwoche"));
    // Small enough that two digits fit a bar of a year's weeks.
    QFont small = weeks->labelsFont();
    small.setPixelSize(9);
    weeks->setLabelsFont(small);
    chart->addAxis(weeks, Qt::AlignBottom);
    bars->attachAxis(weeks);
    // A fixed number of ticks whatever the values: their number never grows with the hours.
    const HoursAxis scale = HoursAxisFor(lowest, highest);
    auto* hours = new QValueAxis;
    hours->setRange(scale.lowest, scale.highest);
    hours->setTickCount(HoursAxisTicks);
    hours->setLabelFormat(QStringLiteral("%.0f h"));
    chart->addAxis(hours, Qt::AlignLeft);
    bars->attachAxis(hours);

    // The week's target across the bars.
    auto* target = new QLineSeries;
    target->setName(QStringLiteral("Soll"));
    target->append(-0.5, goal);
    target->append(static_cast<double>(data.weeks.size()) - 0.5, goal);
    chart->addSeries(target);
    auto* along = new QValueAxis;
    along->setRange(-0.5, std::max(0.5, static_cast<double>(data.weeks.size()) - 0.5));
    along->setVisible(false);
    chart->addAxis(along, Qt::AlignTop);
    target->attachAxis(along);
    target->attachAxis(hours);
    return chart;
}

void FillTable(QTableWidget* table, const WeekOverviewData& data) {
    table->clearContents();
    table->setRowCount(
        static_cast<int>(data.weeks.size() + static_cast<std::size_t>(data.unreadable.size())));
    const double goal = data.dailyTarget * 5;
    double running = 0;
    int row = 0;
    auto cell = [table](int r, int c, const QString& text) {
        auto* item = new QTableWidgetItem(text);
        item->setTextAlignment(c == 0 ? Qt::AlignLeft | Qt::AlignVCenter
                                      : Qt::AlignRight | Qt::AlignVCenter);
        table->setItem(r, c, item);
    };
    for (const WeekListHours& week : data.weeks) {
        double sum = 0;
        for (const double h : week.hours) {
            sum += h;
        }
        running += sum - goal;
        cell(row, 0, QStringLiteral("KW %1").arg(week.week, 2, 10, QChar(u'0')));
        cell(row, 1, Hours(sum));
        cell(row, 2, Hours(sum - goal));
        cell(row, 3, Hours(running));
        ++row;
    }
    for (const QString& name : data.unreadable) {
        cell(row, 0, name);
        cell(row, 1, QStringLiteral("nicht lesbar"));
        ++row;
    }
}

} // namespace

QWidget* WeekChartPlugin::createWindow(const WeekOverviewData& data) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("Wochenuebersicht"));
    window->setWindowTitle(QStringLiteral("Wochenübersicht"));
    auto* layout = new QHBoxLayout(window);
    auto* view = new QChartView(window);
    view->setObjectName(QStringLiteral("chart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 380);
    view->setAccessibleName(QStringLiteral("Stunden je Woche"));
    layout->addWidget(view, 1);
    auto* table = new QTableWidget(0, 4, window);
    table->setObjectName(QStringLiteral("table"));
    table->setAccessibleName(QStringLiteral("Wochen, Stunden, Differenz zum Soll und Summe"));
    table->setHorizontalHeaderLabels({QStringLiteral("Woche"), QStringLiteral("Stunden"),
                                      QStringLiteral("Differenz"), QStringLiteral("Summe")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setFixedWidth(340);
    layout->addWidget(table);
    update(window, data);
    window->resize(1100, 480);
    return window;
}

void WeekChartPlugin::update(QWidget* window, const WeekOverviewData& data) {
    auto* view = window->findChild<QChartView*>(QStringLiteral("chart"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("table"));
    if (view == nullptr || table == nullptr) {
        return;
    }
    QChart* old = view->chart();
    view->setChart(MakeChart(data));
    delete old;
    FillTable(table, data);
}

} // namespace uhr
