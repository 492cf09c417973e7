// Days of ticks in simulated time: the real clock window and the time sheet, driven through
// their one-second timers with the injected clock fast-forwarded (nothing is waited for),
// across midnights, the changes to and from daylight saving time in Europe/Berlin, a leap day,
// a suspend of eight hours across an alarm, and ticks that come late or in bursts.
#include "tests/soak/soak_support.h"

#include "tests/support/fake_services.h"
#include "clock/clock_window.h"
#include "settings/settings_store.h"
#include "worktime/work_time_opener.h"
#include "worktime/work_time_window.h"

#include <QApplication>
#include <QDateTime>
#include <QMetaObject>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <iostream>
#include <memory>
#include <optional>

namespace uhr::soak {
namespace {

constexpr qint64 Second = 1000;
constexpr qint64 Minute = 60 * Second;
constexpr qint64 Hour = 60 * Minute;
constexpr qint64 Day = 24 * Hour;

// --- Europe/Berlin, by its rule: CET (UTC+1), and CEST (UTC+2) from 01:00 UTC on the last
// Sunday of March to 01:00 UTC on the last Sunday of October.

qint64 UtcMs(QDate date, QTime time) {
    return QDateTime(date, time, Qt::UTC).toMSecsSinceEpoch();
}

QDate LastSunday(int year, int month) {
    const QDate last(year, month, QDate(year, month, 1).daysInMonth());
    return last.addDays(-(last.dayOfWeek() % 7));
}

qint64 BerlinOffset(qint64 utcMs) {
    const int year = QDateTime::fromMSecsSinceEpoch(utcMs, Qt::UTC).date().year();
    const qint64 summerFrom = UtcMs(LastSunday(year, 3), QTime(1, 0));
    const qint64 summerTo = UtcMs(LastSunday(year, 10), QTime(1, 0));
    return utcMs >= summerFrom && utcMs < summerTo ? 2 * Hour : Hour;
}

LocalNow Berlin(qint64 utcMs) {
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(utcMs + BerlinOffset(utcMs), Qt::UTC);
    return {wall.date(), wall.time()};
}

// The instant a Berlin wall time names, for times that happen once.
qint64 Wall(QDate date, int h, int m, int s = 0) {
    for (const qint64 offset : {Hour, 2 * Hour}) {
        const qint64 utc = UtcMs(date, QTime(h, m, s)) - offset;
        const LocalNow back = Berlin(utc);
        if (back.date == date && back.time == QTime(h, m, s)) {
            return utc;
        }
    }
    ADD_FAILURE() << "no such wall time";
    return 0;
}

// An instant given in UTC: the wall times the autumn change shows twice.
qint64 Utc(QDate date, int h, int m) {
    return UtcMs(date, QTime(h, m));
}

// --- what happens in a run

struct Alarm {
    qint64 arm;    // when the user sets it
    QString text;  // the alarm box's text
    qint64 passes; // when the wall clock passes that time: the first tick from then on rings
};

struct Span {
    qint64 from;
    qint64 to;
    [[nodiscard]] bool holds(qint64 t) const { return t >= from && t < to; }
};

struct Scenario {
    const char* name;
    QDate eventDay;
    qint64 start;
    qint64 end;
    std::vector<Alarm> alarms;
    std::vector<Span> suspends;
    std::vector<Span> late;
    std::vector<qint64> bursts;
    int clockChanges; // daylight saving changes within the run
};

// A day's usual events, for the days of a long run around the event: a suspend of eight
// hours across the morning alarm, a plain alarm, late ticks and a burst.
void AddOrdinaryDay(Scenario& s, QDate day) {
    s.alarms.push_back({Wall(day, 0, 10), QStringLiteral("07:00:00"), Wall(day, 7, 0)});
    s.suspends.push_back({Wall(day, 0, 30), Wall(day, 8, 30)});
    s.alarms.push_back({Wall(day, 9, 0), QStringLiteral("12:00:00"), Wall(day, 12, 0)});
    s.alarms.push_back({Wall(day, 16, 30), QStringLiteral("17:05:00"), Wall(day, 17, 5)});
    s.late.push_back({Wall(day, 17, 0), Wall(day, 17, 10)});
    s.alarms.push_back({Wall(day, 17, 30), QStringLiteral("18:00:00"), Wall(day, 18, 0)});
    s.bursts.push_back(Wall(day, 18, 0));
}

// The event's own thirty hours, from 22:00 the evening before; in a long run the days before
// and after it too.
Scenario Around(Scenario s) {
    const QDate e = s.eventDay;
    const int before = scale().days > 1 ? 3 : 0;
    const int after = scale().days > 1 ? scale().days - before - 1 : 0;
    s.start = before > 0 ? Wall(e.addDays(-before), 0, 0) : Wall(e.addDays(-1), 22, 0);
    s.end = after > 0 ? Wall(e.addDays(after + 1), 0, 0) : Wall(e.addDays(1), 4, 0);
    for (int d = -before; d <= after; ++d) {
        if (d != 0 && d != 1) {
            AddOrdinaryDay(s, e.addDays(d));
        }
    }
    // The event's day: late ticks, a burst and the midnight alarm after the special ones.
    s.alarms.push_back({Wall(e, 16, 30), QStringLiteral("17:05:00"), Wall(e, 17, 5)});
    s.late.push_back({Wall(e, 17, 0), Wall(e, 17, 10)});
    s.alarms.push_back({Wall(e, 17, 30), QStringLiteral("18:00:00"), Wall(e, 18, 0)});
    s.bursts.push_back(Wall(e, 18, 0));
    s.alarms.push_back({Wall(e, 20, 0), QStringLiteral("00:00:00"), Wall(e.addDays(1), 0, 0)});
    std::sort(s.alarms.begin(), s.alarms.end(),
              [](const Alarm& a, const Alarm& b) { return a.arm < b.arm; });
    return s;
}

Scenario SpringForward() {
    const QDate e(2027, 3, 28); // 02:00 CET becomes 03:00 CEST
    Scenario s{"spring forward 2027", e, 0, 0, {}, {}, {}, {}, 1};
    // Set the evening before for a time the night leaves out: it rings when the clock jumps.
    s.alarms.push_back({Wall(e.addDays(-1), 22, 1), QStringLiteral("02:30:00"), Utc(e, 1, 0)});
    s.alarms.push_back({Wall(e, 3, 5), QStringLiteral("07:00:00"), Wall(e, 7, 0)});
    // Across a suspend of eight hours: it rings when the machine wakes.
    s.alarms.push_back({Wall(e, 7, 30), QStringLiteral("12:00:00"), Wall(e, 12, 0)});
    s.suspends.push_back({Wall(e, 8, 0), Wall(e, 16, 0)});
    return Around(s);
}

Scenario FallBack() {
    const QDate e(2027, 10, 31); // 03:00 CEST becomes 02:00 CET: the hour from 02:00 comes twice
    Scenario s{"fall back 2027", e, 0, 0, {}, {}, {}, {}, 1};
    // 02:30 the first time (00:30 UTC); rung, it is gone and does not ring again at 02:30 CET.
    s.alarms.push_back({Wall(e.addDays(-1), 22, 1), QStringLiteral("02:30:00"), Utc(e, 0, 30)});
    // Set at 02:45 CEST for 02:00: the clock goes back to exactly that time.
    s.alarms.push_back({Utc(e, 0, 45), QStringLiteral("02:00:00"), Utc(e, 1, 0)});
    // Set in the repeated hour for a time still ahead in it.
    s.alarms.push_back({Utc(e, 1, 5), QStringLiteral("02:15:00"), Utc(e, 1, 15)});
    s.alarms.push_back({Utc(e, 1, 20), QStringLiteral("03:00:00"), Utc(e, 2, 0)});
    s.alarms.push_back({Wall(e, 5, 0), QStringLiteral("07:00:00"), Wall(e, 7, 0)});
    s.suspends.push_back({Wall(e, 6, 0), Wall(e, 14, 0)});
    return Around(s);
}

Scenario LeapDay() {
    const QDate e(2028, 2, 29);
    Scenario s{"leap day 2028", e, 0, 0, {}, {}, {}, {}, 0};
    s.alarms.push_back({Wall(e.addDays(-1), 22, 1), QStringLiteral("00:00:00"), Wall(e, 0, 0)});
    s.alarms.push_back({Wall(e, 0, 30), QStringLiteral("07:00:00"), Wall(e, 7, 0)});
    s.suspends.push_back({Wall(e, 1, 0), Wall(e, 9, 0)});
    s.alarms.push_back({Wall(e, 9, 30), QStringLiteral("12:00:00"), Wall(e, 12, 0)});
    return Around(s);
}

// --- the desk: the clock window, the time sheet it opens, and the simulated machine

struct Ring {
    QString text;
    qint64 at;
    friend bool operator==(const Ring&, const Ring&) = default;
};

void PrintTo(const Ring& ring, std::ostream* out) {
    const LocalNow wall = Berlin(ring.at);
    *out << ring.text.toStdString() << " at "
         << QDateTime(wall.date, wall.time)
                .toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"))
                .toStdString()
         << " Berlin";
}

struct Figures {
    int clockTicks = 0;
    int sheetTicks = 0;
    int wrongTime = 0;    // the clock showed another time than the wall clock
    int wrongDate = 0;    // or another date
    int skipped = 0;      // a second left out between two ticks on time
    int repeated = 0;     // or shown twice
    int clockChanges = 0; // jumps of the daylight saving changes
    int sheetStill = 0;   // the small clock's second hand stood still on a tick on time
    int midnights = 0;
};

// When a due tick reaches the window: on time (0 or 1 ms after), late, or after a suspend.
struct Delivery {
    qint64 at;
    bool onTime;
};

class Desk {
public:
    explicit Desk(const Scenario& scenario)
        : scenario_(scenario), random_(randomFor(scenario.name)), store_(world_.config.path()) {
        Uhr::Callbacks callbacks;
        callbacks.showWorkTime = [this] {
            if (running_) {
                rings_.push_back({clock_->alarmText(), now_});
            }
            opener_->show();
        };
        callbacks.unloadAllForms = [this] { opener_->unloadIfOpen(); };
        clock_ = std::make_unique<Uhr>(world_.services, store_, callbacks);
        opener_ = std::make_unique<WorkTimeOpener>(world_.services, store_, *clock_);
    }
    ~Desk() {
        opener_.reset();
        clock_.reset();
    }

