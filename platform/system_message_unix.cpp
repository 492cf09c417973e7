#include "platform/system_message.h"

#include <array>
#include <cstring>

namespace uhr {

namespace {

// strerror_r comes in two forms: the POSIX one fills the buffer and returns 0, the GNU one
// returns the text.
[[maybe_unused]] const char* messageOf(int result, const char* buffer) {
    return result == 0 ? buffer : nullptr;
}

[[maybe_unused]] const char* messageOf(const char* result, const char* /*buffer*/) {
    return result;
}

// glibc answers every code, the ones it does not know with "Unknown error N" (translated);
// only the code's symbolic name tells a known code from an unknown one.
bool systemKnows(int code, const char* message) {
#if defined(__GLIBC__) && (__GLIBC__ > 2 || (__GLIBC__ == 2 && __GLIBC_MINOR__ >= 32))
    static_cast<void>(message);
    return strerrorname_np(code) != nullptr;
#else
    static_cast<void>(code);
    return message != nullptr && std::strncmp(message, "Unknown error", 13) != 0;
#endif
}

} // namespace

std::optional<QString> SystemMessage(int code) {
    std::array<char, 512> buffer{};
    const char* message = messageOf(strerror_r(code, buffer.data(), buffer.size()), buffer.data());
    if (message == nullptr || !systemKnows(code, message)) {
        return std::nullopt;
    }
    QString text = QString::fromLocal8Bit(message);
    text.replace(u'\r', u' ').replace(u'\n', u' ');
    return text.trimmed();
}

} // namespace uhr
