/*
 * Checks the conversions between doubles and number texts: reading under a format's separators,
 * writing with up to 15 significant digits, the fixed form with a leading sign column, rounding to
 * decimal places, and counting characters. Tables of named rows feed many of the checks, and
 * SCOPED_TRACE adds the row's name to a failure. Two tests join writing and reading: a text just
 * written must read back under the same format.
 */
#include "core/number_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>

namespace uhr {
namespace {

// Decimal separator first, group separator second. German and English swap the same two
// characters, so one text has two values: "7.5" is 75 in German and 7.5 in English.
const NumberFormat German{",", "."};
const NumberFormat English{".", ","};
const NumberFormat French{",", "\u202f"}; // narrow no-break space groups digits

struct ReadCase {
    const char* name;
    std::string text;
    std::optional<double> value;
};

// Compares with ==, so 0 and -0 count as equal. The ASSERT leaves this helper at the first
// disagreement about whether there is a number, and the later rows of that list are not run; past
// it both optionals are full or both are empty, which makes reading c.value valid.
void ExpectReads(const NumberFormat& format, std::initializer_list<ReadCase> cases) {
    for (const ReadCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<double> value = NumberFromText(c.text, format);
        ASSERT_EQ(value.has_value(), c.value.has_value()) << '"' << c.text << '"';
        if (value) {
            EXPECT_EQ(*value, *c.value) << '"' << c.text << '"';
        }
    }
}

// Group separators are dropped wherever they stand before the decimal one, with no check for
// groups of three: "1.2.3" reads as 123 and ".5" as 5. After the decimal separator a group is
// refused. A digit on one side of the comma is enough. Too small a number becomes 0, while one
// beyond the double range, 1 with 309 zeros, gives no value.
TEST(NumberFromText, GermanFormat) {
    ExpectReads(German,
                {
                    {"decimal comma", "7,5", 7.5},
                    {"point groups digits", "7.5", 75},
                    {"blanks around", "  7,5 ", 7.5},
                    {"minus", "-6,25", -6.25},
                    {"plus", "+3", 3},
                    {"leading zero", "07", 7},
                    {"grouped thousands", "1.234,5", 1234.5},
                    {"group anywhere in the whole part", "1.2.3", 123},
                    {"group at the start", ".5", 5},
                    {"no whole part", ",5", 0.5},
                    {"nothing after the comma", "7,", 7},
                    {"minus zero", "-0", -0.0},
                    {"long fraction", "0,583333333333333", 0.583333333333333},
                    {"largest double's order", "1" + std::string(308, '0'), 1e308},
                    {"far below the smallest double", "0," + std::string(400, '0') + "1", 0},
                    {"empty", "", std::nullopt},
                    {"only blanks", "   ", std::nullopt},
                    {"letters", "abc", std::nullopt},
                    {"placeholder", "[h]", std::nullopt},
                    {"only a sign", "-", std::nullopt},
                    {"only separators", ".,", std::nullopt},
                    {"two decimal separators", "1,2,3", std::nullopt},
                    {"group after the decimal", "1,2.3", std::nullopt},
                    {"exponent", "1e3", std::nullopt},
                    {"blank after the sign", "- 5", std::nullopt},
                    {"trailing sign", "5-", std::nullopt},
                    {"blank inside", "1 000", std::nullopt},
                    {"two signs", "--5", std::nullopt},
                    {"tab around", "\t5", std::nullopt},
                    {"hexadecimal", "0x10", std::nullopt},
                    {"not a number word", "NaN", std::nullopt},
                    {"infinity word", "inf", std::nullopt},
                    {"full-width digit", "\xef\xbc\x95", std::nullopt},
                    {"beyond the double range", "1" + std::string(309, '0'), std::nullopt},
                    {"trailing garbage", "7,5h", std::nullopt},
                });
}

TEST(NumberFromText, OtherFormats) {
    ExpectReads(English, {
                             {"decimal point", "7.5", 7.5},
                             {"comma groups", "1,234.5", 1234.5},
                             {"comma alone groups", "7,5", 75},
                         });
    ExpectReads(French, {
                            {"multi-byte group", "1\u202f234,5", 1234.5},
                            {"a plain blank is no group", "1 234,5", std::nullopt},
                        });
}

struct TextCase {
    const char* name;
    double x;
    const char* text;
};

TEST(NumberText, GermanTable) {
    const TextCase cases[] = {
        {"whole", 465, "465"},
        {"negative", -6.25, "-6,25"},
        {"below one", 0.75, "0,75"},
        {"a third", 1.0 / 3, "0,333333333333333"},
        {"fifteen digits round to whole", 34.999999999999986, "35"},
        {"a sixtieth stays positional", 1.0 / 60, "0,0166666666666667"},
        {"zero", 0, "0"},
        {"minus zero", -0.0, "0"},
        {"the worked example", 455.0 / 60 - 7, "0,583333333333333"},
        {"1e15 positional", 1e15, "1000000000000000"},
        {"large, fifteen digits then zeros", 123456789012345678.0, "123456789012346000"},
        {"tiny", 1e-20, "0,00000000000000000001"},
        {"negative tiny", -2.5e-7, "-0,00000025"},
    };
    // NumberText and ExactNumberText must agree on the rows of this table. Both round to 15
    // significant digits, which turns 34.999999999999986 into "35", and write plain digits
    // whatever the size, so 1e-20 has no exponent.
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(NumberText(c.x, German), c.text);
        EXPECT_EQ(ExactNumberText(c.x, German), c.text);
    }
    EXPECT_EQ(NumberText(0.75, English), "0.75");
    EXPECT_EQ(NumberText(std::numeric_limits<double>::infinity(), German), "");
    EXPECT_EQ(NumberText(std::nan(""), German), "");
}

// No format is passed: the decimal sign is a point. The first column holds a minus or a blank, and
// a zero before the point is dropped, so 0.5 is " .5" and -0.25 is "-.25". Minus zero takes the
// blank.
TEST(PrintNumberText, FileForm) {
    const TextCase cases[] = {
        {"with decimals", 7.75, " 7.75"},
        {"whole", 7, " 7"},
        {"negative", -1.5, "-1.5"},
        {"below one", 0.5, " .5"},
        {"negative below one", -0.25, "-.25"},
        {"zero", 0, " 0"},
        {"minus zero", -0.0, " 0"},
        {"sum of target and day", 7 + 0.17, " 7.17"},
        {"tiny", 1e-16, " .0000000000000001"},
    };
    for (const TextCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintNumberText(c.x), c.text);
    }
}