    void run() {
        setNow(scenario_.start);
        clock_->Form_Load(); // opens the time sheet, as the default option says
        clock_->setShakeInterval(0);
        ASSERT_NE(opener_->window(), nullptr);
        running_ = true;
        Delivery clockTick = deliver(now_ + armed(clock_->Zeitgeber));
        Delivery sheetTick = deliver(now_ + armed(opener_->window()->Zeitgeber));
        auto alarm = scenario_.alarms.begin();
        auto burst = scenario_.bursts.begin();
        std::optional<Delivery> lastClock;
        std::optional<TwipsLine> lastSecond;
        std::optional<Delivery> lastSheet;
        const qint64 warm = scenario_.start + Hour;
        int ticks = 0;

        while (std::min(clockTick.at, sheetTick.at) < scenario_.end) {
            const bool clockFirst = clockTick.at <= sheetTick.at;
            const Delivery tick = clockFirst ? clockTick : sheetTick;
            setNow(tick.at);
            for (; alarm != scenario_.alarms.end() && alarm->arm <= now_; ++alarm) {
                clock_->setAlarmText(alarm->text);
                pending_.push_back(*alarm);
            }
            if (!memoryAtStart_ && now_ >= warm) {
                memoryAtStart_ = residentBytes();
                objectsAtStart_ = objectCount();
            }
            if (clockFirst) {
                expectRings();
                fire(clock_->Zeitgeber);
                checkClock(tick, lastClock);
                lastClock = tick;
                if (burst != scenario_.bursts.end() && *burst <= now_) {
                    // Two more ticks right behind it, as when the size field is applied.
                    for (int extra = 1; extra <= 2; ++extra) {
                        setNow(tick.at + extra);
                        fire(clock_->Zeitgeber);
                        checkClock({now_, false}, lastClock);
                    }
                    ++burst;
                }
                clockTick = deliver(now_ + armed(clock_->Zeitgeber));
            } else {
                frmZeit* sheet = opener_->window();
                fire(sheet->Zeitgeber);
                ++figures_.sheetTicks;
                if (tick.onTime && lastSheet && lastSheet->onTime && lastSecond == sheet->SecZ) {
                    ++figures_.sheetStill;
                }
                lastSecond = sheet->SecZ;
                lastSheet = tick;
                sheetTick = deliver(now_ + armed(sheet->Zeitgeber));
            }
            // The windows paint what the ticks changed: every tick in a long run, once a
            // simulated minute in a short one (painting is most of a tick's cost).
            if (++ticks % (scale().longRun ? 1 : 60) == 0) {
                QCoreApplication::processEvents();
            }
        }
        running_ = false;
        memoryAtEnd_ = residentBytes();
        objectsAtEnd_ = objectCount();
    }

