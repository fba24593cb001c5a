#pragma once
// The main PC's memory of refused replication bodies, per client address: five refusals block
// the address for 600 seconds after the latest one, and one body that opens clears it.
//
// Times come from a monotonic clock, so that setting the PC's clock back or forth neither lifts
// nor stretches a block. Refusals count towards a block while each comes within 600 s of the one
// before; an address with fewer than five whose latest is older starts again from none. The table
// is bounded: such spent entries are dropped, and beyond a size cap the entries whose latest
// refusal is oldest go.

#include <QHash>
#include <QString>

#include <cstdint>
#include <functional>

namespace vantrel::sync {

// Milliseconds on a clock that never goes back (its zero means nothing).
using MonotonicClock = std::function<int64_t()>;
MonotonicClock steadyClock();

class FailureTable {
public:
    static constexpr int blockAfter = 5;
    static constexpr int64_t blockMs = 600'000;
    static constexpr int defaultCapacity = 1024;

    explicit FailureTable(MonotonicClock clock = steadyClock(), int capacity = defaultCapacity);

    // Five refusals or more and the latest less than 600 s ago.
    bool isBlocked(const QString& address) const;
    void recordRefusal(const QString& address);
    void clear(const QString& address);

    int refusals(const QString& address) const;  // 0 when not in the table
    int size() const { return static_cast<int>(entries_.size()); }

private:
    struct Entry {
        int count = 0;
        int64_t blockedUntil = 0;
    };
    void prune(int64_t now);

    MonotonicClock clock_;
    int capacity_;
    QHash<QString, Entry> entries_;
};

}  // namespace vantrel::sync
