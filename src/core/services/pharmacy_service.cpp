#include "core/services/pharmacy_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/row_at.h"
#include "core/db/session.h"
#include "core/db/tables/stock_movements.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"

#include <QHash>

#include <algorithm>
#include <optional>
#include <utility>

namespace vantrel {

using namespace vantrel::db;

namespace {

// The live batches of live products, each with only what the lists show of it and of its
// product, and the product's stock from the stock sums the store keeps (never its movements).
// Grouped by product, each group in the order the stock is attributed: latest expiry first, then
// the later received first (see allocateFefo). Read by position: looking 20 000 rows' columns up
// by name, and making every column of both records, cost ten times the query.
const QString& batchRowsSql() {
    static const QString sql = QStringLiteral(
        "SELECT b.id, b.product_id, b.batch_no, b.expiry, b.created_at, b.qty, p.name, p.unit, "
        "COALESCE(ss.qty, 0) FROM batches b JOIN products p ON p.id = b.product_id "
        "LEFT JOIN stock_sums ss ON ss.product_id = b.product_id "
        "WHERE b.deleted_at IS NULL AND p.deleted_at IS NULL "
        "ORDER BY b.product_id, b.expiry DESC, b.created_at DESC, b.id DESC");
    return sql;
}

}  // namespace

PharmacyService::PharmacyService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

std::vector<BatchStatus> PharmacyService::batchesIn(Session& s) {
    const QDateTime now = s.now();
    // Days left per expiry second: batches share a few hundred expiry dates (received as
    // midnights), and a local date costs a time-zone lookup.
    QHash<int64_t, int64_t> daysLeftAt;
    const auto daysLeft = [&](int64_t expiry, const QDateTime& at) {
        auto it = daysLeftAt.constFind(expiry);
        if (it == daysLeftAt.constEnd()) it = daysLeftAt.insert(expiry, daysUntil(at, now));
        return *it;
    };

    std::vector<BatchStatus> out;
    std::vector<std::pair<int64_t, int64_t>> keys;  // expiry and created_at of each listed batch
    std::optional<QString> product;                 // whose batches are being read
    int64_t left = 0;                               // of its stock, not yet attributed
    s.forEach(batchRowsSql(), {}, [&](const ResultRow& r) {
        const std::vector<SqlValue>& v = r.values();  // in the order of batchRowsSql
        const QString productId = textAt(v, 1);
        if (productId != product) {
            product = productId;
            left = std::max<int64_t>(integerAt(v, 8), 0);  // a negative stock counts as none
        }
        // A received quantity below 0 (bad replicated data) takes nothing rather than giving stock back.
        const int64_t share = std::clamp<int64_t>(integerAt(v, 5), 0, left);
        left -= share;
        if (share < 1) return true;
        BatchStatus status;
        status.batch.id = textAt(v, 0);
        status.batch.productId = productId;
        status.batch.batchNo = textAt(v, 2);
        const int64_t expiry = integerAt(v, 3);
        status.batch.expiry = QDateTime::fromSecsSinceEpoch(expiry, Qt::UTC);
        const int64_t createdAt = integerAt(v, 4);
        status.batch.createdAt = QDateTime::fromSecsSinceEpoch(createdAt, Qt::UTC);
        status.batch.qty = integerAt(v, 5);
        status.product.id = productId;
        status.product.name = textAt(v, 6);
        status.product.unit = textAt(v, 7);
        status.remaining = share;
        status.daysLeft = daysLeft(expiry, status.batch.expiry);
        out.push_back(std::move(status));
        keys.emplace_back(expiry, createdAt);
        return true;
    });

    // Earliest expiry first, ties by created_at, then id, on the raw keys.
    std::vector<size_t> order(out.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (keys[a] != keys[b]) return keys[a] < keys[b];
        return out[a].batch.id < out[b].batch.id;
    });
    std::vector<BatchStatus> sorted;
    sorted.reserve(out.size());
    for (const size_t i : order) sorted.push_back(std::move(out[i]));
    return sorted;
}

QFuture<std::vector<BatchStatus>> PharmacyService::batches() {
    return db_.run([self = *this](Session& s) mutable { return self.batchesIn(s); });
}

LiveQuery<std::vector<BatchStatus>>* PharmacyService::watchBatches(QObject* parent) {
    // Stock moves with every sale, return and count: the remaining quantities follow them.
    return db_.watch<std::vector<BatchStatus>>({QStringLiteral("batches"), QStringLiteral("products"),
                                                QStringLiteral("stock_movements")},
                                               [self = *this](Session& s) mutable { return self.batchesIn(s); },
                                               parent);
}

QString PharmacyService::receiveBatchIn(Session& outer, bool addToStock, const QString& batchNo,
                                        const QDateTime& expiry, const QString& productId, int64_t qty) {
    if (qty < 1) throw RefusedException(Refusal::QuantityNotPositive);
    return outer.transaction([&](Session& s) {
        // Refused here rather than by the reference, whose error names no product.
        if (!s.queryOne(QStringLiteral("SELECT 1 AS found FROM products WHERE id = ?"), {productId}))
            throw StateException(QStringLiteral("product not found"));
        const QString number = batchNo.trimmed();
        BatchesCompanion row = BatchesCompanion::insert(productId, number, expiry.toUTC(), qty);
        row.deviceId = deviceId_;
        const StockBatch batch = s.batches().insertReturning(row);
        if (addToStock) {
            StockMovementsCompanion move = StockMovementsCompanion::insert(productId, qty, movementKinds::purchase);
            move.deviceId = deviceId_;
            move.note = std::optional<QString>(movementNotes::lot(number));
            s.stockMovements().insert(move);
        }
        return batch.id;
    });
}

QFuture<QString> PharmacyService::receiveBatch(bool addToStock, QString batchNo, QDateTime expiry, QString productId,
                                               int64_t qty) {
    return db_.transaction([self = *this, addToStock, batchNo = std::move(batchNo), expiry = std::move(expiry),
                            productId = std::move(productId), qty](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.receiveBatchIn(s, addToStock, batchNo, expiry, productId, qty);
    });
}

void PharmacyService::deleteBatchIn(Session& s, const QString& batchId) {
    if (!s.queryOne(QStringLiteral("SELECT 1 AS found FROM batches WHERE id = ?"), {batchId}))
        throw StateException(QStringLiteral("batch not found"));
    // Deleting twice keeps the first deletion's time.
    s.batches().setDeleted(QStringLiteral("\"id\" = ? AND \"deleted_at\" IS NULL"), {batchId}, true);
}

QFuture<void> PharmacyService::deleteBatch(QString batchId) {
    return db_.transaction([self = *this, batchId = std::move(batchId)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.deleteBatchIn(s, batchId);
    });
}

}  // namespace vantrel