    [[nodiscard]] const std::vector<Ring>& rings() const { return rings_; }
    [[nodiscard]] const std::vector<Ring>& expected() const { return expected_; }
    [[nodiscard]] const Figures& figures() const { return figures_; }
    [[nodiscard]] std::int64_t memoryAtStart() const { return memoryAtStart_.value_or(-1); }
    [[nodiscard]] std::int64_t memoryAtEnd() const { return memoryAtEnd_; }
    [[nodiscard]] int objectsAtStart() const { return objectsAtStart_; }
    [[nodiscard]] int objectsAtEnd() const { return objectsAtEnd_; }

private:
    void setNow(qint64 utcMs) {
        now_ = utcMs;
        world_.now = Berlin(utcMs);
        // Milliseconds since boot run on through a suspend, as CLOCK_BOOTTIME does.
        world_.uptimeMs = static_cast<std::uint64_t>(utcMs - scenario_.start) + 3'600'000;
    }

    // The timer's timeout as the event loop delivers it: the window's tick and re-arming.
    static void fire(QTimer& timer) {
        QMetaObject::invokeMethod(&timer, "timeout", Qt::DirectConnection);
    }

    // How long the window armed its timer for; the simulation delivers it instead.
    static qint64 armed(QTimer& timer) {
        const qint64 interval = timer.interval();
        timer.stop();
        return interval;
    }

