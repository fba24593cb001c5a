#include "core/services/signed_in.h"
#include "core/services/stock_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/row_at.h"
#include "core/db/session.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/stock_movements.h"
#include "core/money/line_bounds.h"
#include "core/money/money_math.h"
#include "core/services/service_errors.h"
#include "core/services/shop_service.h"
#include "core/services/stock_rules.h"

#include <QHash>

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

constexpr int64_t kSalesWindowSecs = 30 * 24 * 3600;  // the rate of sale is taken over 30 days

// The tracked, live products, each with its stock (the sum of its live movements) and its latest
// counted sale, both from the stock sums the store keeps per product: one row per product,
// never a product's movements or sale lines. Only the columns a stock line shows or sorts by are
// read: converting every column of 100 000 rows cost more than the query.
const QString& productsWithStockSql() {
    static const QString sql = QStringLiteral(
        "SELECT p.id AS id, p.created_at AS created_at, p.name AS name, p.barcode AS barcode, "
        "p.location AS location, p.unit AS unit, p.price AS price, p.cost AS cost, p.min_stock AS min_stock, "
        "COALESCE(ss.qty, 0) AS stock_qty, ss.last_sale AS last_sale "
        "FROM products p LEFT JOIN stock_sums ss ON ss.product_id = p.id "
        "WHERE p.deleted_at IS NULL AND p.track_stock = 1");
    return sql;
}


// The sale lines that count, dated from a moment on: those of final receipts and invoices, not
// deleted, of a product. Delivery notes, credit notes, cancelled and deleted documents do not
// count. Read from the documents of the window by kind and date, then their lines.
const QString& recentSaleLinesSql() {
    static const QString sql = QStringLiteral(
        "SELECT l.product_id AS product_id, l.qty AS qty "
        "FROM documents d JOIN document_lines l ON l.document_id = d.id "
        "WHERE d.kind IN ('receipt', 'invoice') AND d.date >= ? AND d.deleted_at IS NULL AND d.status = 'final' "
        "AND l.product_id IS NOT NULL AND l.deleted_at IS NULL");
    return sql;
}

}  // namespace

StockService::StockService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

