// Drives the real clock window through a fixed number of ticks, one second apart, on whatever
// platform Qt is given (xcb under the bench's Xvfb), so a profiler sees the steady tick alone:
//   uhr_tick_driver TICKS
// Under callgrind with --instr-atstart=no only the ticks are counted, not the start-up.
#include "clock/clock_window.h"
#include "platform/real_services.h"
#include "settings/settings_store.h"

#include <QApplication>
#include <QTemporaryDir>

#include <cstdio>
#include <cstdlib>

#if __has_include(<valgrind/callgrind.h>)
#include <valgrind/callgrind.h>
#else
#define CALLGRIND_START_INSTRUMENTATION
#define CALLGRIND_STOP_INSTRUMENTATION
#endif

namespace {

// Each tick as the timer runs it: the new second, then the event loop paints and flushes.
void RunTicks(uhr::Uhr& clock, uhr::LocalNow& now, int ticks) {
    CALLGRIND_START_INSTRUMENTATION;
    for (int i = 0; i < ticks; ++i) {
        now.time = now.time.addSecs(1);
        clock.Zeitgeber_Timer();
        QCoreApplication::processEvents();
    }
    CALLGRIND_STOP_INSTRUMENTATION;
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
    services.now = [&now] { return now; };
    services.configFolder = config.path();
    uhr::SettingsStore store(config.path());
    uhr::Uhr clock(services, store, {});
    clock.Form_Load();
    clock.Zeitgeber.stop(); // the driver ticks
    // the first paint, with the face, happens before the measured ticks
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
    }
    RunTicks(clock, now, ticks);
    return 0;
}
