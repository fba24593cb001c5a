#include "core/db/session_clock.h"

namespace vantrel::db {

namespace {

// The clock lent on this thread (the store's worker runs one unit of work at a time), or none.
const Clock*& lent() {
    thread_local const Clock* clock = nullptr;
    return clock;
}

}  // namespace

SessionClock::SessionClock(Clock clock) : clock_(std::move(clock)) {
    previous_ = lent();
    if (clock_) lent() = &clock_;
}

SessionClock::~SessionClock() { lent() = previous_; }

Clock lendableClock(Clock own) {
    return [own = std::move(own)] {
        if (const Clock* clock = lent()) return (*clock)();
        return own();
    };
}

}  // namespace vantrel::db
