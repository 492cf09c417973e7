/*
 * Looks up the effective user's id in the account database, with a larger buffer each time the
 * entry does not fit.
 */
#include "platform/user_name.h"
#include "platform/user_name_unix.h"

#include <cerrno>
#include <cstddef>
#include <vector>

#include <pwd.h>
#include <unistd.h>

namespace uhr {

QString UserNameOfUid(uid_t uid) {
    const long suggested = sysconf(_SC_GETPW_R_SIZE_MAX);
    std::size_t size = suggested > 0 ? static_cast<std::size_t>(suggested) : 1024U;
    // Large directory entries (LDAP) can exceed the suggestion; grow a few times, then give up.
    constexpr std::size_t kLimit = 1U << 20U;
    while (size <= kLimit) {
        std::vector<char> buffer(size);
        passwd entry{};
        passwd* found = nullptr;
        const int error = getpwuid_r(uid, &entry, buffer.data(), buffer.size(), &found);
        if (error == ERANGE) {
            // From 1024 bytes this makes at most eleven tries, the last with 1048576.
            size *= 2;
            continue;
        }
        // A missing account is no error: the call returns 0 and leaves found null.
        if (error != 0 || found == nullptr || found->pw_name == nullptr) {
            return {};
        }
        // pw_name points into buffer, so the text is copied out before buffer goes.
        return QString::fromLocal8Bit(found->pw_name);
    }
    return {};
}

QString LogonUserName() {
    return UserNameOfUid(geteuid());
}

} // namespace uhr