TEST(NumberText, RoundTripsToFifteenDigits) {
    std::mt19937_64 random(20261222);
    for (int i = 0; i < 20000; ++i) {
        double x = 0;
        const std::uint64_t bits = random();
        // Random bits spread the values over the whole range of exponents, which random numbers
        // from an interval would not. memcpy carries the bits over without breaking the aliasing
        // rules; infinite and NaN patterns are skipped below.
        std::memcpy(&x, &bits, sizeof x);
        if (!std::isfinite(x)) {
            continue;
        }
        for (const NumberFormat* format : {&German, &English, &French}) {
            const std::string text = NumberText(x, *format);
            const std::optional<double> back = NumberFromText(text, *format);
            ASSERT_TRUE(back.has_value()) << text;
            // equal to 15 significant digits: writing it again gives the same text
            ASSERT_EQ(NumberText(*back, *format), text);
            // Rounding to 15 digits moves a value by at most 5e-15 of its size, so 1e-14 leaves
            // room for reading. Close to zero, doubles become subnormal and hold fewer digits, so
            // the bound is not asked there.
            if (std::fabs(x) > 1e-300) {
                ASSERT_LE(std::fabs(*back - x), std::fabs(x) * 1e-14) << text;
            }
        }
    }
}

// The largest doubles round up to 15 digits beyond the range of a double; their texts must
// still read back, as the largest 15 digits below.
TEST(NumberText, LargestDoublesReadBack) {
    // The largest double is about 1.7976931348623157e308. Fifteen digits would round it up to
    // 1.79769313486232e308, which no double holds, so 1.79769313486231e308 is expected back.
    const double largest = std::numeric_limits<double>::max();
    const struct {
        const char* name;
        double x;
        double back;
    } cases[] = {
        {"largest double", largest, 1.79769313486231e308},
        {"most negative double", -largest, -1.79769313486231e308},
        {"first that rounds up", 1.797693134862315e308, 1.79769313486231e308},
        {"largest fifteen digits", 1.79769313486231e308, 1.79769313486231e308},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const NumberFormat* format : {&German, &English}) {
            const std::optional<double> back = NumberFromText(NumberText(c.x, *format), *format);
            ASSERT_TRUE(back.has_value()) << NumberText(c.x, *format);
            EXPECT_EQ(*back, c.back);
        }
        EXPECT_EQ(NumberFromText(PrintNumberText(c.x), English), c.back);
    }
}

// The half is judged on the decimal digits as typed: the double nearest to 0.285 lies just below
// it, yet 0.29 is expected.
TEST(RoundHalfAwayFromZero, TwoPlaces) {
    const struct {
        const char* name;
        double x;
        double rounded;
    } cases[] = {
        {"down", 0.1666, 0.17},
        {"typed half goes up", 0.285, 0.29},
        {"negative half goes down", -0.285, -0.29},
        {"exact binary half", 0.125, 0.13},
        {"carry into the whole", 9.995, 10},
        {"already short", 7.5, 7.5},
        {"fifteen-digit sixth", 0.166666666666667, 0.17},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(RoundHalfAwayFromZero(c.x, 2), c.rounded);
    }
    for (double tiny : {0.001, -0.004, 0.0, -0.0, 1e-300}) {
        SCOPED_TRACE(tiny);
        const double r = RoundHalfAwayFromZero(tiny, 2);
        EXPECT_EQ(r, 0);
        // -0 equals 0, so the line above cannot tell them apart; a minus zero left over from
        // -0.004 shows only in its sign bit.
        EXPECT_FALSE(std::signbit(r));
    }
}

TEST(CharacterCount, CountsCodePoints) {
    EXPECT_EQ(CharacterCount(""), 0u);
    EXPECT_EQ(CharacterCount("-1"), 2u);
    EXPECT_EQ(CharacterCount("0,5"), 3u);
    EXPECT_EQ(CharacterCount("ä€"), 2u);
}

} // namespace
} // namespace uhr
