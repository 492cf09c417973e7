#include "core/world_time.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace uhr {
namespace {

TEST(ZoneTable, RowsInOrder) {
    const auto table = ZoneTable();
    ASSERT_EQ(table.size(), 27u);
    EXPECT_EQ(table.front().city, "Zeitzonen");
    EXPECT_EQ(table[1].city, "Möchengladbach");
    EXPECT_EQ(table.back().city, "Fiji");
    EXPECT_EQ(table.back().offset, 11);
    const auto cities = ZoneCities();
    ASSERT_EQ(cities.size(), 26u);
    EXPECT_EQ(cities.front().city, "Möchengladbach");
    // Offsets cover -12 to 11, each hour once but for the repeated city and the zeros.
    for (const Zone& z : table) {
        EXPECT_GE(z.offset, -12);
        EXPECT_LE(z.offset, 11);
    }
}

TEST(ZoneOffset, Lookup) {
    struct Case {
        const char* name;
        const char* city;
        std::optional<int> offset;
    } cases[] = {
        {"Samoa", "Samoa", -12},
        {"Berlin", "Berlin", 0},
        {"umlaut city", "Möchengladbach", 0},
        {"the repeated city", "New Orleans", -7},
        {"Tokio", "Tokio", 8},
        {"the initial text", "Zeitzonen", 0},
        {"letter case differs", "berlin", std::nullopt},
        {"trailing blank", "Berlin ", std::nullopt},
        {"only the beginning", "New", std::nullopt},
        {"empty", "", std::nullopt},
        {"umlaut decomposed",
         "Mo\xcc\x88"
         "chengladbach",
         std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ZoneOffset(c.city), c.offset);
    }
}

TEST(OffsetKeyPasses, OnlyDigits) {
    for (char16_t code = 0; code < 0x3000; ++code) {
        const bool digit = code >= u'0' && code <= u'9';
        ASSERT_EQ(OffsetKeyPasses(code), digit) << int(code);
    }
    EXPECT_FALSE(OffsetKeyPasses(u'-'));
    EXPECT_FALSE(OffsetKeyPasses(8));         // Backspace
    EXPECT_FALSE(OffsetKeyPasses(13));        // Enter
    EXPECT_FALSE(OffsetKeyPasses(u'\uFF11')); // full-width digit one
}

TEST(ShiftedTimeText, WrapsIntoTheDay) {
    struct Case {
        const char* name;
        const char* time;
        double offset;
        const char* shifted;
    } cases[] = {
        {"no offset", "13:45:12", 0, "13:45:12"},
        {"back past midnight", "02:00:00", -6, "20:00:00"},
        {"forward past midnight", "22:00:00", 6, "04:00:00"},
        {"alarm case: 13:00 at -6", "13:00:00", -6, "07:00:00"},
        {"half an hour", "10:00:00", 0.5, "10:30:00"},
        {"a tenth of an hour", "10:00:00", 0.1, "10:06:00"},
        {"whole days vanish", "10:00:00", 48, "10:00:00"},
        {"minus twelve", "11:59:59", -12, "23:59:59"},
        {"last second of the day", "23:59:59", 0, "23:59:59"},
        {"huge whole number of days", "10:00:00", 24 * std::ldexp(1.0, 60), "10:00:00"},
        {"huge offset with a remainder", "10:00:00", 24 * std::ldexp(1.0, 40) + 3, "13:00:00"},
        {"not a number", "10:00:00", std::nan(""), "10:00:00"},
        {"infinite", "10:00:00", -std::numeric_limits<double>::infinity(), "10:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ShiftedTimeText(c.time, c.offset), c.shifted);
    }
}

} // namespace
} // namespace uhr
