#include "weekchart/week_chart.h"

#include <QBarSet>
#include <QChart>
#include <QChartView>
#include <QFont>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeySequence>
#include <QLabel>
#include <QLineSeries>
#include <QShortcut>
#include <QStackedBarSeries>
#include <QStackedWidget>
#include <QTableWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <QValueAxis>
#include <QWidget>

#include <algorithm>
#include <array>
#include <cmath>

namespace uhr {

namespace {

// Every fifth week carries its number under the bars: two digits stay readable for a year.
constexpr double LabelledEvery = 5;

// Two decimals; a value that rounds to zero is "0,00", never "-0,00".
QString Hours(double hours) {
    double rounded = std::round(hours * 100) / 100;
    if (rounded == 0) {
        rounded = 0; // also turns -0 into 0
    }
    return QLocale(QLocale::German).toString(rounded, 'f', 2);
}

// At most two decimals and none that are zero: "35", "37,5".
QString TargetHours(double hours) {
    QString text = Hours(hours);
    while (text.endsWith(u'0')) {
        text.chop(1);
    }
    if (text.endsWith(u',')) {
        text.chop(1);
    }
    return text;
}

// What the chart draws of a value: one that is not finite has no height.
double Drawn(double hours) {
    return std::isfinite(hours) ? hours : 0.0;
}

// The week's target where the chart may show it: one a week can hold.
std::optional<double> DrawnGoal(const WeekOverviewData& data) {
    if (!data.dailyTarget) {
        return std::nullopt;
    }
    const double goal = *data.dailyTarget * 5;
    if (!(std::abs(goal) <= 5 * MostHoursOfADay)) {
        return std::nullopt;
    }
    return goal;
}

QChart* MakeChart(const WeekOverviewData& data) {
    auto* chart = new QChart;
    chart->setTitle(QStringLiteral("Stunden je Woche"));
    chart->legend()->setAlignment(Qt::AlignBottom);
    const std::array<QString, 5> days{QStringLiteral("Mo"), QStringLiteral("Di"),
                                      QStringLiteral("Mi"), QStringLiteral("Do"),
                                      QStringLiteral("Fr")};
    const int weeks = std::clamp(data.weeksInYear, 1, 53);
    // One place per week of the year, at the week's number: a missing or future week stays
    // empty. Place 0 lies outside the axis.
    std::vector<std::array<double, 5>> hours(static_cast<std::size_t>(weeks) + 1);
    for (const WeekListHours& week : data.weeks) {
        if (week.week >= 1 && week.week <= weeks) {
            for (std::size_t day = 0; day < days.size(); ++day) {
                hours[static_cast<std::size_t>(week.week)][day] = Drawn(week.hours[day]);
            }
        }
    }
    auto* bars = new QStackedBarSeries;
    for (std::size_t day = 0; day < days.size(); ++day) {
        auto* set = new QBarSet(days[day]);
        for (const std::array<double, 5>& week : hours) {
            *set << week[day];
        }
        bars->append(set);
    }
    // Positive days stack up from zero, negative ones down from it.
    const std::optional<double> goal = DrawnGoal(data);
    double highest = goal.value_or(0);
    double lowest = std::min(0.0, goal.value_or(0));
    for (const std::array<double, 5>& week : hours) {
        double up = 0;
        double down = 0;
        for (const double h : week) {
            (h > 0 ? up : down) += h;
        }
        highest = std::max(highest, up);
        lowest = std::min(lowest, down);
    }
    chart->addSeries(bars);

    auto* along = new QValueAxis;
    along->setObjectName(QStringLiteral("weeks"));
    along->setTitleText(QStringLiteral("Kalenderwoche"));
    along->setRange(0.5, weeks + 0.5);
    along->setTickType(QValueAxis::TicksDynamic);
    along->setTickAnchor(0);
    along->setTickInterval(LabelledEvery);
    along->setLabelFormat(QStringLiteral("%.0f")); // "KW" stands once, as the axis's title
    chart->addAxis(along, Qt::AlignBottom);
    bars->attachAxis(along);

    // A fixed number of ticks whatever the values: their number never grows with the hours.
    const HoursAxis scale = HoursAxisFor(lowest, highest);
    auto* up = new QValueAxis;
    up->setObjectName(QStringLiteral("hours"));
    up->setRange(scale.lowest, scale.highest);
    up->setTickCount(HoursAxisTicks);
    up->setLabelFormat(QStringLiteral("%.0f h"));
    chart->addAxis(up, Qt::AlignLeft);
    bars->attachAxis(up);

    if (goal) {
        // The week's target across the year.
        auto* target = new QLineSeries;
        target->setName(QStringLiteral("Soll"));
        target->append(0.5, *goal);
        target->append(weeks + 0.5, *goal);
        chart->addSeries(target);
        target->attachAxis(along);
        target->attachAxis(up);
    }
    return chart;
}

void FillTable(QTableWidget* table, const WeekOverviewData& data) {
    table->clearContents();
    table->setRowCount(
        static_cast<int>(data.weeks.size() + static_cast<std::size_t>(data.unreadable.size())));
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
        cell(row, 0, QStringLiteral("KW %1").arg(week.week, 2, 10, QChar(u'0')));
        cell(row, 1, Hours(sum));
        if (data.dailyTarget) {
            // Against today's target: a list does not store the one it was written with.
            const double difference = sum - *data.dailyTarget * 5;
            running += difference;
            cell(row, 2, Hours(difference));
            cell(row, 3, Hours(running));
        }
        ++row;
    }
    for (const QString& name : data.unreadable) {
        cell(row, 0, name);
        cell(row, 1, QStringLiteral("nicht lesbar"));
        ++row;
    }
}

// Why the chart is empty, or nothing when it is not.
QString EmptyText(const WeekOverviewData& data) {
    if (data.answer == WeekOverviewData::Answer::Reading) {
        return QStringLiteral("Der Ablageordner %1 wird gelesen …").arg(data.folder);
    }
    if (data.answer == WeekOverviewData::Answer::Silent) {
        return QStringLiteral("Der Ablageordner %1 antwortet nicht.").arg(data.folder);
    }
    if (!data.folderReachable) {
        return QStringLiteral("Der Ablageordner %1 ist nicht erreichbar.").arg(data.folder);
    }
    if (data.weeks.empty()) {
        return QStringLiteral("Keine Wochenlisten für %1 im Ablageordner %2.")
            .arg(data.year)
            .arg(data.folder);
    }
    return {};
}

QString TargetText(const WeekOverviewData& data) {
    if (!data.dailyTarget) {
        return QStringLiteral("Soll unbekannt");
    }
    return QStringLiteral("Soll: %1 h je Woche, aus der heutigen Arbeitszeit")
        .arg(TargetHours(*data.dailyTarget * 5));
}

} // namespace

