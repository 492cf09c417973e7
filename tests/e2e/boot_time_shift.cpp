// Preloaded into the program by an end-to-end test: moves the computer's switch-on back by
// BOOT_SHIFT_SECONDS, so a faked date lies well after it whatever this machine's uptime is.
// Everything else of clock_gettime passes through (to libfaketime, when it is preloaded after).
#include <dlfcn.h>
#include <time.h>

#include <cstdlib>
#include <cstring>

namespace {

using ClockGettime = int (*)(clockid_t, struct timespec*);

ClockGettime Next() {
    void* next = dlsym(RTLD_NEXT, "clock_gettime");
    ClockGettime function = nullptr;
    std::memcpy(&function, &next, sizeof function);
    return function;
}

long Shift() {
    const char* text = std::getenv("BOOT_SHIFT_SECONDS");
    return text != nullptr ? std::strtol(text, nullptr, 10) : 0;
}

} // namespace

extern "C" int clock_gettime(clockid_t clock, struct timespec* now) {
    static const ClockGettime next = Next();
    const int result = next(clock, now);
    if (result == 0 && clock == CLOCK_BOOTTIME) {
        static const long shift = Shift();
        now->tv_sec += shift;
    }
    return result;
}