std::vector<StockLine> StockService::linesIn(Session& s) {
    const int64_t since = s.now().toSecsSinceEpoch() - kSalesWindowSecs;

    // Read row by row into the lines themselves: a busy shop's 100 000 products are never held
    // twice (as result rows and as lines).
    std::vector<StockLine> read;
    std::vector<int64_t> created;
    if (const auto n = s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM products WHERE deleted_at IS NULL AND "
                                                 "track_stock = 1"))) {
        read.reserve(static_cast<size_t>(n->integer(QStringLiteral("n"))));
        created.reserve(read.capacity());
    }
    s.forEach(productsWithStockSql(), {}, [&](const ResultRow& r) {
        const std::vector<SqlValue>& v = r.values();  // in the order of productsWithStockSql
        StockLine line;
        line.product.id = textAt(v, 0);
        const int64_t createdSecs = integerAt(v, 1);
        line.product.createdAt = QDateTime::fromSecsSinceEpoch(createdSecs, Qt::UTC);
        line.product.name = textAt(v, 2);
        line.product.barcode = optionalTextAt(v, 3);
        line.product.location = optionalTextAt(v, 4);
        line.product.unit = textAt(v, 5);
        line.product.price = integerAt(v, 6);
        line.product.cost = integerAt(v, 7);
        line.product.minStock = integerAt(v, 8);
        line.stock = integerAt(v, 9);
        // In UTC: the lists only count whole days since it, and a local time made for each of
        // 100 000 lines cost more than everything else here.
        if (const auto* last = std::get_if<int64_t>(&v[10]))
            line.lastSale = QDateTime::fromSecsSinceEpoch(*last, Qt::UTC);
        created.push_back(createdSecs);
        read.push_back(std::move(line));
        return true;
    });

    // The quantity sold since the window's start, each line of the window added to its product's
    // line. Added up here rather than by a GROUP BY, which would sort every sale line on its text
    // product id; looked up in a table sized once, never grown line by line.
    QHash<QString, qsizetype> at;
    at.reserve(static_cast<qsizetype>(read.size()));
    for (size_t i = 0; i < read.size(); ++i) at.insert(read[i].product.id, static_cast<qsizetype>(i));
    std::vector<int64_t> sold30(read.size(), 0);
    s.forEach(recentSaleLinesSql(), {since}, [&](const ResultRow& r) {
        const std::vector<SqlValue>& v = r.values();  // product_id, qty
        const auto it = at.constFind(textAt(v, 0));
        if (it == at.constEnd()) return true;  // an untracked or deleted product
        const auto i = static_cast<size_t>(*it);
        sold30[i] = checkedAdd(sold30[i], integerAt(v, 1));
        return true;
    });
    for (size_t i = 0; i < read.size(); ++i) {
        StockLine& line = read[i];
        line.perDay = static_cast<double>(sold30[i]) / 30.0;
        line.toOrder = reorderQuantity(line.stock, line.product.minStock, sold30[i]);
    }

    // Oldest product first, ties by id, so that the list reads the same on every run and every
    // PC. Sorted here on the raw keys: a sort in SQL would carry every column through the sorter.
    std::vector<size_t> order(read.size());
    for (size_t i = 0; i < read.size(); ++i) order[i] = i;
    std::sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (created[a] != created[b]) return created[a] < created[b];
        return read[a].product.id < read[b].product.id;
    });
    // Put in that order in place, one cycle of the permutation at a time: no second list.
    for (size_t start = 0; start < order.size(); ++start) {
        if (order[start] == start) continue;
        StockLine held = std::move(read[start]);
        size_t at = start;
        while (order[at] != start) {
            const size_t from = order[at];
            read[at] = std::move(read[from]);
            order[at] = at;
            at = from;
        }
        read[at] = std::move(held);
        order[at] = at;
    }
    return read;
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
        QString sql = QStringLiteral("SELECT id, name, price FROM products WHERE deleted_at IS NULL");
        std::vector<SqlValue> binds;
        if (categoryId) {
            sql += QStringLiteral(" AND category_id = ?");
            binds.emplace_back(*categoryId);
        }
        sql += QStringLiteral(" ORDER BY created_at, id");
        // Every new price is reckoned before the first is written: a change that would price any
        // product beyond what its form takes (a percentage typed with digits too many) changes none.
        std::vector<std::pair<QString, int64_t>> changes;
        for (const ResultRow& r : s.query(sql, binds)) {
            const int64_t price = r.integer(QStringLiteral("price"));
            const int64_t next = changedPrice(price, *millionths, stepUnits);
            if (next == price || next < 1) continue;
            if (next > kMaxUnitPrice) {
                const QString name = r.text(QStringLiteral("name"));
                throw RefusedException(Refusal::PriceTooLarge,
                                       refusalText(Refusal::PriceTooLarge) + QStringLiteral(": ") + name, {name}, next);
            }
            changes.emplace_back(r.text(QStringLiteral("id")), next);
        }
        ShopService shop(db_, deviceId_, db_.clock());
        for (const auto& [id, next] : changes) {
            ProductsCompanion write;
            write.id = id;
            write.price = next;
            shop.saveProductIn(s, write, 0, userId);
        }
        return static_cast<int>(changes.size());
    });
}

QFuture<int> StockService::bulkPriceChange(std::optional<QString> categoryId, int64_t stepUnits,
                                           std::optional<QString> userId, double percent) {
    return db_.transaction([self = *this, categoryId = std::move(categoryId), stepUnits, userId = std::move(userId),
                            percent](Session& s) mutable {
        requireSignedIn(self.db_);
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
        requireSignedIn(self.db_);
        self.recordLossIn(s, productId, qty, note, userId);
    });
}

QMap<QString, int64_t> StockService::applyCountIn(Session& outer, const StockCounts& counts,
                                                  const std::optional<QString>& userId) {
    return outer.transaction([&](Session& s) {
        ShopService shop(db_, deviceId_, db_.clock());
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
        requireSignedIn(self.db_);
        return self.applyCountIn(s, counts, userId);
    });
}

}  // namespace vantrel
