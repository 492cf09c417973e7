/*
 * Checks the table of cities with their hour offsets and time zone ids, the lookups by name, the
 * text of an offset, and the clock hands and time text for a shifted time. The hand tests go
 * through DefaultHands, which passes a time and an offset to HandTimeFor and its result on to
 * HandEndPoints, so they check both together. One test also reads the zone tables of the machine
 * and needs tzdata installed.
 */
#include "core/world_time.h"

#include "core/hand_geometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <limits>
#include <set>
#include <sstream>
#include <string>

namespace uhr {
namespace {

// The first row is the initial text and not a city. ZoneCities leaves it out, hence 27 rows but 26
// cities.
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
    // Names must match byte for byte: another letter case, a trailing blank or an o with a
    // combining diaeresis instead of ö finds nothing. That last literal is split in two because
    // the c after it is a hex digit and would be taken into the \x88 escape.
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

TEST(ZoneTable, EveryCityNamesAZoneOfTheDatabase) {
    // The zone ids the machine's database lists (third column of its tables).
    std::set<std::string> listed;
    // zone1970.tab leaves out ids that zone.tab still lists, so both are read into one set. A file
    // that cannot be opened adds nothing, and the size check below reports it when too few ids
    // remain.
    for (const char* file : {"/usr/share/zoneinfo/zone1970.tab", "/usr/share/zoneinfo/zone.tab"}) {
        std::ifstream in(file);
        std::string line;
        while (std::getline(in, line)) {
            if (line.empty() || line[0] == '#') {
                continue;
            }
            std::istringstream fields(line);
            std::string code, coordinates, id;
            std::getline(fields, code, '\t');
            std::getline(fields, coordinates, '\t');
            std::getline(fields, id, '\t');
            listed.insert(id);
        }
    }
    ASSERT_GT(listed.size(), 300u) << "no zone tables: is tzdata installed?";
    EXPECT_TRUE(ZoneTable().front().zoneId.empty()) << "the initial text is no city";
    for (const Zone& city : ZoneCities()) {
        SCOPED_TRACE(std::string(city.city));
        EXPECT_TRUE(listed.count(std::string(city.zoneId)) == 1) << city.zoneId;
    }
}

TEST(ZoneRow, TheLastMatchingRow) {
    // New Orleans stands in the table more than once. The loop keeps its first row, so that the
    // lookup can be shown to take a later one.
    const Zone* first = nullptr;
    for (const Zone& zone : ZoneTable()) {
        if (zone.city == "New Orleans") {
            first = first != nullptr ? first : &zone;
        }
    }
    ASSERT_NE(first, nullptr);
    const Zone* row = ZoneRow("New Orleans");
    ASSERT_NE(row, nullptr);
    EXPECT_NE(row, first) << "the later row wins";
    EXPECT_EQ(row->zoneId, "America/Chicago");
    EXPECT_EQ(ZoneRow("Samoa")->zoneId, "Pacific/Pago_Pago");
    // Compares addresses: the result has to point into the table itself, not to a copy.
    EXPECT_EQ(ZoneRow("Zeitzonen"), &ZoneTable().front());
    EXPECT_EQ(ZoneRow("berlin"), nullptr);
    EXPECT_EQ(ZoneRow(""), nullptr);
}

TEST(OffsetText, AsTheTickReadsIt) {
    const NumberFormat german{",", "."};
    const NumberFormat english{".", ","};
    struct Case {
        const char* name;
        std::int64_t seconds;
        const NumberFormat& format;
        const char* text;
    } cases[] = {
        {"none", 0, german, "0"},
        {"whole hours", 7 * 3600, german, "7"},
        {"whole hours behind", -5 * 3600, german, "-5"},
        {"a day and more behind", -25 * 3600, german, "-25"},
        {"half an hour, German comma", 4 * 3600 + 1800, german, "4,5"},
        {"half an hour behind", -(3 * 3600 + 1800), german, "-3,5"},
        {"quarter hours", 5 * 3600 + 2700, german, "5,75"},
        {"a quarter behind", -(9 * 3600 + 2700), german, "-9,75"},
        {"half an hour, English point", 4 * 3600 + 1800, english, "4.5"},
        {"whole hours never get a separator", 10 * 3600, english, "10"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(OffsetText(c.seconds, c.format), c.text);
        // and the text reads back as the offset it stands for
        EXPECT_EQ(NumberFromText(OffsetText(c.seconds, c.format), c.format),
                  static_cast<double>(c.seconds) / 3600);
    }
}

// The default clock: 148 x 148 drawing units.
HandPoints DefaultHands(std::string_view time, double offset) {
    const FaceGeometry face = CentreAndLengths(148, 148);
    const HandTime t = HandTimeFor(time, offset);
    return HandEndPoints(t.timeText, t.hourOffset, face.MitteX, face.MitteY, face.LaengeStdZ,
                         face.LaengeMinZ);
}

void ExpectSameHands(const HandPoints& a, const HandPoints& b) {
    EXPECT_EQ(a.hour.x, b.hour.x);
    EXPECT_EQ(a.hour.y, b.hour.y);
    EXPECT_EQ(a.minute.x, b.minute.x);
    EXPECT_EQ(a.minute.y, b.minute.y);
    EXPECT_EQ(a.second.x, b.second.x);
    EXPECT_EQ(a.second.y, b.second.y);
}

TEST(HandTimeFor, WholeHoursPassUnchanged) {
    struct Case {
        const char* name;
        const char* time;
        double offset;
        // y grows downward: the minute hand ends at 74, 11 on the full hour and at 74, 138 at half
        // past. The hour hand ends at x 74 at midnight but at 73 at noon, so the two rows differ
        // by one unit although a clock shows the same time.
        PointF hour, minute;
    } cases[] = {
        {"midnight", "00:00:00", 0, {74, 30}, {74, 11}},
        {"noon", "12:00:00", 0, {73, 30}, {74, 11}},
        {"half past six", "06:30:15", 0, {62, 117}, {74, 138}},
        {"ten past ten", "10:10:40", 0, {37, 49}, {128, 43}},
        {"-6 at two points to eight", "02:00:00", -6, {35, 96}, {74, 11}},
        {"+30 runs past the day", "10:10:40", 24, {37, 49}, {128, 43}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const HandTime t = HandTimeFor(c.time, c.offset);
        EXPECT_EQ(t.timeText, c.time);
        // Whole hours stay in the offset, even a full day: 24 is not reduced to 0.
        EXPECT_EQ(t.hourOffset, c.offset);
        const HandPoints p = DefaultHands(c.time, c.offset);
        EXPECT_EQ(p.hour.x, c.hour.x);
        EXPECT_EQ(p.hour.y, c.hour.y);
        EXPECT_EQ(p.minute.x, c.minute.x);
        EXPECT_EQ(p.minute.y, c.minute.y);
    }
}

TEST(HandTimeFor, PartsOfAnHourMoveTheMinuteHand) {
    struct Case {
        const char* name;
        const char* local;
        double offset;
        const char* city; // the city's time, drawn with no offset
        double cityDays;  // whole days between the two, which the hands do not show
    } cases[] = {
        {"Colombo from Berlin in winter", "10:20:33", 4.5, "14:50:33", 0},
        {"half an hour behind", "10:20:33", -3.5, "06:50:33", 0},
        {"the half carries into the hour", "10:40:00", 4.5, "15:10:00", 0},
        {"the half carries past midnight", "23:50:00", 0.5, "00:20:00", 1},
        {"back past midnight", "00:10:00", -0.5, "23:40:00", -1},
        {"quarter hours", "08:00:00", 5.75, "13:45:00", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // the same end points as a whole-hour clock reading the city's time
        ExpectSameHands(DefaultHands(c.local, c.offset), DefaultHands(c.city, c.cityDays * 24));
    }
    // the minute hand of 10:20 + 4,5 h stands at 50 minutes, not at 20
    const HandPoints half = DefaultHands("10:20:00", 4.5);
    const HandPoints whole = DefaultHands("10:20:00", 4);
    EXPECT_LT(half.minute.x, 74) << "50 minutes are left of the centre";
    EXPECT_GT(whole.minute.x, 74);
}

TEST(OffsetKeyPasses, OnlyDigits) {
    // The loop tries each code below U+3000; the full-width digit lies above that and is tried on
    // its own. Backspace and Enter get false like other codes that are no digit, so a caller that
    // wants them to work has to decide on them itself.
    for (char16_t code = 0; code < 0x3000; ++code) {
        const bool digit = code >= u'0' && code <= u'9';
        ASSERT_EQ(OffsetKeyPasses(code), digit) << int(code);
    }
    EXPECT_FALSE(OffsetKeyPasses(u'-'));
    EXPECT_FALSE(OffsetKeyPasses(8));         // Backspace
    EXPECT_FALSE(OffsetKeyPasses(13));        // Enter
    EXPECT_FALSE(OffsetKeyPasses(u'\uFF11')); // full-width digit one
}

// The offset is in hours and the result is wrapped into one day: 02:00 with -6 is -4 h, which
// becomes 20:00. An offset of 24 times 2^60 is more than a 64-bit integer holds, so whole days
// must come off while it is still a double. Infinity and NaN leave the time as it is.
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
