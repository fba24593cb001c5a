#include "core/db/ids.h"

#include <openssl/rand.h>

#include <array>
#include <cstring>
#include <stdexcept>

namespace vantrel::db {

namespace {

// Random bytes drawn from the system's generator a few kilobytes at a time rather than ten
// bytes per id; each thread keeps its own supply.
void randomBytes(unsigned char* out, size_t n) {
    thread_local std::array<unsigned char, 4096> pool{};
    thread_local size_t used = pool.size();
    if (used + n > pool.size()) {
        if (RAND_bytes(pool.data(), static_cast<int>(pool.size())) != 1)
            throw std::runtime_error("no random source for ids");
        used = 0;
    }
    std::memcpy(out, pool.data() + used, n);
    std::memset(pool.data() + used, 0, n);  // a byte is handed out once
    used += n;
}

}  // namespace

QString newIdAt(qint64 unixMillis) {
    std::array<unsigned char, 16> b{};
    randomBytes(b.data() + 6, 10);
    const auto ms = static_cast<quint64>(unixMillis);
    for (int i = 0; i < 6; ++i) b[static_cast<size_t>(i)] = static_cast<unsigned char>(ms >> (8 * (5 - i)));
    b[6] = static_cast<unsigned char>((b[6] & 0x0f) | 0x70);  // version 7
    b[8] = static_cast<unsigned char>((b[8] & 0x3f) | 0x80);  // RFC 9562 variant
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
