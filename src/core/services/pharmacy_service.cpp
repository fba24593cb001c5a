#include "core/services/pharmacy_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/table_sql.h"
#include "core/db/tables/stock_movements.h"
#include "core/services/product_columns.h"
#include "core/services/service_errors.h"

#include <QHash>

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

const QString kBatch = QStringLiteral("b");
const QString kProduct = QStringLiteral("p");

// The stock levels of the products that have live batches, from the stock sums the store keeps
// per product (the sums of their live movements), never from the movements themselves.
QHash<QString, int64_t> stockOfBatchProducts(Session& s) {
    QHash<QString, int64_t> out;
    for (const ResultRow& r : s.query(QStringLiteral(
             "SELECT product_id, qty FROM stock_sums "
             "WHERE product_id IN (SELECT product_id FROM batches WHERE deleted_at IS NULL)")))
        out.insert(r.text(QStringLiteral("product_id")), r.integer(QStringLiteral("qty")));
    return out;
}

}  // namespace

PharmacyService::PharmacyService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

std::vector<BatchStatus> PharmacyService::batchesIn(Session& s) {
    const auto rows = s.query(QStringLiteral("SELECT ") + joinColumns(BatchesTable::spec(), kBatch) +
                              QStringLiteral(", ") + productColumnsWithoutImage(kProduct) +
                              QStringLiteral(" FROM batches b JOIN products p ON p.id = b.product_id "
                                             "WHERE b.deleted_at IS NULL AND p.deleted_at IS NULL"));
    const QHash<QString, int64_t> stock = stockOfBatchProducts(s);
    const QDateTime now = s.now();

    struct Group {
        Product product;
        std::vector<StockBatch> batches;
    };
    QHash<QString, Group> groups;
    for (const ResultRow& r : rows) {
        StockBatch b = StockBatch::read(r, kBatch);
        auto it = groups.find(b.productId);
        if (it == groups.end()) it = groups.insert(b.productId, Group{Product::read(r, kProduct), {}});
        it->batches.push_back(std::move(b));
    }

    std::vector<BatchStatus> out;
    for (const Group& g : std::as_const(groups)) {
        const QHash<QString, int64_t> shares = allocateFefo(g.batches, stock.value(g.product.id, 0));
        for (const StockBatch& b : g.batches) {
            const int64_t share = shares.value(b.id, 0);
            if (share < 1) continue;
            out.push_back(BatchStatus{b, g.product, share, daysUntil(b.expiry, now)});
        }
    }
    std::sort(out.begin(), out.end(), [](const BatchStatus& a, const BatchStatus& b) {
        if (a.batch.expiry != b.batch.expiry) return a.batch.expiry < b.batch.expiry;
        if (a.batch.createdAt != b.batch.createdAt) return a.batch.createdAt < b.batch.createdAt;
        return a.batch.id < b.batch.id;
    });
    return out;
}

QFuture<std::vector<BatchStatus>> PharmacyService::batches() {
    return db_.run([self = *this](Session& s) mutable { return self.batchesIn(s); });
}

LiveQuery<std::vector<BatchStatus>>* PharmacyService::watchBatches(QObject* parent) {
    return db_.watch<std::vector<BatchStatus>>({QStringLiteral("batches"), QStringLiteral("products")},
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
        self.deleteBatchIn(s, batchId);
    });
}

}  // namespace vantrel
