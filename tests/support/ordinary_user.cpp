#include "tests/support/ordinary_user.h"

#include <sys/types.h>
#include <cstdlib>

#include <unistd.h>

namespace uhr::test {

namespace {
constexpr uid_t Nobody = 65534;
} // namespace

AsOrdinaryUser::AsOrdinaryUser() {
    if (::geteuid() != 0) {
        active_ = true;
        return;
    }
    if (::setegid(Nobody) != 0) {
        return;
    }
    if (::seteuid(Nobody) != 0) {
        // Back to root's group; a failure here leaves nothing else to try.
        if (::setegid(0) != 0) {
            std::abort();
        }
        return;
    }
    switched_ = true;
    active_ = true;
}

AsOrdinaryUser::~AsOrdinaryUser() {
    // The tests go on as root: a switch back that fails would make every later result wrong.
    if (switched_ && (::seteuid(0) != 0 || ::setegid(0) != 0)) {
        std::abort();
    }
}

} // namespace uhr::test
