#include "clock/clock_window.h"
#include "core/core.h"
#include "platform/zone_database.h"
#include "settings/setting_keys.h"
#include "settings/settings_store.h"
#include "tests/support/fake_services.h"

#include <QDateTime>
#include <QTimeZone>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <memory>
#include <optional>
#include <string>

namespace uhr {
namespace {

QDateTime Utc(const char* iso) {
    QDateTime t = QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODate);
    t.setTimeSpec(Qt::UTC);
    return t;
}

// The zone database, counting what is asked of it; a zone it is told to lack it does not know.
class CountingZones : public TimeZones {
public:
    explicit CountingZones(TimeZones& database) : database_(database) {}

    std::optional<Offset> offsetAt(std::string_view zoneId, std::int64_t moment) override {
        ++lookups;
        if (zoneId == lacking) {
            return std::nullopt;
        }
        return database_.offsetAt(zoneId, moment);
    }

    int lookups = 0;
    std::string lacking;

private:
    TimeZones& database_;
};

// The real clock window with a pinned clock and local zone, over the machine's zone database.
class WorldTimeTest : public ::testing::Test {
protected:
    void SetUp() override { settings = std::make_unique<SettingsStore>(world.config.path()); }

    Uhr& start(const QByteArray& localZone, const QString& city) {
        world.setLocalZone(localZone);
        clock = std::make_unique<Uhr>(world.services, *settings, Uhr::Callbacks{});
        clock->Form_Load();
        clock->Zeitgeber.stop(); // ticks are run by hand
        clock->ensurePanel();
        clock->txtStadt->setEditText(city);
        return *clock;
    }

    void tickAt(const QDateTime& utc) {
        world.setUtc(utc);
        clock->Zeitgeber_Timer();
    }

