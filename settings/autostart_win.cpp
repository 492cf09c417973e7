/*
 * Writes and deletes one string value under the current user's Run key, which Windows reads at
 * logon. Both functions open the key, act once and close it again before they judge the result; a
 * key that cannot be opened gives false.
 */
#include "settings/autostart.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <string>

namespace uhr {

namespace {

constexpr wchar_t RunKey[] = L"SOFTWARE\\Microsoft\\Windows\\CurrentVersion\\Run";

// Query, set, create subkey, enumerate, notify and create link: the key is opened, never
// created.
constexpr REGSAM RunAccess = 0x3F;

} // namespace

bool SetAutoRun(const QString& /*configFolder*/, const QString& sDescr, const QString& sPath) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, RunAccess, &key) != ERROR_SUCCESS) {
        return false;
    }
    const std::wstring name = sDescr.toStdWString();
    const std::wstring data = sPath.toStdWString();
    // The size is in bytes and takes in the ending null, as REG_SZ expects: 10 characters give (10
    // + 1) * 2 = 22.
    const auto bytes = static_cast<DWORD>((data.size() + 1) * sizeof(wchar_t));
    const LSTATUS status = RegSetValueExW(key, name.c_str(), 0, REG_SZ,
                                          reinterpret_cast<const BYTE*>(data.c_str()), bytes);
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

bool RemoveAutoRun(const QString& /*configFolder*/, const QString& sDescr) {
    HKEY key = nullptr;
    if (RegOpenKeyExW(HKEY_CURRENT_USER, RunKey, 0, RunAccess, &key) != ERROR_SUCCESS) {
        return false;
    }
    const std::wstring name = sDescr.toStdWString();
    // Deleting a value that does not exist fails, so the result is also false when nothing was
    // registered.
    const LSTATUS status = RegDeleteValueW(key, name.c_str());
    RegCloseKey(key);
    return status == ERROR_SUCCESS;
}

} // namespace uhr
