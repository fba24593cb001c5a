#pragma once
// The back-office stock operations: the reorder list, bulk price changes, a product's price
// history, recorded losses and stock counts. Stock is never stored: every change here is a
// stock movement, written through the same steps as the sales service's.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker.

#include "core/db/clocked_database.h"
#include "core/db/tables/price_history.h"
#include "core/db/tables/products.h"

#include <QDateTime>
#include <QFuture>
#include <QMap>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// The columns of a product that the stock screens show and sort by.
struct StockProduct {
    QString id;
    QDateTime createdAt;
    QString name;
    std::optional<QString> barcode;
    std::optional<QString> location;
    QString unit;
    int64_t price = 0;     // hundredths
    int64_t cost = 0;      // hundredths
    int64_t minStock = 0;  // thousandths

    bool operator==(const StockProduct&) const = default;
};

// One tracked product of the reorder list.
struct StockLine {
    // Not the whole product record: one for each of a busy shop's 100 000 lines, moved and
    // copied, was most of the time the list took.
    StockProduct product;
    int64_t stock = 0;                 // thousandths
    std::optional<QDateTime> lastSale; // when the latest final receipt or invoice holding it was dated (UTC)
    double perDay = 0;                 // thousandths sold a day over the last 30 days
    int64_t toOrder = 0;               // thousandths; 0 when it needs no reordering

    bool operator==(const StockLine&) const = default;
};

// Counted quantities, in the order the user counted them.
using StockCounts = std::vector<std::pair<QString, int64_t>>;

// Operations copy the service into their closure, so a service built for one call may go
// out of scope before the call completes.
class StockService {
public:
    // `deviceId` is stamped into every row written, also through the sales service's steps.
    // `clock`: the time its work stamps and judges by; empty: the store's own clock.
    StockService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    const QString& deviceId() const { return deviceId_; }

    // One line per tracked, non-deleted product, oldest product first (ties by id).
    QFuture<std::vector<StockLine>> lines();
    std::vector<StockLine> linesIn(db::Session& s);
    // The same list, computed again after every change of stock movements, products or documents.
    db::LiveQuery<std::vector<StockLine>>* watchLines(QObject* parent);

    // Changes the selling price of every live product (of `categoryId` when given) by `percent`,
    // rounded to a multiple of `stepUnits` whole currency units when that is at least 1; each
    // change is a product save (price history and audit row). Products whose price would not
    // change or would fall below 1 are skipped. Returns how many changed; all or nothing.
    // Refused: "percentage out of range" (not a finite number, or beyond ± one billion percent);
    // "price too large" when a product's new price would rise past kMaxUnitPrice (core/money/
    // line_bounds.h), naming the first such product and that price, before anything is written; a
    // price already past it is lowered as asked.
    QFuture<int> bulkPriceChange(std::optional<QString> categoryId, int64_t stepUnits,
                                 std::optional<QString> userId, double percent);
    int bulkPriceChangeIn(db::Session& s, const std::optional<QString>& categoryId, int64_t stepUnits,
                          const std::optional<QString>& userId, double percent);

    // The product's live price changes, newest first.
    QFuture<std::vector<db::PriceHistoryData>> priceHistory(QString productId);
    std::vector<db::PriceHistoryData> priceHistoryIn(db::Session& s, const QString& productId);

    // Takes `qty` (thousandths) out of stock as a loss, with its audit row, together.
    // Refused: "quantity must be positive" below 1. Unknown product: StateException.
    QFuture<void> recordLoss(QString productId, int64_t qty, std::optional<QString> note,
                             std::optional<QString> userId);
    void recordLossIn(db::Session& s, const QString& productId, int64_t qty, const std::optional<QString>& note,
                      const std::optional<QString>& userId);

    // Sets each counted product's stock to its count (an adjustment noted "count"), all or
    // nothing; returns counted − stock before, for the products whose count differed.
    QFuture<QMap<QString, int64_t>> applyCount(StockCounts counts, std::optional<QString> userId);
    QMap<QString, int64_t> applyCountIn(db::Session& s, const StockCounts& counts,
                                        const std::optional<QString>& userId);

private:
    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
