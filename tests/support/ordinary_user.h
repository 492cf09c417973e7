#pragma once

namespace uhr::test {

// While it lives the process acts as the user "nobody", for whom file permissions hold, when the
// tests run as root. active() tells whether permissions hold now.
class AsOrdinaryUser {
public:
    AsOrdinaryUser();
    ~AsOrdinaryUser();
    AsOrdinaryUser(const AsOrdinaryUser&) = delete;
    AsOrdinaryUser& operator=(const AsOrdinaryUser&) = delete;

    [[nodiscard]] bool active() const { return active_; }

private:
    bool switched_ = false;
    bool active_ = false;
};

} // namespace uhr::test
