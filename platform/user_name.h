#pragma once

#include <QString>

namespace uhr {

// The name of the logged-on user; empty when it cannot be found.
[[nodiscard]] QString LogonUserName();

} // namespace uhr
