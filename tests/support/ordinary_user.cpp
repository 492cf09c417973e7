#include "tests/support/ordinary_user.h"

#include <sys/types.h>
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
        static_cast<void>(::setegid(0));
        return;
    }
    switched_ = true;
    active_ = true;
}

AsOrdinaryUser::~AsOrdinaryUser() {
    if (switched_) {
        static_cast<void>(::seteuid(0));
        static_cast<void>(::setegid(0));
    }
}

} // namespace uhr::test
