#pragma once

#include <QString>

#include <optional>

namespace uhr {

// The system's message for an error code (errno), on one line, in the user's language where the
// system has it; nothing for a code the system does not know.
[[nodiscard]] std::optional<QString> SystemMessage(int code);

} // namespace uhr
