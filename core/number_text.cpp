/*
 * Converts between numbers and their texts and rounds in decimal. Writing and rounding both go
 * through FifteenDigits, so they work on the same 15 significant digits and not on the binary
 * value. PositionalDigits then places the point, and the callers add sign and separator. Reading
 * goes the other way: NumberFromText reduces the text to plain digits with a point before it
 * converts them.
 */
#include "core/number_text.h"

#include <charconv>
#include <cmath>
#include <cstddef>
#include <system_error>

namespace uhr {

namespace {

bool IsDigit(char c) {
    return c >= '0' && c <= '9';
}

bool ConsumePrefix(std::string_view& text, std::string_view prefix) {
    // An empty separator must not match: nothing would be consumed, and the loop in NumberFromText
    // would never end.
    if (prefix.empty() || text.substr(0, prefix.size()) != prefix) {
        return false;
    }
    text.remove_prefix(prefix.size());
    return true;
}

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && text.front() == ' ') {
        text.remove_prefix(1);
    }
    while (!text.empty() && text.back() == ' ') {
        text.remove_suffix(1);
    }
    return text;
}

// A decimal number as digits: value = 0.digits x 10^pointPosition, sign aside.
struct Decimal {
    bool negative = false;
    std::string digits; // no leading or trailing zeros; empty for zero
    int pointPosition = 0;
};

// The largest number of 15 significant digits that a double holds. The largest doubles round
// up to 1.79769313486232e308, beyond the range, a text that would read as no number.
constexpr double LargestFifteenDigits = 1.79769313486231e308;

// x rounded to 15 significant digits.
Decimal FifteenDigits(double x) {
    // x must be finite, which the callers check first; the search for the exponent below relies on
    // it.
    if (std::fabs(x) > LargestFifteenDigits) {
        x = std::copysign(LargestFifteenDigits, x);
    }
    char buffer[64];
    const auto result =
        std::to_chars(buffer, buffer + sizeof buffer, x, std::chars_format::scientific, 14);
    std::string_view text(buffer, static_cast<std::size_t>(result.ptr - buffer));

    Decimal decimal;
    if (!text.empty() && text.front() == '-') {
        decimal.negative = true;
        text.remove_prefix(1);
    }
    const std::size_t e = text.find('e');
    for (char c : text.substr(0, e)) {
        if (IsDigit(c)) {
            decimal.digits += c;
        }
    }
    int exponent = 0;
    std::string_view exponentText = text.substr(e + 1);
    // from_chars accepts no plus sign.
    if (!exponentText.empty() && exponentText.front() == '+') {
        exponentText.remove_prefix(1);
    }
    std::from_chars(exponentText.data(), exponentText.data() + exponentText.size(), exponent);

    while (!decimal.digits.empty() && decimal.digits.back() == '0') {
        decimal.digits.pop_back();
    }
    if (decimal.digits.empty()) {
        decimal.negative = false; // -0 is written as 0
    }
    // The scientific form has one digit before the point, 0.digits has none, hence one more.
    decimal.pointPosition = exponent + 1;
    return decimal;
}

struct Positional {
    std::string whole; // empty below 1
    std::string fraction;
};

// Three cases: "5" with point -2 gives the fraction "005", "12" with point 4 gives the whole
// "1200", and "12345" with point 4 is split into "1234" and "5".
Positional PositionalDigits(const Decimal& decimal) {
    const auto size = static_cast<int>(decimal.digits.size());
    const int point = decimal.pointPosition;
    Positional out;
    if (point <= 0) {
        out.fraction = std::string(static_cast<std::size_t>(-point), '0') + decimal.digits;
    } else if (point >= size) {
        out.whole = decimal.digits + std::string(static_cast<std::size_t>(point - size), '0');
    } else {
        out.whole = decimal.digits.substr(0, static_cast<std::size_t>(point));
        out.fraction = decimal.digits.substr(static_cast<std::size_t>(point));
    }
    return out;
}

} // namespace

