#include "core/db/large_cache.h"

#include "core/db/session.h"

#include <QString>

#include <algorithm>

namespace vantrel::db {

LargeCache::LargeCache(Session& s, int kib)
    : s_(s), previous_(s.queryOne(QStringLiteral("PRAGMA cache_size"))->integer(QStringLiteral("cache_size"))) {
    s.execute(QStringLiteral("PRAGMA cache_size = %1").arg(-kib));
}

LargeCache::~LargeCache() {
    try {
        s_.execute(QStringLiteral("PRAGMA cache_size = %1").arg(previous_));
    } catch (...) {
        // The larger cache then stays until the store is closed: memory, not data.
    }
}

int largeCacheKibFor(int64_t bytes) {
    constexpr int64_t kMinKib = 256 * 1024, kMaxKib = 1024 * 1024;
    return static_cast<int>(std::clamp<int64_t>(bytes / 1024 * 5 / 4 + 64 * 1024, kMinKib, kMaxKib));
}

}  // namespace vantrel::db