    Delivery deliver(qint64 due) {
        for (const Span& suspend : scenario_.suspends) {
            if (suspend.holds(due)) {
                return {suspend.to + 3, false}; // the overdue timer fires on waking
            }
        }
        for (const Span& late : scenario_.late) {
            if (late.holds(due)) {
                static constexpr std::array<qint64, 4> Delays{120, 480, 950, 3500};
                return {due + Delays[random_() % Delays.size()], false};
            }
        }
        return {due + static_cast<qint64>(random_() % 2), true};
    }

    // An alarm whose time has passed rings on this tick, the first from then on.
    void expectRings() {
        for (auto it = pending_.begin(); it != pending_.end();) {
            if (it->passes <= now_) {
                expected_.push_back({it->text, now_});
                it = pending_.erase(it);
            } else {
                ++it;
            }
        }
    }

    void checkClock(const Delivery& tick, const std::optional<Delivery>& last) {
        ++figures_.clockTicks;
        const LocalNow wall = Berlin(tick.at);
        const ClockModel& model = clock_->model();
        if (model.lbl_time.text != wall.time.toString(QStringLiteral("HH:mm:ss"))) {
            ++figures_.wrongTime;
        }
        if (model.lbl_date.text != wall.date.toString(QStringLiteral("dd.MM.yyyy")) ||
            clock_->today() != wall.date) {
            ++figures_.wrongDate;
        }
        if (!last) {
            return;
        }
        const LocalNow before = Berlin(last->at);
        if (before.date != wall.date) {
            ++figures_.midnights;
        }
        if (!tick.onTime || !last->onTime) {
            return;
        }
        const int shown =
            QTime(0, 0).secsTo(QTime::fromString(model.lbl_time.text, QStringLiteral("HH:mm:ss")));
        const int step = (shown - QTime(0, 0).secsTo(before.time) + 86400) % 86400;
        const qint64 change = (BerlinOffset(tick.at) - BerlinOffset(last->at)) / Second;
        if (change != 0) {
            // The hour the change removes or repeats, and the second on from it.
            ++figures_.clockChanges;
            if (step != (1 + change + 86400) % 86400) {
                ++figures_.skipped;
            }
        } else if (step == 0) {
            ++figures_.repeated;
        } else if (step != 1) {
            ++figures_.skipped;
        }
    }

