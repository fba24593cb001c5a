#include "core/db/ids.h"

#include <QRandomGenerator>

#include <array>
#include <cstring>
#include <limits>
#include <mutex>
#include <stdexcept>

namespace vantrel::db {

namespace {

// Random bytes drawn from the system's generator (as QUuid's are) a few kilobytes at a time
// rather than ten bytes per id; each thread keeps its own supply. Not OpenSSL's generator: it
// keeps state per thread that is freed only once the thread has ended, which a store's worker
// may not have done yet when the program exits.
void randomBytes(unsigned char* out, size_t n) {
    thread_local std::array<quint32, 1024> pool{};
    thread_local size_t used = sizeof pool;
    auto* bytes = reinterpret_cast<unsigned char*>(pool.data());
    if (used + n > sizeof pool) {
        QRandomGenerator::system()->fillRange(pool.data(), pool.size());
        used = 0;
    }
    std::memcpy(out, bytes + used, n);
    std::memset(bytes + used, 0, n);  // a byte is handed out once
    used += n;
}

// Ids of one millisecond carry a 42-bit counter after the time (the 12 bits of rand_a and the
// top 30 bits of rand_b, as RFC 9562 allows), so that ids made by this process at the same
// time list in the order they were made, whichever thread made them. A counter starts at a
// random value below 2^41, which leaves room for more ids than one millisecond can hold; the
// last 32 bits stay random. The counters of the last few milliseconds used are kept, so that
// stores on clocks of their own (two pinned clocks in one process) each keep their order.
constexpr int kCounterBits = 42;
constexpr quint64 kCounterEnd = quint64(1) << kCounterBits;

quint64 nextCounter(qint64 unixMillis) {
    struct Recent {
        qint64 millis = std::numeric_limits<qint64>::min();
        quint64 counter = 0;
    };
    static std::mutex mutex;
    static std::array<Recent, 16> recent;
    static size_t oldest = 0;
    const std::lock_guard lock(mutex);
    for (Recent& r : recent) {
        if (r.millis != unixMillis) continue;
        if (++r.counter >= kCounterEnd) throw std::runtime_error("too many ids in one millisecond");
        return r.counter;
    }
    unsigned char seed[6];
    randomBytes(seed, sizeof seed);
    quint64 start = 0;
    for (const unsigned char byte : seed) start = start << 8 | byte;
    Recent& slot = recent[oldest];
    oldest = (oldest + 1) % recent.size();
    slot = {unixMillis, start & ((kCounterEnd >> 1) - 1)};
    return slot.counter;
}

}  // namespace

QString newIdAt(qint64 unixMillis) {
    std::array<unsigned char, 16> b{};
    const quint64 counter = nextCounter(unixMillis);
    randomBytes(b.data() + 12, 4);
    const auto ms = static_cast<quint64>(unixMillis);
    for (int i = 0; i < 6; ++i) b[static_cast<size_t>(i)] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
    b[6] = static_cast<unsigned char>(0x70 | (counter >> 38));          // version 7, counter bits 41..38
    b[7] = static_cast<unsigned char>(counter >> 30);                   // bits 37..30
    b[8] = static_cast<unsigned char>(0x80 | ((counter >> 24) & 0x3f)); // RFC 9562 variant, bits 29..24
    b[9] = static_cast<unsigned char>(counter >> 16);
    b[10] = static_cast<unsigned char>(counter >> 8);
    b[11] = static_cast<unsigned char>(counter);
    static const char* hex = "0123456789abcdef";
    // Written into a buffer and made a string once: every row a sale writes takes a new id.
    std::array<char, 36> text{};
    size_t at = 0;
    for (size_t i = 0; i < b.size(); ++i) {
        if (i == 4 || i == 6 || i == 8 || i == 10) text[at++] = '-';
        text[at++] = hex[b[i] >> 4];
        text[at++] = hex[b[i] & 0x0f];
    }
    return QString::fromLatin1(text.data(), static_cast<qsizetype>(text.size()));
}

QString newId() { return newIdAt(QDateTime::currentMSecsSinceEpoch()); }

QDateTime nowUtc() { return QDateTime::currentDateTimeUtc(); }

}  // namespace vantrel::db
