#include "core/services/stock_service.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/stock_movements.h"
#include "core/money/money_math.h"
#include "core/services/product_columns.h"
#include "core/services/service_errors.h"
#include "core/services/shop_service.h"
#include "core/services/stock_rules.h"

#include <QHash>

namespace vantrel {

using namespace vantrel::db;

namespace {

constexpr int64_t kSalesWindowSecs = 30 * 24 * 3600;  // the rate of sale is taken over 30 days

// What the final receipts and invoices say of one product.
struct SalesOf {
    int64_t last = 0;  // the latest document date, UTC seconds
    int64_t sold30 = 0;
};

// Per product: the latest sale and the quantity sold since `since`. Delivery notes, credit
// notes, cancelled and deleted documents do not count.
QHash<QString, SalesOf> salesByProduct(Session& s, int64_t since) {
    const auto rows = s.query(QStringLiteral(
        "SELECT l.product_id AS product_id, MAX(d.date) AS last, "
        "COALESCE(SUM(CASE WHEN d.date >= ? THEN l.qty ELSE 0 END), 0) AS sold30 "
        "FROM document_lines l JOIN documents d ON d.id = l.document_id "
        "WHERE d.deleted_at IS NULL AND d.status = 'final' AND d.kind IN ('receipt', 'invoice') "
        "AND l.product_id IS NOT NULL AND l.deleted_at IS NULL "
        "GROUP BY l.product_id"),
        {since});
    QHash<QString, SalesOf> out;
    out.reserve(static_cast<qsizetype>(rows.size()));
    for (const ResultRow& r : rows)
        out.insert(r.text(QStringLiteral("product_id")),
                   SalesOf{r.integer(QStringLiteral("last")), r.integer(QStringLiteral("sold30"))});
    return out;
}

}  // namespace

StockService::StockService(AppDatabase& db, QString deviceId) : db_(db), deviceId_(std::move(deviceId)) {}

std::vector<StockLine> StockService::linesIn(Session& s) {
    const int64_t since = s.now().toSecsSinceEpoch() - kSalesWindowSecs;
    const QHash<QString, qint64> levels = s.stockLevels();
    const QHash<QString, SalesOf> sales = salesByProduct(s, since);
    // Ordered so that the list reads the same on every run and every PC.
    const auto rows = s.query(QStringLiteral("SELECT ") + productColumnsWithoutImage(QString()) +
                              QStringLiteral(" FROM products WHERE deleted_at IS NULL AND track_stock = 1 "
                                             "ORDER BY created_at, id"));
    std::vector<StockLine> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) {
        StockLine line;
        line.product = Product::read(r);
        line.stock = levels.value(line.product.id, 0);
        int64_t sold30 = 0;
        if (const auto it = sales.constFind(line.product.id); it != sales.constEnd()) {
            line.lastSale = QDateTime::fromSecsSinceEpoch(it->last, Qt::LocalTime);
            sold30 = it->sold30;
        }
        line.perDay = static_cast<double>(sold30) / 30.0;
        line.toOrder = reorderQuantity(line.stock, line.product.minStock, sold30);
        out.push_back(std::move(line));
    }
    return out;
}

QFuture<std::vector<StockLine>> StockService::lines() {
    return db_.run([self = *this](Session& s) mutable { return self.linesIn(s); });
}

LiveQuery<std::vector<StockLine>>* StockService::watchLines(QObject* parent) {
    return db_.watch<std::vector<StockLine>>(
        {QStringLiteral("stock_movements"), QStringLiteral("products"), QStringLiteral("documents")},
        [self = *this](Session& s) mutable { return self.linesIn(s); }, parent);
}

