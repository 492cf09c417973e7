// Number texts: whatever a field holds, reading never fails badly, and every number the
// program writes reads back as the same number to 15 digits.
#include "core/number_text.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// German, English, Swiss (right single quote), French (narrow no-break blank) and Arabic
// (Arabic decimal separator, no group separator).
const std::array<uhr::NumberFormat, 5> Formats{{
    {",", "."},
    {".", ","},
    {".", "\u2019"},
    {",", "\u202f"},
    {"\u066b", ""},
}};

// x rounded to 15 significant digits, as the texts carry it; beyond the largest double the 15
// digits below it.
double FifteenDigits(double x) {
    char text[64];
    // One digit before the point and 14 after it make 15 significant digits.
    std::snprintf(text, sizeof text, "%.14e", x);
    const double rounded = std::strtod(text, nullptr);
    // The largest double, about 1.7976931348623157e308, rounds up to 1.79769313486232e308, which
    // strtod turns into infinity. The constant ends in 31 instead of 32 and keeps the sign of x.
    return std::isfinite(rounded) ? rounded : std::copysign(1.79769313486231e308, x);
}

// Aborting makes the fuzzer report the input as a crash; 17 digits identify the double exactly.
[[noreturn]] void Fail(const char* what, double x, const std::string& text) {
    std::fprintf(stderr, "%s: x=%.17g text=\"%s\"\n", what, x, text.c_str());
    std::abort();
}

// Infinity and NaN must give empty texts. A finite x must come back as exactly the double that
// FifteenDigits gives, without tolerance, since both sides stand for the same 15 digits.
void CheckRoundTrip(double x, const uhr::NumberFormat& format) {
    if (!std::isfinite(x)) {
        if (!uhr::NumberText(x, format).empty() || !uhr::PrintNumberText(x).empty()) {
            Fail("a non-finite value has a text", x, uhr::NumberText(x, format));
        }
        return;
    }
    const double expected = FifteenDigits(x);

    const std::string text = uhr::NumberText(x, format);
    const std::optional<double> back = uhr::NumberFromText(text, format);
    if (!back) {
        Fail("NumberText does not read back", x, text);
    }
    if (*back != expected) {
        Fail("NumberText reads back as another number", x, text);
    }
    if (uhr::ExactNumberText(x, format) != text) {
        Fail("ExactNumberText differs from NumberText", x, text);
    }

    const std::string printed = uhr::PrintNumberText(x);
    if (printed.empty() || (printed.front() != ' ' && printed.front() != '-')) {
        Fail("the list form has no sign place", x, printed);
    }
    // PrintNumberText takes no format, so its text is read with decimal point and comma grouping,
    // whichever format is under test.
    const std::optional<double> printedBack = uhr::NumberFromText(printed, Formats[1]);
    if (!printedBack || *printedBack != expected) {
        Fail("the list form reads back as another number", x, printed);
    }

    // Rounding may move x by half a step at most: 0.125 to two places becomes 0.13, a move of
    // 0.005. The share relative to x allows for the limited precision of large doubles.
    for (int places = 0; places <= 4; ++places) {
        const double rounded = uhr::RoundHalfAwayFromZero(x, places);
        const double step = std::pow(10.0, -places);
        if (!std::isfinite(rounded) ||
            std::fabs(rounded - x) > step / 2 + std::fabs(x) * 1e-14 + 1e-300) {
            Fail("RoundHalfAwayFromZero moved the value too far", x, std::to_string(places));
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    // Taking the first bytes as a raw double reaches NaN, infinities and subnormal values that
    // texts seldom produce.
    if (size >= sizeof(double)) {
        double bits = 0;
        std::memcpy(&bits, data, sizeof bits);
        CheckRoundTrip(bits, Formats[0]);
    }

    // The provider starts again on the whole input. It takes the format index from the end of the
    // data and leaves the rest as the text.
    FuzzedDataProvider provider(data, size);
    const uhr::NumberFormat& format =
        Formats[provider.ConsumeIntegralInRange<std::size_t>(0, Formats.size() - 1)];
    const std::string text = provider.ConsumeRemainingBytesAsString();
    // Text that is no number is a valid outcome; only a value that was read is checked further.
    if (const std::optional<double> value = uhr::NumberFromText(text, format)) {
        if (!std::isfinite(*value)) {
            Fail("a text reads as a non-finite number", *value, text);
        }
        CheckRoundTrip(*value, format);
    }
    // The count is dropped: the call only has to survive arbitrary bytes, including invalid UTF-8.
    static_cast<void>(uhr::CharacterCount(text));
    return 0;
}
