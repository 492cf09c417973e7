#pragma once

#include <QString>

#include <span>
#include <string_view>
#include <utility>
#include <vector>

namespace uhr {

class SettingsStore;

// The applications and the one section the program keeps its settings under.
inline constexpr std::string_view UhrApplication = "uhr";
inline constexpr std::string_view ZeitApplication = "Zeit";
inline constexpr std::string_view OptionenSection = "Optionen";

// One value of a key table. Texts are UTF-8.
struct SettingKey {
    std::string_view name;     // the name the value is written under
    std::string_view readName; // the name it is read under; the same value, only spelled apart
    std::string_view defaultText;
};

// The clock's keys of application "uhr", in the order the start-up reads them.
enum class UhrKey {
    uhrTOP,
    uhrLeft,
    txtHeight,
    Check1_Value,
    Digi,
    lbl_TYPE,
    txtWorldtime,
    txtStadt,
    chkArb_Value,
};

// The working-time window's keys of application "Zeit", in the order its load reads them and
// its unload writes them.
enum class ZeitKey {
    Pfad,
    pause_min,
    Arbeitszeit,
    kommt_h,
    kommt_min,
    geht_h,
    geht_min,
    txt_woche_0,
    txt_woche_1,
    txt_woche_2,
    txt_woche_3,
    txt_woche_4,
    Text1_0,
    Text1_1,
    Text1_2,
    Text1_3,
    Text1_4,
    txt_KTRAEGER_0,
    txt_KTRAEGER_1,
    txt_KTRAEGER_2,
    txt_KTRAEGER_3,
    txt_KTRAEGER_4,
};

// The nine keys of "uhr" in start-up order; entry i belongs to UhrKey(i).
[[nodiscard]] std::span<const SettingKey> uhrKeys();

// The 22 keys of "Zeit" in table order; entry i belongs to ZeitKey(i).
[[nodiscard]] std::span<const SettingKey> zeitKeys();

// The seven keys the clock's unload writes, in its order.
[[nodiscard]] std::span<const UhrKey> uhrUnloadOrder();

[[nodiscard]] const SettingKey& settingKey(UhrKey key);
[[nodiscard]] const SettingKey& settingKey(ZeitKey key);

// The keys of the weekday rows 0 (Monday) to 4 (Friday) of the weekly table.
[[nodiscard]] ZeitKey txtWocheKey(int day);
[[nodiscard]] ZeitKey text1Key(int day);
[[nodiscard]] ZeitKey txtKtraegerKey(int day);

// The texts of a table entry as QString.
[[nodiscard]] QString writeName(const SettingKey& key);
[[nodiscard]] QString readName(const SettingKey& key);
[[nodiscard]] QString defaultText(const SettingKey& key);

[[nodiscard]] QString uhrApplication();
[[nodiscard]] QString zeitApplication();
[[nodiscard]] QString optionenSection();

// Reads one key of the table under its read name, with its default.
[[nodiscard]] QString readSetting(const SettingsStore& store, UhrKey key);
[[nodiscard]] QString readSetting(const SettingsStore& store, ZeitKey key);

// Writes the values in the order given under their write names, in one save; false when the
// save failed (the store's lastError() tells why).
bool writeSettings(SettingsStore& store, const std::vector<std::pair<UhrKey, QString>>& values);
bool writeSettings(SettingsStore& store, const std::vector<std::pair<ZeitKey, QString>>& values);

} // namespace uhr
