#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace uhr {

// The separators of the user's number format, UTF-8 (German: decimal comma, group point).
struct NumberFormat {
    std::string decimal = ",";
    std::string group = ".";
};

// Reads blanks, an optional sign, digits with group separators anywhere in the whole part, and
// at most one decimal separator followed by digits, then blanks. Anything else, and a value
// beyond the range of a double, is no number. Never throws.
[[nodiscard]] std::optional<double> NumberFromText(std::string_view text,
                                                   const NumberFormat& format);

// x rounded to 15 significant digits, positional, without trailing zeros or grouping ("-6,25",
// "0,75", "35"). Every text it writes reads back with NumberFromText. Non-finite values give
// the empty text.
[[nodiscard]] std::string NumberText(double x, const NumberFormat& format);

// The same form, never with an exponent, whatever the magnitude ("0,0166666666666667").
[[nodiscard]] std::string ExactNumberText(double x, const NumberFormat& format);

// The form of the list file: "." whatever the locale, a blank before zero and positive values,
// no digit before the point below 1 (" 7.75", "-.25", " 0").
[[nodiscard]] std::string PrintNumberText(double x);

// x rounded to the given number of decimal places, halves away from zero, judged on its
// 15-digit decimal form (so 0,285 gives 0,29). A value that rounds to zero gives +0.
[[nodiscard]] double RoundHalfAwayFromZero(double x, int places);

// Number of characters (code points) of a UTF-8 text.
[[nodiscard]] std::size_t CharacterCount(std::string_view text);

} // namespace uhr
