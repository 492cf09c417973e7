#pragma once

#include "settings/setting_keys.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace uhr {
class SettingsStore;
}

namespace uhr::soak {

// What the saver writes in its save number n, and how a reader tells which save a file holds.
// Every save differs from the one before in every value, so a file mixed of two saves, or cut
// short, is told from a whole one.

// The time sheet's 22 values of save n: each carries n, blanks at both ends, quotes, umlauts,
// ";" and "=", so the file needs its quoting rules, and enough text that a save takes a while.
[[nodiscard]] std::vector<std::pair<ZeitKey, QString>> sheetValues(std::uint64_t n);

// The save whose 22 values the store reads, when they are all of one save.
[[nodiscard]] std::optional<std::uint64_t> sheetSaveNumber(const SettingsStore& store);

// The eight lines of the weekly list of save n, in the window's form.
[[nodiscard]] QStringList listLines(std::uint64_t n);

// The file as the list of save n is written: Windows-1252, CR LF after every line.
[[nodiscard]] QByteArray listBytes(std::uint64_t n);

// The save a list file holds, when its bytes are exactly that save's list.
[[nodiscard]] std::optional<std::uint64_t> listSaveNumber(const QByteArray& bytes);

} // namespace uhr::soak
