#include "core/sync/failure_table.h"

#include <chrono>

namespace vantrel::sync {

MonotonicClock steadyClock() {
    return [] {
        return static_cast<int64_t>(
            std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now().time_since_epoch())
                .count());
    };
}

namespace {

// An entry below five whose latest refusal is 600 s past counts for nothing any more: it is as if
// absent. One with five or more stays, so that the next refusal blocks again at once.
template <class E>
bool isLive(const E& e, int64_t now) {
    return e.count >= FailureTable::blockAfter || e.blockedUntil > now;
}

}  // namespace

FailureTable::FailureTable(MonotonicClock clock, int capacity) : clock_(std::move(clock)), capacity_(capacity) {}

bool FailureTable::isBlocked(const QString& address) const {
    const auto it = entries_.constFind(address);
    return it != entries_.constEnd() && it->count >= blockAfter && it->blockedUntil > clock_();
}

void FailureTable::recordRefusal(const QString& address) {
    const int64_t now = clock_();
    Entry& e = entries_[address];
    if (!isLive(e, now)) e.count = 0;
    ++e.count;
    e.blockedUntil = now + blockMs;
    if (entries_.size() > capacity_) prune(now);
}

void FailureTable::clear(const QString& address) { entries_.remove(address); }

int FailureTable::refusals(const QString& address) const {
    const auto it = entries_.constFind(address);
    return it != entries_.constEnd() && isLive(*it, clock_()) ? it->count : 0;
}

void FailureTable::prune(int64_t now) {
    entries_.removeIf([now](const auto& it) { return !isLive(it.value(), now); });
    while (entries_.size() > capacity_) {
        auto oldest = entries_.begin();
        for (auto it = entries_.begin(); it != entries_.end(); ++it)
            if (it->blockedUntil < oldest->blockedUntil) oldest = it;
        entries_.erase(oldest);
    }
}

}  // namespace vantrel::sync
