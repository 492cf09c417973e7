#include "platform/user_name.h"

#include <vector>

#include <windows.h>

namespace uhr {

QString LogonUserName() {
    // 256 characters (UNLEN) and the terminating zero.
    std::vector<wchar_t> buffer(257);
    auto size = static_cast<DWORD>(buffer.size());
    if (!GetUserNameW(buffer.data(), &size)) {
        if (GetLastError() != ERROR_INSUFFICIENT_BUFFER) {
            return {};
        }
        buffer.resize(size);
        if (!GetUserNameW(buffer.data(), &size)) {
            return {};
        }
    }
    // size counts the terminating zero.
    return size > 0 ? QString::fromWCharArray(buffer.data(), static_cast<qsizetype>(size) - 1)
                    : QString();
}

} // namespace uhr
