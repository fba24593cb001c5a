#pragma once
// Pharmacy batches: received lots with their expiry dates, and the live list of the lots that
// still hold stock by first-expired-first-out attribution, with the days left to each expiry.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker.

#include "core/db/clocked_database.h"
#include "core/db/tables/batches.h"
#include "core/db/tables/products.h"
#include "core/services/batch_allocation.h"
#include "core/services/calendar_days.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// A batch that still holds part of its product's stock.
struct BatchStatus {
    db::StockBatch batch;  // what the lists read: id, product_id, batch_no, expiry, created_at, qty
    db::Product product;   // what the lists show: id, name and unit; other columns keep their defaults
    int64_t remaining = 0;  // thousandths of the product's stock attributed to the batch, at least 1
    int64_t daysLeft = 0;   // calendar days from today to the expiry date; negative once expired

    bool operator==(const BatchStatus&) const = default;
};

// Operations copy the service into their closure, so a service built for one call may go
// out of scope before the call completes.
class PharmacyService {
public:
    // `clock`: the time its work stamps and judges by (today for the days left); empty: the store's own clock.
    PharmacyService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    const QString& deviceId() const { return deviceId_; }

    // The live batches of live products that the stock reaches, earliest expiry first (ties by
    // created_at, then id). Computed again when batches, products or stock movements change, so
    // the remaining quantities follow sales, returns and counts.
    db::LiveQuery<std::vector<BatchStatus>>* watchBatches(QObject* parent);
    // One run of the same list.
    QFuture<std::vector<BatchStatus>> batches();
    std::vector<BatchStatus> batchesIn(db::Session& s);

    // Records a received batch (number trimmed, expiry stored in UTC) and, with `addToStock`,
    // its "purchase" movement noted "lot " + number, together. Returns the batch's id.
    // Refused: "quantity must be positive" below 1. Unknown product: StateException.
    QFuture<QString> receiveBatch(bool addToStock, QString batchNo, QDateTime expiry, QString productId, int64_t qty);
    QString receiveBatchIn(db::Session& s, bool addToStock, const QString& batchNo, const QDateTime& expiry,
                           const QString& productId, int64_t qty);

    // Soft-deletes the batch; stock is not touched. One already deleted stays as it is;
    // an unknown id is a StateException.
    QFuture<void> deleteBatch(QString batchId);
    void deleteBatchIn(db::Session& s, const QString& batchId);

private:
    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