int StockService::bulkPriceChangeIn(Session& outer, const std::optional<QString>& categoryId, int64_t stepUnits,
                                    const std::optional<QString>& userId, double percent) {
    const auto millionths = percentInMillionths(percent);
    if (!millionths) throw RefusedException(Refusal::PercentageOutOfRange);
    return outer.transaction([&](Session& s) {
        QString sql = QStringLiteral("SELECT id, price FROM products WHERE deleted_at IS NULL");
        std::vector<SqlValue> binds;
        if (categoryId) {
            sql += QStringLiteral(" AND category_id = ?");
            binds.emplace_back(*categoryId);
        }
        sql += QStringLiteral(" ORDER BY created_at, id");
        ShopService shop(db_, deviceId_);
        int changed = 0;
        for (const ResultRow& r : s.query(sql, binds)) {
            const int64_t price = r.integer(QStringLiteral("price"));
            const int64_t next = changedPrice(price, *millionths, stepUnits);
            if (next == price || next < 1) continue;
            ProductsCompanion write;
            write.id = r.text(QStringLiteral("id"));
            write.price = next;
            shop.saveProductIn(s, write, 0, userId);
            ++changed;
        }
        return changed;
    });
}

QFuture<int> StockService::bulkPriceChange(std::optional<QString> categoryId, int64_t stepUnits,
                                           std::optional<QString> userId, double percent) {
    return db_.transaction([self = *this, categoryId = std::move(categoryId), stepUnits, userId = std::move(userId),
                            percent](Session& s) mutable {
        return self.bulkPriceChangeIn(s, categoryId, stepUnits, userId, percent);
    });
}

std::vector<PriceHistoryData> StockService::priceHistoryIn(Session& s, const QString& productId) {
    return s.priceHistory().select(QStringLiteral("\"product_id\" = ? AND \"deleted_at\" IS NULL"), {productId},
                                   QStringLiteral("\"created_at\" DESC, \"id\" DESC"));
}

QFuture<std::vector<PriceHistoryData>> StockService::priceHistory(QString productId) {
    return db_.run([self = *this, productId = std::move(productId)](Session& s) mutable {
        return self.priceHistoryIn(s, productId);
    });
}

void StockService::recordLossIn(Session& outer, const QString& productId, int64_t qty,
                                const std::optional<QString>& note, const std::optional<QString>& userId) {
    if (qty < 1) throw RefusedException(Refusal::QuantityNotPositive);
    // The movement and its audit row together: a loss never leaves stock without its record.
    outer.transaction([&](Session& s) {
        if (!s.queryOne(QStringLiteral("SELECT 1 AS found FROM products WHERE id = ?"), {productId}))
            throw StateException(QStringLiteral("product not found"));
        StockMovementsCompanion move = StockMovementsCompanion::insert(productId, -qty, movementKinds::loss);
        move.deviceId = deviceId_;
        move.note = note;
        s.stockMovements().insert(move);
        AuditLogCompanion row = AuditLogCompanion::insert(auditEntities::stock, productId, auditActions::loss);
        row.deviceId = deviceId_;
        row.userId = userId;
        row.details = note;
        s.auditLog().insert(row);
    });
}

QFuture<void> StockService::recordLoss(QString productId, int64_t qty, std::optional<QString> note,
                                       std::optional<QString> userId) {
    return db_.transaction([self = *this, productId = std::move(productId), qty, note = std::move(note),
                            userId = std::move(userId)](Session& s) mutable {
        self.recordLossIn(s, productId, qty, note, userId);
    });
}

QMap<QString, int64_t> StockService::applyCountIn(Session& outer, const StockCounts& counts,
                                                  const std::optional<QString>& userId) {
    return outer.transaction([&](Session& s) {
        ShopService shop(db_, deviceId_);
        QMap<QString, int64_t> applied;
        for (const auto& [productId, counted] : counts) {
            const int64_t before = shop.stockOfIn(s, productId);
            if (counted == before) continue;
            shop.adjustStockIn(s, productId, counted, userId, movementNotes::count);
            // A product counted twice reports what both counts changed together.
            const int64_t total = checkedAdd(applied.value(productId, 0), checkedSub(counted, before));
            if (total == 0)
                applied.remove(productId);
            else
                applied.insert(productId, total);
        }
        return applied;
    });
}

QFuture<QMap<QString, int64_t>> StockService::applyCount(StockCounts counts, std::optional<QString> userId) {
    return db_.transaction([self = *this, counts = std::move(counts), userId = std::move(userId)](Session& s) mutable {
        return self.applyCountIn(s, counts, userId);
    });
}

}  // namespace vantrel
