#pragma once

#include <QString>

#include <sys/types.h>

namespace uhr {

// The login name of the account with this user id; empty when there is none.
[[nodiscard]] QString UserNameOfUid(uid_t uid);

} // namespace uhr