    test::FakeWorld world;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<Uhr> clock;
};

// The minute hand of a clock that reads the time text with no offset.
QPointF MinuteHandAt(const Uhr& uhr, const QString& time) {
    const HandPoints p = HandEndPoints(time.toStdString(), 0, uhr.MitteX(), uhr.MitteY(),
                                       uhr.LaengeStdZ(), uhr.LaengeMinZ());
    return {p.minute.x, p.minute.y};
}

// The tick at `at` writes the offset that holds one second later; the tick then shows the
// city's time with it.
TEST_F(WorldTimeTest, TheCitysOffsetOnTheDay) {
    struct Case {
        const char* name;
        const char* local;
        const char* city;
        const char* at; // UTC
        const char* offset;
        const char* cityTime; // shown by the tick a second later
    } cases[] = {
        // the table's -6 holds in the European winter only
        {"New York from Berlin in winter", "Europe/Berlin", "New York", "2026-12-25T09:00:00", "-6",
         "04:00:01"},
        {"New York from Berlin between the US and the EU change", "Europe/Berlin", "New York",
         "2027-03-20T12:00:00", "-5", "08:00:01"},
        {"Tokio from Berlin in summer", "Europe/Berlin", "Tokio", "2027-07-15T09:00:00", "7",
         "18:00:01"},
        {"Sydney in December", "Europe/Berlin", "Sydney", "2026-12-25T09:00:00", "10", "20:00:01"},
        {"Sydney in July", "Europe/Berlin", "Sydney", "2027-07-15T09:00:00", "8", "19:00:01"},
        {"Rio de Janeiro in December", "Europe/Berlin", "Rio de Janeiro", "2026-12-25T09:00:00",
         "-4", "06:00:01"},
        {"Rio de Janeiro in July", "Europe/Berlin", "Rio de Janeiro", "2027-07-15T09:00:00", "-5",
         "06:00:01"},
        {"half an hour: Colombo in winter", "Europe/Berlin", "Colombo", "2026-12-25T09:00:00",
         "4,5", "14:30:01"},
        {"half an hour: Colombo in summer", "Europe/Berlin", "Colombo", "2027-07-15T09:00:00",
         "3,5", "14:30:01"},
        {"Montevideo keeps -3 since the table", "Europe/Berlin", "Montevideo",
         "2026-12-25T09:00:00", "-4", "06:00:01"},
        {"Samoa east of the date line", "Europe/Berlin", "Samoa", "2026-12-25T09:00:00", "-12",
         "22:00:01"},
        {"Berlin from New York in winter", "America/New_York", "Berlin", "2026-12-25T12:00:00", "6",
         "13:00:01"},
        {"Berlin from New York between the changes", "America/New_York", "Berlin",
         "2027-03-20T12:00:00", "5", "13:00:01"},
        {"Berlin from New York in summer", "America/New_York", "Berlin", "2027-07-15T12:00:00", "6",
         "14:00:01"},
        {"Samoa from New York", "America/New_York", "Samoa", "2026-12-25T12:00:00", "-6",
         "01:00:01"},
        {"a day and more behind: Samoa from Kiritimati", "Pacific/Kiritimati", "Samoa",
         "2026-12-25T12:00:00", "-25", "01:00:01"},
        {"quarter hours: London from Kathmandu", "Asia/Kathmandu", "London", "2026-12-25T12:00:00",
         "-5,75", "12:00:01"},
        {"Berlin from Berlin", "Europe/Berlin", "Berlin", "2027-07-15T09:00:00", "0", "11:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Uhr& uhr = start(c.local, QString::fromUtf8(c.city));
        const QDateTime at = Utc(c.at);
        tickAt(at);
        EXPECT_EQ(uhr.txtWorldtime->text(), c.offset);
        tickAt(at.addSecs(1));
        EXPECT_EQ(uhr.model().lbl_time.text, c.cityTime);
        EXPECT_EQ(uhr.model().MinZ.line.p2(), MinuteHandAt(uhr, c.cityTime));
    }
}

// At a change of either zone the first tick after it shows the new offset.
TEST_F(WorldTimeTest, FollowsTheChangesOfEitherZone) {
    struct Case {
        const char* name;
        const char* local;
        const char* city;
        const char* change; // UTC
        const char* before; // the city's time at the last tick before the change, and the first
        const char* after;  // after it
    } cases[] = {
        {"Sydney leaves summer time", "Europe/Berlin", "Sydney", "2027-04-03T16:00:00", "02:59:59",
         "02:00:00"},
        {"Sydney starts summer time", "Europe/Berlin", "Sydney", "2026-10-03T16:00:00", "01:59:59",
         "03:00:00"},
        {"Berlin starts summer time", "Europe/Berlin", "Tokio", "2027-03-28T01:00:00", "09:59:59",
         "10:00:00"},
        {"Berlin's repeated hour", "Europe/Berlin", "Tokio", "2026-10-25T01:00:00", "09:59:59",
         "10:00:00"},
        {"New York's repeated hour", "America/New_York", "Berlin", "2026-11-01T06:00:00",
         "06:59:59", "07:00:00"},
        {"New York starts summer time", "America/New_York", "Berlin", "2027-03-14T07:00:00",
         "07:59:59", "08:00:00"},
        {"Berlin, seen from New York, starts summer time", "America/New_York", "Berlin",
         "2027-03-28T01:00:00", "01:59:59", "03:00:00"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Uhr& uhr = start(c.local, QString::fromUtf8(c.city));
        const QDateTime change = Utc(c.change);
        for (int s = -5; s < 0; ++s) {
            tickAt(change.addSecs(s));
        }
        EXPECT_EQ(uhr.model().lbl_time.text, c.before);
        tickAt(change);
        EXPECT_EQ(uhr.model().lbl_time.text, c.after);
        tickAt(change.addSecs(1));
        EXPECT_EQ(uhr.model().lbl_time.text, QTime::fromString(c.after).addSecs(1).toString());
    }
}

// The tick costs what it did: the database is asked again only when a zone changes.
TEST_F(WorldTimeTest, AsksTheDatabaseOnlyWhenAZoneChanges) {
    world.setLocalZone("Europe/Berlin");
    CountingZones zones(*world.zones);
    world.services.zones = &zones;
    clock = std::make_unique<Uhr>(world.services, *settings, Uhr::Callbacks{});
    clock->Form_Load();
    clock->Zeitgeber.stop();
    clock->ensurePanel();
    clock->txtStadt->setEditText(QStringLiteral("Sydney"));

    const QDateTime change = Utc("2027-04-03T16:00:00");
    const int before = zones.lookups;
    tickAt(change.addSecs(-3600));
    const int first = zones.lookups;
    EXPECT_EQ(first - before, 1) << "the city's zone";
    for (int s = -3599; s < -1; ++s) {
        tickAt(change.addSecs(s));
    }
    EXPECT_EQ(zones.lookups, first) << "an hour without a change";
    EXPECT_EQ(clock->txtWorldtime->text(), "9");
    // the last tick before the change writes the offset after it
    tickAt(change.addSecs(-1));
    EXPECT_EQ(zones.lookups, first + 1);
    EXPECT_EQ(clock->txtWorldtime->text(), "8");
    tickAt(change);
    tickAt(change.addSecs(1));
    EXPECT_EQ(zones.lookups, first + 1);

    // another city is looked up at once
    clock->txtStadt->setEditText(QStringLiteral("Tokio"));
    tickAt(change.addSecs(2));
    EXPECT_EQ(zones.lookups, first + 2);
    EXPECT_EQ(clock->txtWorldtime->text(), "7");
    // a clock set back is no moment the last look-up holds for
    tickAt(change.addSecs(-86400));
    EXPECT_EQ(zones.lookups, first + 3);
    // nor is one whose own UTC offset changed: this second's offset, then the next one's from it
    world.setLocalZone("Asia/Tokyo");
    tickAt(change.addSecs(-86399));
    EXPECT_EQ(zones.lookups, first + 4);
    EXPECT_EQ(clock->txtWorldtime->text(), "0");
    tickAt(change.addSecs(-86398));
    EXPECT_EQ(zones.lookups, first + 4);
}

// A local zone changed while the program runs shows in the clock's own UTC offset.
TEST_F(WorldTimeTest, FollowsALocalZoneChangedWhileRunning) {
    Uhr& uhr = start("Europe/Berlin", QStringLiteral("Tokio"));
    tickAt(Utc("2026-12-25T09:00:00"));
    EXPECT_EQ(uhr.txtWorldtime->text(), "8");
    world.setLocalZone("America/New_York");
    tickAt(Utc("2026-12-25T09:00:01"));
    EXPECT_EQ(uhr.txtWorldtime->text(), "14");
    tickAt(Utc("2026-12-25T09:00:02"));
    EXPECT_EQ(uhr.model().lbl_time.text, "18:00:02");
}

// The local time the clock shows may come from other zone data than the database's (the C
// library without zone files shows UTC while TZ names New York and QTimeZone finds it): the
// city's offset is taken against the offset of the time shown, so the city's time is right.
TEST_F(WorldTimeTest, TheCitysTimeAgainstTheShownLocalTime) {
    const QByteArray savedZone = qgetenv("TZ");
    const bool hadZone = qEnvironmentVariableIsSet("TZ");
    qputenv("TZ", "America/New_York");
    struct Case {
        const char* name;
        const char* shownZone; // the zone of the clock's local time and UTC offset
        const char* lacking;   // a zone the database lacks
        const char* city;
        const char* offset;
        const char* cityTime; // shown a second later
    } cases[] = {
        {"London from a clock in UTC", "UTC", "", "London", "0", "12:00:01"},
        {"New York from a clock in UTC", "UTC", "", "New York", "-5", "07:00:01"},
        {"Tokio from a clock in UTC", "UTC", "", "Tokio", "9", "21:00:01"},
        {"the table only for an unknown city zone", "UTC", "Europe/London", "London", "-1",
         "11:00:01"},
        {"a clock in a zone the database lacks", "Europe/Berlin", "Europe/Berlin", "Tokio", "8",
         "21:00:01"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CountingZones zones(*world.zones);
        zones.lacking = c.lacking;
        world.services.zones = &zones;
        Uhr& uhr = start(c.shownZone, QString::fromUtf8(c.city));
        const QDateTime at = Utc("2026-12-25T12:00:00");
        tickAt(at);
        EXPECT_EQ(uhr.txtWorldtime->text(), c.offset);
        tickAt(at.addSecs(1));
        EXPECT_EQ(uhr.model().lbl_time.text, c.cityTime);
        clock.reset();
        world.services.zones = world.zones.get();
    }
    if (hadZone) {
        qputenv("TZ", savedZone);
    } else {
        qunsetenv("TZ");
    }
}

// The alarm compares the shown time. Across a change of summer time, here or in the city, the
// last tick keeps the moment it showed: an alarm rings for a shown time the clock passed, and
// not for the hour a change of the offset would put between the two ticks.
TEST_F(WorldTimeTest, TheAlarmAcrossAChangeOfSummerTime) {
    struct Case {
        const char* name;
        const char* local;
        const char* city;   // empty: none shown
        const char* change; // UTC; ticks every second from 3 before to 2 after
        const char* alarm;  // set at the first tick
        bool rings;
    } cases[] = {
        {"Berlin's spring, New York shown: the hour it never passed", "Europe/Berlin", "New York",
         "2027-03-28T01:00:00", "20:30:00", false},
        {"Berlin's spring, New York shown: the next second", "Europe/Berlin", "New York",
         "2027-03-28T01:00:00", "21:00:00", true},
        {"Berlin's spring, no city: the local clock skips the hour", "Europe/Berlin", "",
         "2027-03-28T01:00:00", "02:30:00", true},
        {"Berlin's autumn, New York shown: the hour it never passed", "Europe/Berlin", "New York",
         "2026-10-25T01:00:00", "21:30:00", false},
        {"Berlin's autumn, New York shown: the next second", "Europe/Berlin", "New York",
         "2026-10-25T01:00:00", "21:00:00", true},
        {"Berlin's autumn, no city: the repeated hour's first second", "Europe/Berlin", "",
         "2026-10-25T01:00:00", "02:00:00", true},
        {"Berlin's autumn, no city: later in the repeated hour", "Europe/Berlin", "",
         "2026-10-25T01:00:00", "02:30:00", false},
        {"New York's spring, Berlin shown", "America/New_York", "Berlin", "2027-03-14T07:00:00",
         "07:30:00", false},
        {"New York's autumn, Berlin shown", "America/New_York", "Berlin", "2026-11-01T06:00:00",
         "06:30:00", false},
        {"Sydney's spring: the city's clock skips the hour", "Europe/Berlin", "Sydney",
         "2026-10-03T16:00:00", "02:30:00", true},
        {"Sydney's autumn: the city's repeated hour", "Europe/Berlin", "Sydney",
         "2027-04-03T16:00:00", "02:30:00", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        int rang = 0;
        world.setLocalZone(c.local);
        Uhr::Callbacks callbacks;
        callbacks.showWorkTime = [&rang] { ++rang; };
        clock = std::make_unique<Uhr>(world.services, *settings, callbacks);
        clock->setShakeInterval(0);
        clock->Form_Load();
        clock->Zeitgeber.stop();
        clock->ensurePanel();
        clock->txtStadt->setEditText(QString::fromUtf8(c.city));
        rang = 0; // the time sheet opened at the start
        const QDateTime change = Utc(c.change);
        tickAt(change.addSecs(-4));
        clock->setAlarmText(QString::fromLatin1(c.alarm));
        for (int s = -3; s <= 2; ++s) {
            tickAt(change.addSecs(s));
        }
        EXPECT_EQ(rang, c.rings ? 1 : 0);
        EXPECT_EQ(clock->alarmText(), c.rings ? "Wecker" : c.alarm);
    }
}

// A tick that comes late still rings for the shown times it passed, with a city shown too; a
// resize runs a second tick in the same second, which rings for nothing; and choosing a city
// moves the shown time without passing the alarm times in between.
TEST_F(WorldTimeTest, TheAlarmOnALateTickASecondTickAndAChosenCity) {
    int rang = 0;
    Uhr::Callbacks callbacks;
    callbacks.showWorkTime = [&rang] { ++rang; };
    clock = std::make_unique<Uhr>(world.services, *settings, callbacks);
    clock->setShakeInterval(0);
    clock->Form_Load();
    clock->Zeitgeber.stop();
    clock->ensurePanel();
    clock->txtStadt->setEditText(QStringLiteral("New York"));
    rang = 0;                                        // the time sheet opened at the start
    const QDateTime at = Utc("2026-12-25T09:00:00"); // 04:00:00 in New York
    tickAt(at);
    clock->setAlarmText(QStringLiteral("04:00:03"));
    tickAt(at.addSecs(5));
    EXPECT_EQ(rang, 1) << "the late tick";

    clock->setAlarmText(QStringLiteral("04:30:00"));
    tickAt(at.addSecs(6));
    clock->resize(clock->width() + 1, clock->height() + 1); // the resize steps run a tick
    EXPECT_EQ(rang, 1) << "the second tick in one second";
    EXPECT_EQ(clock->alarmText(), "04:30:00");

    // Tokio is 18:00:07: neither the pick nor the next tick passed 04:30
    clock->txtStadt->setCurrentIndex(clock->txtStadt->findText(QStringLiteral("Tokio")));
    clock->txtStadt_Click();
    clock->setAlarmText(QStringLiteral("12:00:00"));
    tickAt(at.addSecs(7));
    EXPECT_EQ(clock->model().lbl_time.text, "18:00:07");
    EXPECT_EQ(rang, 1) << "the chosen city";
    EXPECT_EQ(clock->alarmText(), "12:00:00");
}

// Without zone data the table's offset is written, and nothing is told.
TEST_F(WorldTimeTest, WithoutZoneDataTheTablesOffset) {
    struct Case {
        const char* name;
        const char* lacking; // a zone the database lacks
        bool noDatabase;
        bool clockWithoutOffset;
        const char* city;
        const char* offset;
    } cases[] = {
        {"no database", "", true, false, "Sydney", "9"},
        {"the city's zone is missing", "Australia/Sydney", false, false, "Sydney", "9"},
        {"a clock that tells no UTC offset", "", false, true, "Sydney", "9"},
        {"other zones are still found", "Asia/Tokyo", false, false, "Colombo", "4,5"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        world.setLocalZone("Europe/Berlin");
        CountingZones zones(*world.zones);
        zones.lacking = c.lacking;
        world.services.zones = c.noDatabase ? nullptr : &zones;
        const std::function<LocalNow()> clockWithOffset = world.services.now;
        if (c.clockWithoutOffset) {
            world.services.now = [&] {
                LocalNow now = clockWithOffset();
                now.offsetFromUtc.reset();
                return now;
            };
        }
        clock = std::make_unique<Uhr>(world.services, *settings, Uhr::Callbacks{});
        clock->Form_Load();
        clock->Zeitgeber.stop();
        clock->ensurePanel();
        clock->txtStadt->setEditText(QString::fromUtf8(c.city));
        tickAt(Utc("2026-12-25T09:00:00"));
        EXPECT_EQ(clock->txtWorldtime->text(), c.offset);
        const int lookups = zones.lookups;
        tickAt(Utc("2026-12-25T09:00:01"));
        EXPECT_EQ(zones.lookups, lookups) << "a missing zone is not asked for every second";
        EXPECT_TRUE(world.messages.shown.empty());
        clock.reset();
        world.services.now = clockWithOffset;
    }
}

// Picking a city writes the offset of the next second; the field and the city are stored as
// before, the offset as the text it holds.
TEST_F(WorldTimeTest, PickingACityAndWhatIsStored) {
    Uhr& uhr = start("Europe/Berlin", QString());
    world.setUtc(Utc("2026-12-25T09:00:00"));
    uhr.txtStadt->setCurrentIndex(uhr.txtStadt->findText(QStringLiteral("Colombo")));
    uhr.txtStadt_Click();
    EXPECT_EQ(uhr.txtWorldtime->text(), "4,5");
    tickAt(Utc("2026-12-25T09:00:01"));
    EXPECT_EQ(uhr.model().lbl_time.text, "14:30:01");
    EXPECT_EQ(uhr.model().lblStadt.text, "Colombo");
    // picked two seconds before Sydney leaves summer time: the offset of the next second
    const QDateTime change = Utc("2027-04-03T16:00:00");
    world.setUtc(change.addSecs(-2));
    uhr.txtStadt->setCurrentIndex(uhr.txtStadt->findText(QStringLiteral("Sydney")));
    uhr.txtStadt_Click();
    EXPECT_EQ(uhr.txtWorldtime->text(), "9");
    tickAt(change.addSecs(-1));
    EXPECT_EQ(uhr.model().lbl_time.text, "02:59:59");
    uhr.txtStadt->setCurrentIndex(uhr.txtStadt->findText(QStringLiteral("Colombo")));
    uhr.txtStadt_Click();
    uhr.close();
    SettingsStore fresh(world.config.path());
    EXPECT_EQ(readSetting(fresh, UhrKey::txtWorldtime), "3,5");
    EXPECT_EQ(readSetting(fresh, UhrKey::txtStadt), "Colombo");
}

// Each city's zone keeps the standard time the table was written for (its offset against
// German standard time), but for the two whose zones have moved since.
TEST(ZoneDatabaseTest, StandardTimesAgreeWithTheTable) {
    ZoneDatabase database;
    const QDateTime winter = Utc("2026-12-25T12:00:00");
    const QDateTime summer = Utc("2027-07-15T12:00:00");
    for (const Zone& city : ZoneCities()) {
        SCOPED_TRACE(std::string(city.city));
        const QTimeZone zone(QByteArray(city.zoneId.data(), qsizetype(city.zoneId.size())));
        ASSERT_TRUE(zone.isValid());
        // the standard time is the smaller offset of the year, in either hemisphere
        const int standard =
            std::min(zone.standardTimeOffset(winter), zone.standardTimeOffset(summer));
        int expected = (city.offset + 1) * 3600;
        if (city.city == "Montevideo") {
            expected = -3 * 3600;
        } else if (city.city == "Colombo") {
            expected = 5 * 3600 + 1800;
        }
        EXPECT_EQ(standard, expected);
        const std::optional<TimeZones::Offset> offset =
            database.offsetAt(city.zoneId, winter.toSecsSinceEpoch());
        ASSERT_TRUE(offset);
        EXPECT_EQ(offset->seconds, zone.offsetFromUtc(winter));
    }
    EXPECT_FALSE(database.offsetAt("Nowhere/Atlantis", winter.toSecsSinceEpoch()));
    const std::optional<TimeZones::Offset> berlin =
        database.offsetAt("Europe/Berlin", winter.toSecsSinceEpoch());
    ASSERT_TRUE(berlin);
    EXPECT_EQ(berlin->seconds, 3600);
    EXPECT_EQ(berlin->changesAt, Utc("2027-03-28T01:00:00").toSecsSinceEpoch());
}

} // namespace
} // namespace uhr
