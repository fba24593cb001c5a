/*
 * One mutex guards the flag and the user together, so a reader on another thread never sees half a
 * change; two separate calls may still straddle one.
 */
#include "core/db/signed_in_gate.h"

namespace vantrel::db {

void SignedInGate::follow(std::optional<QString> userId) {
    std::lock_guard lock(mutex_);
    followed_ = true;
    user_ = std::move(userId);
}

bool SignedInGate::allowsPersonWrites() const {
    std::lock_guard lock(mutex_);
    // Only a followed store with no user refuses.
    return !followed_ || user_.has_value();
}

bool SignedInGate::followed() const {
    std::lock_guard lock(mutex_);
    return followed_;
}

std::optional<QString> SignedInGate::signedInUser() const {
    std::lock_guard lock(mutex_);
    return user_;
}

}  // namespace vantrel::db
