#pragma once

#include <QString>

#include <cstdint>

namespace uhr {

class SettingsStore;

// Deletes the application's whole tree of settings (on Linux its INI file). Returns the empty
// text on success, also when there was none, else WinErrorText of the failure's code.
[[nodiscard]] QString DeleteRegTree(SettingsStore& store, const QString& application);

// The system's message for a status code (errno on Linux, a Windows status code on Windows), on
// one line; "Unbekannter Windows-Fehler: &H" and the code in upper-case hexadecimal (a negative
// code as its 32-bit two's complement) when the system has no message for it.
[[nodiscard]] QString WinErrorText(std::int32_t code);

// The fallback text on its own.
[[nodiscard]] QString unknownErrorText(std::int32_t code);

} // namespace uhr
