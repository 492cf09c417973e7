/*
 * Holds the names and default texts of the settings and connects them with the store. An enum
 * value is cast to an index into its table, so the tables must keep the order of the enums. A read
 * looks up the entry and hands its read name and default to the store; a write turns enum values
 * into write names and passes them on in one call. The tables are constants, so spans and
 * references to them stay valid while the program runs.
 */
#include "settings/setting_keys.h"

#include "settings/settings_store.h"

#include <QtGlobal>

#include <array>
#include <cstddef>

namespace uhr {

namespace {

// The archive folder of a first start: a network share, ending with the separator so that a
// file name can follow directly.
#ifdef Q_OS_WIN
constexpr std::string_view DefaultArchive = "\\\\fileserver\\PM_Archiv\\";
#else
constexpr std::string_view DefaultArchive = "//fileserver/PM_Archiv/";
#endif

// For entries read and written under one spelling; an entry with two is spelled out in its table.
constexpr SettingKey key(std::string_view name, std::string_view defaultText) {
    return {name, name, defaultText};
}

// The position is the key: entry 3 has to be UhrKey::Check1_Value. One entry too few would still
// compile and leave an empty one at the end.
constexpr std::array<SettingKey, 9> UhrKeys = {{
    key("uhrTOP", "1000"),
    key("uhrLeft", "1000"),
    key("txtHeight", "2220"),
    key("Check1.Value", "1"),
    key("Digi", "ON"),
    key("lbl_TYPE", "2"),
    key("txtWorldtime", "0"),
    key("txtStadt", ""),
    key("chkArb.Value", "1"),
}};

// "Pause_min" and "pause_min" reach the same value because the store ignores letter case.
constexpr std::array<SettingKey, 22> ZeitKeys = {{
    key("Pfad", DefaultArchive),
    {"Pause_min", "pause_min", "49"},
    key("Arbeitszeit", "7"),
    key("kommt_h", "7"),
    key("kommt_min", "7"),
    key("geht_h", "7"),
    key("geht_min", "7"),
    key("txt_woche(0)", "1"),
    key("txt_woche(1)", "1"),
    key("txt_woche(2)", "1"),
    key("txt_woche(3)", "1"),
    key("txt_woche(4)", "1"),
    key("Text1(0)", "Montag"),
    key("Text1(1)", "Dienstag"),
    key("Text1(2)", "Mittwoch"),
    key("Text1(3)", "Donnerstag"),
    key("Text1(4)", "Freitag"),
    key("txt_KTRAEGER(0)", "Kostenträg."),
    key("txt_KTRAEGER(1)", "siehe SAP"),
    key("txt_KTRAEGER(2)", "siehe SAP"),
    key("txt_KTRAEGER(3)", "siehe SAP"),
    key("txt_KTRAEGER(4)", "siehe SAP"),
}};

// uhrTOP and uhrLeft are not in this list; a new key joins it only by hand.
constexpr std::array<UhrKey, 7> UhrUnloadOrder = {
    UhrKey::Digi,         UhrKey::lbl_TYPE, UhrKey::Check1_Value, UhrKey::chkArb_Value,
    UhrKey::txtWorldtime, UhrKey::txtStadt, UhrKey::txtHeight,
};

QString text(std::string_view utf8) {
    return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Counts on the five rows of a group standing together in the enum: txt_woche_0 is 7, so day 4
// gives 11, txt_woche_4. Day 5 would already be Text1_0, and Q_ASSERT checks the range only in
// builds that keep assertions.
ZeitKey dayKey(ZeitKey monday, int day) {
    Q_ASSERT(day >= 0 && day <= 4);
    return static_cast<ZeitKey>(static_cast<int>(monday) + day);
}

// The type of Key picks the settingKey overload and so the table; the caller must name the
// matching application.
template <typename Key>
bool writeTable(SettingsStore& store, std::string_view application,
                const std::vector<std::pair<Key, QString>>& values) {
    std::vector<SettingValue> named;
    named.reserve(values.size());
    for (const auto& [k, value] : values) {
        named.push_back({writeName(settingKey(k)), value});
    }
    return store.write(text(application), optionenSection(), named);
}

} // namespace

std::span<const SettingKey> uhrKeys() {
    return UhrKeys;
}

std::span<const SettingKey> zeitKeys() {
    return ZeitKeys;
}

std::span<const UhrKey> uhrUnloadOrder() {
    return UhrUnloadOrder;
}

const SettingKey& settingKey(UhrKey key) {
    // A value cast from outside the enum makes at() throw instead of reading past the table.
    return UhrKeys.at(static_cast<std::size_t>(key));
}

const SettingKey& settingKey(ZeitKey key) {
    return ZeitKeys.at(static_cast<std::size_t>(key));
}

ZeitKey txtWocheKey(int day) {
    return dayKey(ZeitKey::txt_woche_0, day);
}

ZeitKey text1Key(int day) {
    return dayKey(ZeitKey::Text1_0, day);
}

ZeitKey txtKtraegerKey(int day) {
    return dayKey(ZeitKey::txt_KTRAEGER_0, day);
}

QString writeName(const SettingKey& key) {
    return text(key.name);
}

QString readName(const SettingKey& key) {
    return text(key.readName);
}

QString defaultText(const SettingKey& key) {
    return text(key.defaultText);
}

QString uhrApplication() {
    return text(UhrApplication);
}

QString zeitApplication() {
    return text(ZeitApplication);
}

QString optionenSection() {
    return text(OptionenSection);
}

QString readSetting(const SettingsStore& store, UhrKey key) {
    const SettingKey& entry = settingKey(key);
    return store.read(uhrApplication(), optionenSection(), readName(entry), defaultText(entry));
}

QString readSetting(const SettingsStore& store, ZeitKey key) {
    const SettingKey& entry = settingKey(key);
    return store.read(zeitApplication(), optionenSection(), readName(entry), defaultText(entry));
}

bool writeSettings(SettingsStore& store, const std::vector<std::pair<UhrKey, QString>>& values) {
    return writeTable(store, UhrApplication, values);
}

bool writeSettings(SettingsStore& store, const std::vector<std::pair<ZeitKey, QString>>& values) {
    return writeTable(store, ZeitApplication, values);
}

} // namespace uhr