QWidget* WeekChartPlugin::createWindow(const WeekOverviewData& data,
                                       std::function<void(int year)> showYear) {
    auto* window = new QWidget(nullptr, Qt::Window);
    window->setObjectName(QStringLiteral("Wochenuebersicht"));
    auto* layout = new QHBoxLayout(window);
    // The chart, or in its place the reason why there is none.
    auto* place = new QStackedWidget(window);
    place->setObjectName(QStringLiteral("place"));
    auto* view = new QChartView(place);
    view->setObjectName(QStringLiteral("chart"));
    view->setRenderHint(QPainter::Antialiasing);
    view->setMinimumSize(560, 380);
    view->setAccessibleName(QStringLiteral("Stunden je Woche"));
    place->addWidget(view);
    auto* empty = new QLabel(place);
    empty->setObjectName(QStringLiteral("empty"));
    empty->setAlignment(Qt::AlignCenter);
    empty->setWordWrap(true);
    empty->setTextInteractionFlags(Qt::TextSelectableByMouse);
    place->addWidget(empty);
    layout->addWidget(place, 1);

    auto* side = new QVBoxLayout;
    // The year before and after, by the two buttons or PageUp and PageDown; the year shown is
    // the window's, held in its title and asked for anew each time.
    auto* years = new QHBoxLayout;
    auto* before = new QToolButton(window);
    before->setObjectName(QStringLiteral("yearBefore"));
    before->setArrowType(Qt::LeftArrow);
    auto* after = new QToolButton(window);
    after->setObjectName(QStringLiteral("yearAfter"));
    after->setArrowType(Qt::RightArrow);
    auto* shown = new QLabel(window);
    shown->setObjectName(QStringLiteral("year"));
    shown->setAlignment(Qt::AlignCenter);
    QFont bold = shown->font();
    bold.setBold(true);
    shown->setFont(bold);
    years->addWidget(before);
    years->addWidget(shown, 1);
    years->addWidget(after);
    side->addLayout(years);
    const auto step = [window, showYear](int by) {
        const int shown = window->property("year").toInt();
        if (showYear && shown > 1 && shown < 9999) {
            showYear(shown + by);
        }
    };
    QObject::connect(before, &QToolButton::clicked, window, [step] { step(-1); });
    QObject::connect(after, &QToolButton::clicked, window, [step] { step(1); });
    auto* earlier = new QShortcut(QKeySequence(Qt::Key_PageUp), window);
    QObject::connect(earlier, &QShortcut::activated, window, [step] { step(-1); });
    auto* later = new QShortcut(QKeySequence(Qt::Key_PageDown), window);
    QObject::connect(later, &QShortcut::activated, window, [step] { step(1); });
    auto* table = new QTableWidget(0, 4, window);
    table->setObjectName(QStringLiteral("table"));
    table->setAccessibleName(QStringLiteral("Wochen, Stunden, Differenz zum Soll und Saldo"));
    table->setHorizontalHeaderLabels({QStringLiteral("Woche"), QStringLiteral("Stunden"),
                                      QStringLiteral("Differenz"), QStringLiteral("Saldo")});
    table->verticalHeader()->hide();
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    table->setFixedWidth(340);
    side->addWidget(table, 1);
    auto* target = new QLabel(window);
    target->setObjectName(QStringLiteral("target"));
    target->setWordWrap(true);
    target->setFixedWidth(340);
    side->addWidget(target);
    layout->addLayout(side);

    // Closed by the keys of every other window of its kind.
    QList<QKeySequence> closing{QKeySequence(Qt::Key_Escape), QKeySequence(Qt::CTRL | Qt::Key_W)};
    for (const QKeySequence& keys : QKeySequence::keyBindings(QKeySequence::Close)) {
        if (!closing.contains(keys)) {
            closing << keys; // a key bound twice would close nothing
        }
    }
    for (const QKeySequence& keys : closing) {
        auto* shortcut = new QShortcut(keys, window);
        QObject::connect(shortcut, &QShortcut::activated, window, &QWidget::close);
    }
    update(window, data);
    window->resize(1100, 480);
    return window;
}