    [[nodiscard]] int objectCount() const {
        int count = static_cast<int>(clock_->findChildren<QObject*>().size());
        if (frmZeit* sheet = opener_->window()) {
            count += static_cast<int>(sheet->findChildren<QObject*>().size());
        }
        return count + static_cast<int>(QApplication::topLevelWidgets().size());
    }

    const Scenario& scenario_;
    std::mt19937_64 random_;
    test::FakeWorld world_;
    SettingsStore store_;
    std::unique_ptr<Uhr> clock_;
    std::unique_ptr<WorkTimeOpener> opener_;
    qint64 now_ = 0;
    bool running_ = false;
    std::vector<Alarm> pending_;
    std::vector<Ring> rings_;
    std::vector<Ring> expected_;
    Figures figures_;
    std::optional<std::int64_t> memoryAtStart_;
    std::int64_t memoryAtEnd_ = 0;
    int objectsAtStart_ = 0;
    int objectsAtEnd_ = 0;
};

// A scenario to run, by its name.
struct Choice {
    const char* name;
    Scenario (*make)();
};

void PrintTo(const Choice& choice, std::ostream* out) {
    *out << choice.name;
}

class SimulatedWeek : public ::testing::TestWithParam<Choice> {};

TEST_P(SimulatedWeek, EveryAlarmRingsOnceAndEverySecondIsShown) {
    const Scenario scenario = GetParam().make();
    const QtWarnings warnings;
    Desk desk(scenario);
    desk.run();
    const Figures& f = desk.figures();
    const double days = static_cast<double>(scenario.end - scenario.start) / Day;

    EXPECT_EQ(desk.rings(), desk.expected());
    EXPECT_EQ(desk.expected().size(), scenario.alarms.size()) << "an alarm's time never came";
    EXPECT_EQ(f.wrongTime, 0);
    EXPECT_EQ(f.wrongDate, 0);
    EXPECT_EQ(f.skipped, 0);
    EXPECT_EQ(f.repeated, 0);
    EXPECT_EQ(f.clockChanges, scenario.clockChanges);
    EXPECT_EQ(f.sheetStill, 0);
    // Every midnight of the run is seen as a change of the date.
    EXPECT_EQ(f.midnights, Berlin(scenario.start).date.daysTo(Berlin(scenario.end - 1).date));
    EXPECT_EQ(desk.objectsAtEnd(), desk.objectsAtStart()) << "objects piled up";
    const std::int64_t growth = desk.memoryAtEnd() - desk.memoryAtStart();
    if (!addressSanitizerBuild()) {
        // The sanitizer's quarantine keeps freed memory resident; its leak check stands in.
        EXPECT_LT(growth, 4 << 20) << "memory grew by " << growth << " bytes";
    }
    EXPECT_TRUE(warnings.messages().isEmpty()) << warnings.messages().join(u'\n').toStdString();

    std::cout << "soak: " << scenario.name << ": " << days << " simulated days, " << f.clockTicks
              << " clock ticks (" << f.clockChanges << " clock changes, " << f.midnights
              << " midnights), " << f.sheetTicks << " time-sheet ticks, " << desk.rings().size()
              << " of " << scenario.alarms.size() << " alarms rung, resident memory "
              << desk.memoryAtStart() / 1024 << " KiB after "
              << "the first hour, " << desk.memoryAtEnd() / 1024 << " KiB at the end\n";
}

INSTANTIATE_TEST_SUITE_P(Europe_Berlin, SimulatedWeek,
                         ::testing::Values(Choice{"spring_forward_2027", &SpringForward},
                                           Choice{"fall_back_2027", &FallBack},
                                           Choice{"leap_day_2028", &LeapDay}),
                         [](const ::testing::TestParamInfo<Choice>& info) {
                             return std::string(info.param.name);
                         });

} // namespace
} // namespace uhr::soak
