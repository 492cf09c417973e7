// Drives the real clock window through a fixed number of ticks, one second apart, on whatever
// platform Qt is given (xcb under the bench's Xvfb), so a profiler sees the steady tick alone:
//   uhr_tick_driver TICKS [--cold]
// Each tick is the clock's own timer firing, as in the program. The hands are drawn for a pinned
// time, so every run draws the same, but every reading of the time also reads the system's clock
// and zone as the program does, so its cost is counted. Under callgrind with --instr-atstart=no
// only the ticks are counted, not the start-up. With --cold the caches are flushed before every
// tick, as a second of other work does, and the median times of the tick and of its painting are
// printed (microseconds).
#include "clock/clock_window.h"
#include "app/real_services.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QTemporaryDir>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

// The time read as the program reads it, though the pinned time is drawn.
volatile int RealSecond = 0;

// One tick as the program has it: the clock's timer fires (the tick paints at once and arms the
// timer for the next second), then whatever it posted runs.
void Tick(uhr::Uhr& clock, const int& fired) {
    const int before = fired;
    clock.Zeitgeber.start(0);
    while (fired == before) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    clock.Zeitgeber.stop(); // the driver ticks, not the next second
    QCoreApplication::processEvents();
}

void RunTicks(uhr::Uhr& clock, uhr::LocalNow& now, const int& fired, int ticks) {
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < ticks; ++i) {
        now.time = now.time.addSecs(1);
        Tick(clock, fired);
    }
    CALLGRIND_STOP_INSTRUMENTATION;
}

// Each tick after the caches were filled with other data; the time of the tick's own work and of
// the event loop's painting and flushing, apart.
void RunColdTicks(uhr::Uhr& clock, uhr::LocalNow& now, int ticks) {
    std::vector<unsigned char> other(64u << 20);
    std::vector<double> tick;
    std::vector<double> paint;
    using Clock = std::chrono::steady_clock;
    auto us = [](Clock::duration d) {
        return std::chrono::duration<double, std::micro>(d).count();
    };
    unsigned sum = 0;
    for (int i = 0; i < ticks; ++i) {
        for (std::size_t k = 0; k < other.size(); k += 64) {
            other[k] = static_cast<unsigned char>(other[k] + 1);
            sum += other[k];
        }
        now.time = now.time.addSecs(1);
        const auto t0 = Clock::now();
        clock.Zeitgeber_Timer();
        const auto t1 = Clock::now();
        QCoreApplication::processEvents();
        const auto t2 = Clock::now();
        tick.push_back(us(t1 - t0));
        paint.push_back(us(t2 - t1));
    }
    auto median = [](std::vector<double> v) {
        std::sort(v.begin(), v.end());
        return v[v.size() / 2];
    };
    std::printf("cold tick %.1f us, paint and flush %.1f us (median of %d; %u)\n", median(tick),
                median(paint), ticks, sum & 1u);
}

} // namespace

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_XCB_NO_MITSHM")) {
        qputenv("QT_XCB_NO_MITSHM", "1"); // as the program runs
    }
    QApplication app(argc, argv);
    const int ticks = argc > 1 ? std::atoi(argv[1]) : 0;
    if (ticks <= 0) {
        std::fprintf(stderr, "usage: %s TICKS\n", argv[0]);
        return 2;
    }
    QTemporaryDir config;
    if (!config.isValid()) {
        std::fprintf(stderr, "no temporary folder\n");
        return 1;
    }
    uhr::Services services = uhr::RealServices();
    // A pinned moment, so every run draws the same hands
    uhr::LocalNow now{QDate(2026, 12, 22), QTime(10, 20, 33)};
    services.now = [&now] {
        RealSecond = uhr::CurrentLocalNow().time.second();
        return now;
    };
    services.configFolder = config.path();
    uhr::SettingsStore store(config.path());
    uhr::Uhr clock(services, store, {});
    clock.Form_Load();
    clock.Zeitgeber.stop(); // the driver ticks
    int fired = 0;
    QObject::connect(&clock.Zeitgeber, &QTimer::timeout, [&fired] { ++fired; });
    // the first paint, with the face, happens before the measured ticks
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    if (argc > 2 && std::strcmp(argv[2], "--cold") == 0) {
        RunColdTicks(clock, now, ticks);
    } else {
        RunTicks(clock, now, fired, ticks);
    }
    return 0;
}
