#pragma once
// A clock lent to the store's work: while a SessionClock lives on the store's worker, the session's
// now() reads the lent clock instead of the store's own. The work of a service built on the
// program's clock so stamps its rows, dates, ids and numbers by that clock, and one unit of work
// never mixes two clocks. Lending nests; the clock lent before comes back.

#include "core/db/clock.h"

#include <type_traits>
#include <utility>

namespace vantrel::db {

class Session;

class SessionClock {
public:
    // An empty clock lends nothing: the store's own clock holds.
    explicit SessionClock(Clock clock);
    ~SessionClock();
    SessionClock(const SessionClock&) = delete;
    SessionClock& operator=(const SessionClock&) = delete;

private:
    Clock clock_;
    const Clock* previous_ = nullptr;
};

// `own`, unless a clock is lent on the calling thread: what AppDatabase gives its session.
Clock lendableClock(Clock own);

// `f(Session&)` wrapped so that it runs under `clock` (see SessionClock).
template <class F>
auto onClock(Clock clock, F f) {
    return [clock = std::move(clock), f = std::move(f)](Session& s) mutable -> std::invoke_result_t<F&, Session&> {
        const SessionClock lent(clock);
        return f(s);
    };
}

}  // namespace vantrel::db
