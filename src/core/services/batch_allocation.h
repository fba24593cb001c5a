#pragma once
// First-expired-first-out attribution of a product's stock to its batches. Batches hold no
// stock of their own: the stock on hand is taken to come from the batches that expire last,
// because the older ones are sold first.

#include "core/db/tables/batches.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel {

// Batch id → the part of `stock` (thousandths) attributed to it, for every batch given (0 for
// those the stock does not reach). The latest expiry takes first, each batch at most its
// received quantity; a negative stock counts as 0. Batches expiring together take in a fixed
// order, the later received first (by created_at, then id), so every run gives the same shares.
QHash<QString, int64_t> allocateFefo(const std::vector<db::StockBatch>& batches, int64_t stock);

}  // namespace vantrel