void WeekChartPlugin::update(QWidget* window, const WeekOverviewData& data) {
    auto* place = window->findChild<QStackedWidget*>(QStringLiteral("place"));
    auto* view = window->findChild<QChartView*>(QStringLiteral("chart"));
    auto* empty = window->findChild<QLabel*>(QStringLiteral("empty"));
    auto* table = window->findChild<QTableWidget*>(QStringLiteral("table"));
    auto* target = window->findChild<QLabel*>(QStringLiteral("target"));
    if (place == nullptr || view == nullptr || empty == nullptr || table == nullptr ||
        target == nullptr) {
        return;
    }
    window->setWindowTitle(QStringLiteral("Wochenübersicht %1").arg(data.year));
    window->setProperty("year", data.year);
    if (auto* shown = window->findChild<QLabel*>(QStringLiteral("year"))) {
        shown->setText(QString::number(data.year));
    }
    if (auto* before = window->findChild<QToolButton*>(QStringLiteral("yearBefore"))) {
        const QString name = QStringLiteral("Vorjahr %1").arg(data.year - 1);
        before->setAccessibleName(name);
        before->setToolTip(name);
    }
    if (auto* after = window->findChild<QToolButton*>(QStringLiteral("yearAfter"))) {
        const QString name = QStringLiteral("Folgejahr %1").arg(data.year + 1);
        after->setAccessibleName(name);
        after->setToolTip(name);
    }
    QChart* old = view->chart();
    view->setChart(MakeChart(data));
    delete old;
    // An empty chart says why instead, and shows no axes.
    const QString why = EmptyText(data);
    empty->setText(why);
    place->setCurrentWidget(why.isEmpty() ? static_cast<QWidget*>(view) : empty);
    FillTable(table, data);
    target->setText(TargetText(data));
}

} // namespace uhr
