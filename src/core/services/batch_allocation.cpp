/*
 * Shares out a stock figure greedily over the batches, sorted from the latest expiry to the
 * earliest.
 */
#include "core/services/batch_allocation.h"

#include <algorithm>

namespace vantrel {

QHash<QString, int64_t> allocateFefo(const std::vector<db::StockBatch>& batches, int64_t stock) {
    std::vector<const db::StockBatch*> order;
    order.reserve(batches.size());
    for (const db::StockBatch& b : batches) order.push_back(&b);
    std::sort(order.begin(), order.end(), [](const db::StockBatch* a, const db::StockBatch* b) {
        if (a->expiry != b->expiry) return a->expiry > b->expiry;
        if (a->createdAt != b->createdAt) return a->createdAt > b->createdAt;
        return a->id > b->id;
    });
    // Never drops below 0, which keeps the clamp's bounds in order. A stock of 5000 over
    // quantities 3000, 4000 and 1000 gives 3000, 2000 and 0; stock beyond all quantities goes to
    // no batch.
    int64_t left = std::max<int64_t>(stock, 0);
    QHash<QString, int64_t> shares;
    shares.reserve(static_cast<qsizetype>(batches.size()));
    for (const db::StockBatch* b : order) {
        // A received quantity below 0 (bad replicated data) takes nothing rather than giving stock back.
        const int64_t share = std::clamp<int64_t>(b->qty, 0, left);
        shares.insert(b->id, share);
        left -= share;
    }
    return shares;
}

}  // namespace vantrel
