/*
 * Prefers the system's message; code 0 without one gives the empty text, not the fallback.
 */
#include "settings/registry.h"

#include "platform/system_message.h"

namespace uhr {

QString WinErrorText(std::int32_t code) {
    if (const std::optional<QString> message = SystemMessage(code)) {
        return *message;
    }
    return code == 0 ? QString() : unknownErrorText(code);
}

} // namespace uhr
