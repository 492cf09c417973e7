/*
 * Asks Windows for its message on a code, in the default language, and falls back to our own text.
 */
#include "settings/registry.h"

#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>

#include <array>

namespace uhr {

QString WinErrorText(std::int32_t code) {
    // The width mask keeps the system's line breaks out of the text.
    constexpr DWORD flags =
        FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS | FORMAT_MESSAGE_MAX_WIDTH_MASK;
    std::array<wchar_t, 512> buffer{};
    // No arguments are passed, so inserts such as %1 must stay unexpanded. The result is 0 on
    // failure, also when the text does not fit the buffer.
    const DWORD length = FormatMessageW(flags, nullptr, static_cast<DWORD>(code),
                                        MAKELANGID(LANG_NEUTRAL, SUBLANG_DEFAULT), buffer.data(),
                                        static_cast<DWORD>(buffer.size()), nullptr);
    if (length == 0) {
        return code == 0 ? QString() : unknownErrorText(code);
    }
    return QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(length)).trimmed();
}

} // namespace uhr
