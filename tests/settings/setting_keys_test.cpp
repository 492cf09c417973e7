/*
 * Pins the settings tables word for word: names as written, names as read, default texts and
 * order. expectTable compares a table with literal rows by position, and the other tests check the
 * access paths built on the same keys, such as the unload order and the keys of each weekday.
 */
#include "settings/setting_keys.h"

#include <gtest/gtest.h>

#include <string_view>

namespace uhr {
namespace {

// One expected table entry. The two names are separate because they can differ: the break is
// written as "Pause_min" and read as "pause_min".
struct Row {
    std::string_view written;
    std::string_view read;
    std::string_view defaultText;
};

// Compares by position, so two swapped keys fail although both exist. The size check ends the
// helper before the loop can index past a shorter table; the calling test still goes on.
void expectTable(std::span<const SettingKey> table, std::span<const Row> rows) {
    ASSERT_EQ(table.size(), rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i) {
        SCOPED_TRACE(std::string(rows[i].written));
        EXPECT_EQ(table[i].name, rows[i].written);
        EXPECT_EQ(table[i].readName, rows[i].read);
        EXPECT_EQ(table[i].defaultText, rows[i].defaultText);
    }
}

TEST(SettingKeys, ClockKeysInStartUpOrder) {
    const Row rows[] = {
        {"uhrTOP", "uhrTOP", "1000"},
        {"uhrLeft", "uhrLeft", "1000"},
        {"txtHeight", "txtHeight", "2220"},
        {"Check1.Value", "Check1.Value", "1"},
        {"Digi", "Digi", "ON"},
        {"lbl_TYPE", "lbl_TYPE", "2"},
        {"txtWorldtime", "txtWorldtime", "0"},
        {"txtStadt", "txtStadt", ""},
        {"chkArb.Value", "chkArb.Value", "1"},
    };
    expectTable(uhrKeys(), rows);
    // Ties the enumerator to its row by name, which the comparison by position does not do.
    EXPECT_EQ(settingKey(UhrKey::chkArb_Value).name, "chkArb.Value");
}

TEST(SettingKeys, WorkingTimeKeysInTableOrder) {
    // The default share path is the one row that depends on the platform: backslashes on Windows,
    // forward slashes elsewhere.
    const Row rows[] = {
#ifdef Q_OS_WIN
        {"Pfad", "Pfad", "\\\\fileserver\\PM_Archiv\\"},
#else
        {"Pfad", "Pfad", "//fileserver/PM_Archiv/"},
#endif
        {"Pause_min", "pause_min", "49"},
        {"Arbeitszeit", "Arbeitszeit", "7"},
        {"kommt_h", "kommt_h", "7"},
        {"kommt_min", "kommt_min", "7"},
        {"geht_h", "geht_h", "7"},
        {"geht_min", "geht_min", "7"},
        {"txt_woche(0)", "txt_woche(0)", "1"},
        {"txt_woche(1)", "txt_woche(1)", "1"},
        {"txt_woche(2)", "txt_woche(2)", "1"},
        {"txt_woche(3)", "txt_woche(3)", "1"},
        {"txt_woche(4)", "txt_woche(4)", "1"},
        {"Text1(0)", "Text1(0)", "Montag"},
        {"Text1(1)", "Text1(1)", "Dienstag"},
        {"Text1(2)", "Text1(2)", "Mittwoch"},
        {"Text1(3)", "Text1(3)", "Donnerstag"},
        {"Text1(4)", "Text1(4)", "Freitag"},
        {"txt_KTRAEGER(0)", "txt_KTRAEGER(0)", "Kostenträg."},
        {"txt_KTRAEGER(1)", "txt_KTRAEGER(1)", "siehe SAP"},
        {"txt_KTRAEGER(2)", "txt_KTRAEGER(2)", "siehe SAP"},
        {"txt_KTRAEGER(3)", "txt_KTRAEGER(3)", "siehe SAP"},
        {"txt_KTRAEGER(4)", "txt_KTRAEGER(4)", "siehe SAP"},
    };
    expectTable(zeitKeys(), rows);
    // The table holds UTF-8 bytes, and defaultText() must decode them: "ä" is two bytes there but
    // one character here.
    EXPECT_EQ(defaultText(settingKey(ZeitKey::txt_KTRAEGER_0)), "Kostenträg.");
}

// Seven of the nine clock keys, in an order different from start-up; uhrTOP and uhrLeft are not
// among them.
TEST(SettingKeys, ClockUnloadOrder) {
    const std::string_view expected[] = {"Digi",         "lbl_TYPE", "Check1.Value", "chkArb.Value",
                                         "txtWorldtime", "txtStadt", "txtHeight"};
    ASSERT_EQ(uhrUnloadOrder().size(), std::size(expected));
    for (std::size_t i = 0; i < std::size(expected); ++i) {
        EXPECT_EQ(settingKey(uhrUnloadOrder()[i]).name, expected[i]);
    }
}

TEST(SettingKeys, WeekdayRows) {
    // Days count from 0 for Monday, matching the index in the name: day 0 gives "Text1(0)", whose
    // default is "Montag".
    for (int day = 0; day < 5; ++day) {
        SCOPED_TRACE(day);
        const QString index = QStringLiteral("(%1)").arg(day);
        EXPECT_EQ(writeName(settingKey(txtWocheKey(day))), QStringLiteral("txt_woche") + index);
        EXPECT_EQ(writeName(settingKey(text1Key(day))), QStringLiteral("Text1") + index);
        EXPECT_EQ(writeName(settingKey(txtKtraegerKey(day))),
                  QStringLiteral("txt_KTRAEGER") + index);
    }
}

TEST(SettingKeys, ApplicationsAndSection) {
    EXPECT_EQ(uhrApplication(), "uhr");
    EXPECT_EQ(zeitApplication(), "Zeit");
    EXPECT_EQ(optionenSection(), "Optionen");
}

} // namespace
} // namespace uhr