// With "," as decimal and "." as group separator, "1.234,5" reads as 1234.5. A missing whole part
// or fraction is allowed, but not both; an exponent is no number here.
std::optional<double> NumberFromText(std::string_view text, const NumberFormat& format) {
    text = TrimBlanks(text);
    bool negative = false;
    if (!text.empty() && (text.front() == '+' || text.front() == '-')) {
        negative = text.front() == '-';
        text.remove_prefix(1);
    }

    std::string whole;
    std::string fraction;
    bool seenDecimal = false;
    while (!text.empty()) {
        if (IsDigit(text.front())) {
            (seenDecimal ? fraction : whole) += text.front();
            text.remove_prefix(1);
        } else if (!seenDecimal && ConsumePrefix(text, format.decimal)) {
            seenDecimal = true;
        } else if (!seenDecimal && ConsumePrefix(text, format.group)) {
            // group separators may stand anywhere in the whole part
        } else {
            return std::nullopt;
        }
    }
    if (whole.empty() && fraction.empty()) {
        return std::nullopt;
    }

    const std::size_t firstSignificant = whole.find_first_not_of('0');
    // from_chars reports too large and too small with the same error; a whole part of zero tells
    // that the number was too small.
    const bool wholeIsZero = firstSignificant == std::string::npos;
    std::string plain = wholeIsZero ? "0" : whole.substr(firstSignificant);
    if (!fraction.empty()) {
        plain += '.';
        plain += fraction;
    }
    double value = 0;
    const auto [end, error] =
        std::from_chars(plain.data(), plain.data() + plain.size(), value, std::chars_format::fixed);
    if (error == std::errc::result_out_of_range && wholeIsZero) {
        value = 0; // far below the smallest double: it reads as zero
    } else if (error != std::errc{} || end != plain.data() + plain.size() ||
               !std::isfinite(value)) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

std::string ExactNumberText(double x, const NumberFormat& format) {
    if (!std::isfinite(x)) {
        return {};
    }
    const Decimal decimal = FifteenDigits(x);
    const Positional digits = PositionalDigits(decimal);
    std::string out = decimal.negative ? "-" : "";
    out += digits.whole.empty() ? "0" : digits.whole;
    // Trailing zeros are already gone, so a whole number gets no separator.
    if (!digits.fraction.empty()) {
        out += format.decimal;
        out += digits.fraction;
    }
    return out;
}

std::string NumberText(double x, const NumberFormat& format) {
    return ExactNumberText(x, format);
}

std::string PrintNumberText(double x) {
    if (!std::isfinite(x)) {
        return {};
    }
    const Decimal decimal = FifteenDigits(x);
    if (decimal.digits.empty()) {
        return " 0";
    }
    const Positional digits = PositionalDigits(decimal);
    // A blank takes the place of the minus, and no zero stands before the point: 0.5 gives " .5",
    // -0.5 gives "-.5".
    std::string out = decimal.negative ? "-" : " ";
    out += digits.whole;
    if (!digits.fraction.empty()) {
        out += '.';
        out += digits.fraction;
    }
    return out;
}

// Rounds the decimal digits, so 1.005 to two places gives 1.01 although the double lies just below
// 1.005. Negative places round before the point: 1250 with -2 gives 1300.
double RoundHalfAwayFromZero(double x, int places) {
    if (!std::isfinite(x)) {
        return x;
    }
    const Decimal decimal = FifteenDigits(x);
    // How many of the digits remain; it can be negative or more than there are.
    const int keep = decimal.pointPosition + places;
    if (keep >= static_cast<int>(decimal.digits.size())) {
        return x + 0.0; // no digit beyond the places; -0 becomes 0
    }
    // The first digit dropped is a zero in front of the digits, as for 0.004 to one place. With
    // keep at 0 the first digit still decides: 0.6 to no places becomes 1.
    if (keep < 0) {
        return 0.0;
    }
    std::string kept = decimal.digits.substr(0, static_cast<std::size_t>(keep));
    int point = decimal.pointPosition;
    if (decimal.digits[static_cast<std::size_t>(keep)] >= '5') {
        std::size_t i = kept.size();
        // Carries through nines: 9.96 to one place keeps "99", which becomes "100" with the point
        // one further, so 10.
        while (i > 0 && kept[i - 1] == '9') {
            kept[--i] = '0';
        }
        if (i == 0) {
            kept.insert(kept.begin(), '1');
            ++point;
        } else {
            ++kept[i - 1];
        }
    }
    // Nothing is kept when the first digit is dropped without rounding up, as for 0.4 to no
    // places; the early return also avoids a negative zero.
    if (kept.find_first_not_of('0') == std::string::npos) {
        return 0.0;
    }
    const std::string text = "0." + kept + "e" + std::to_string(point);
    double value = 0;
    std::from_chars(text.data(), text.data() + text.size(), value);
    return decimal.negative ? -value : value;
}

// Counts code points, not bytes: "für" has four bytes and gives 3. A combining accent counts as
// its own character.
std::size_t CharacterCount(std::string_view text) {
    std::size_t count = 0;
    for (char c : text) {
        // every byte but a UTF-8 continuation byte starts a character
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) {
            ++count;
        }
    }
    return count;
}

} // namespace uhr
