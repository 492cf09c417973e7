#pragma once

namespace uhr::test {

// The sanitizer build runs the program a few times slower: the one factor by which the bounds on
// what a user waits for grow there.
#if defined(__SANITIZE_ADDRESS__)
inline constexpr int SanitizerSlowdown = 3;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
inline constexpr int SanitizerSlowdown = 3;
#else
inline constexpr int SanitizerSlowdown = 1;
#endif
#else
inline constexpr int SanitizerSlowdown = 1;
#endif

// A bound on a wait the user meets, in milliseconds, in this build.
constexpr int UserWaitBound(int milliseconds) {
    return milliseconds * SanitizerSlowdown;
}

} // namespace uhr::test
