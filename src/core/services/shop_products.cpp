// ShopService: products, stock adjustments, scanned codes and barcodes.
#include "core/services/shop_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/tables/audit_log.h"
#include "core/db/tables/price_history.h"
#include "core/db/tables/product_barcodes.h"
#include "core/db/tables/stock_movements.h"
#include "core/money/money_math.h"
#include "core/money/money_text.h"
#include "core/services/line_bounds_check.h"
#include "core/services/scale_code.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"

#include <QSet>

namespace vantrel {

using namespace vantrel::db;

namespace {

// The scans' filters, each behind a unary plus so that no index can serve them: every live
// product passes them, and an index led by one of them once made the planner search all live
// products instead of looking the code up (a scale-code scan a thousand times slower).
const QString kLiveActive = QStringLiteral("+\"deleted_at\" IS NULL AND +\"active\" = 1");

}  // namespace

namespace {

// A rate below 0 makes every sale of the product fail, and one above 100 % turns the whole of a
// sale into VAT; a negative price or cost turns a scale code into a negative quantity: refused for
// every way a product is saved.
void checkProductNumbers(const ProductsCompanion& c) {
    if (c.taxRate.present()) checkRate(c.taxRate.value());
    for (const auto* price : {&c.price, &c.price2, &c.price3})
        if (price->present() && price->value() < 0) throw RefusedException(Refusal::NegativePrice);
    if (c.cost.present() && c.cost.value() < 0) throw RefusedException(Refusal::NegativeCost);
}

// A price or a cost beyond what the product's form takes (a barcode typed into the price field, a
// spreadsheet's column taken for another) is refused with the product's name, whichever door
// saves it: the form, a variant, an import, a bulk change. A figure the product already holds
// (`old`) is no new entry: a product another PC priced before these bounds takes its other changes.
void refusePricesBeyondBound(const ProductsCompanion& c, const QString& name, const std::optional<Product>& old) {
    const auto check = [&](const Field<int64_t>& price, int64_t held) {
        if (price.present() && !(old && price.value() == held)) refusePriceBeyondBound(name, price.value());
    };
    check(c.price, old ? old->price : 0);
    check(c.price2, old ? old->price2 : 0);
    check(c.price3, old ? old->price3 : 0);
    check(c.cost, old ? old->cost : 0);
}

}  // namespace

QString ShopService::saveProductIn(Session& outer, const ProductsCompanion& changes, int64_t openingStock,
                                   const std::optional<QString>& userId) {
    checkProductNumbers(changes);
    return outer.transaction([&](Session& s) {
        if (changes.id.present()) {
            const QString id = changes.id.value();
            const auto old = s.products().byId(id);
            // Saving an existing product that is not there would report a save that never happened.
            if (!old) throw StateException(QStringLiteral("product not found"));
            refusePricesBeyondBound(changes, changes.name.valueOr(old->name), old);
            const bool priceChanged = changes.price.present() && changes.price.value() != old->price;
            const bool costChanged = changes.cost.present() && changes.cost.value() != old->cost;
            if (priceChanged || costChanged) {
                PriceHistoryCompanion history = PriceHistoryCompanion::insert(
                    id, old->price, changes.price.valueOr(old->price), old->cost, changes.cost.valueOr(old->cost));
                history.deviceId = deviceId_;
                history.userId = userId;
                s.priceHistory().insert(history);
            }
            ProductsCompanion write = changes;
            write.id = {};
            write.rowid = {};
            write.updatedAt = s.now();
            write.deviceId = deviceId_;
            s.products().update(write, kById, {id});
            audit(s, auditEntities::product, id, auditActions::update, userId);
            return id;
        }
        refusePricesBeyondBound(changes, changes.name.valueOr(QString()), std::nullopt);
        ProductsCompanion write = changes;
        write.deviceId = deviceId_;
        const Product p = s.products().insertReturning(write);
        if (openingStock != 0 && p.trackStock) {
            StockMovementsCompanion move = StockMovementsCompanion::insert(p.id, openingStock, movementKinds::opening);
            move.deviceId = deviceId_;
            s.stockMovements().insert(move);
        }
        audit(s, auditEntities::product, p.id, auditActions::create, userId);
        return p.id;
    });
}

QFuture<QString> ShopService::saveProduct(ProductsCompanion changes, int64_t openingStock,
                                          std::optional<QString> userId) {
    return db_.transaction([self = *this, changes = std::move(changes), openingStock,
                            userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.saveProductIn(s, changes, openingStock, userId);
    });
}

QFuture<void> ShopService::deleteProduct(QString productId, std::optional<QString> userId) {
    return db_.transaction([self = *this, productId = std::move(productId),
                            userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        if (s.products().setDeleted(kById, {productId}, true) == 0)
            throw StateException(QStringLiteral("product not found"));
        self.audit(s, auditEntities::product, productId, auditActions::delete_, userId);
    });
}

QFuture<void> ShopService::restoreProduct(QString productId) {
    return db_.transaction([&db = db_.database(), productId = std::move(productId)](Session& s) {
        requireSignedIn(db);
        if (s.products().setDeleted(kById, {productId}, false) == 0)
            throw StateException(QStringLiteral("product not found"));
    });
}

void ShopService::adjustStockIn(Session& outer, const QString& productId, int64_t counted,
                                const std::optional<QString>& userId, const std::optional<QString>& note) {
    outer.transaction([&](Session& s) {
        // Refused here rather than by the movement's foreign key, whose error names no product.
        if (!s.queryOne(QStringLiteral("SELECT 1 FROM products WHERE id = ?"), {productId}))
            throw StateException(QStringLiteral("product not found"));
        const int64_t delta = checkedSub(counted, stockOfIn(s, productId));
        if (delta == 0) return;
        StockMovementsCompanion move = StockMovementsCompanion::insert(productId, delta, movementKinds::adjust);
        move.deviceId = deviceId_;
        move.note = note;
        s.stockMovements().insert(move);
        audit(s, auditEntities::stock, productId, auditActions::adjustBy(formatQty(delta)), userId);
    });
}

QFuture<void> ShopService::adjustStock(QString productId, int64_t counted, std::optional<QString> userId,
                                       std::optional<QString> note) {
    return db_.transaction([self = *this, productId = std::move(productId), counted, userId = std::move(userId),
                            note = std::move(note)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.adjustStockIn(s, productId, counted, userId, note);
    });
}

std::optional<Product> ShopService::findByBarcodeIn(Session& s, const QString& raw) {
    const QString code = raw.trimmed();
    // An empty scan must not pick a product whose barcode was saved as the empty text.
    if (code.isEmpty()) return std::nullopt;
    if (auto p = s.products().selectOne(QStringLiteral("\"barcode\" = ? AND ") + kLiveActive, {code},
                                        QStringLiteral("rowid")))
        return p;
    // The first extra barcode whose product is still on sale: a deleted product keeps its
    // extra barcodes, and must not hide a live product that was given the same code.
    const auto row = s.queryOne(
        QStringLiteral("SELECT b.product_id AS product_id FROM product_barcodes b "
                       "JOIN products p ON p.id = b.product_id "
                       "WHERE b.code = ? AND +b.deleted_at IS NULL AND +p.deleted_at IS NULL AND +p.active = 1 "
                       "ORDER BY b.rowid LIMIT 1"),
        {code});
    if (!row) return std::nullopt;
    return s.products().byId(row->text(QStringLiteral("product_id")));
}

QFuture<std::optional<Product>> ShopService::findByBarcode(QString code) {
    return db_.run([self = *this, code = std::move(code)](Session& s) mutable { return self.findByBarcodeIn(s, code); });
}

std::optional<ScanResult> ShopService::findForScanIn(Session& s, const QString& raw, const QString& scaleMode) {
    if (auto p = findByBarcodeIn(s, raw)) return ScanResult{std::move(*p), std::nullopt};
    const auto scale = parseScaleCode(raw.trimmed());
    if (!scale) return std::nullopt;
    QString shortItem = scale->item;
    while (shortItem.startsWith(QLatin1Char('0'))) shortItem.remove(0, 1);
    // Item 00000 has no short form: matching it against the empty text would pick any
    // product whose item code or barcode was saved empty.
    if (shortItem.isEmpty()) shortItem = scale->item;
    const auto p = s.products().selectOne(
        kLiveActive + QStringLiteral(" AND (\"sku\" IN (?, ?) OR \"barcode\" IN (?, ?))"),
        {scale->item, shortItem, scale->item, shortItem}, QStringLiteral("rowid"));
    if (!p) return std::nullopt;
    return ScanResult{*p, scaleQuantity(scale->value, p->price, scaleMode)};
}

QFuture<std::optional<ScanResult>> ShopService::findForScan(QString code, QString scaleMode) {
    return db_.run([self = *this, code = std::move(code), scaleMode = std::move(scaleMode)](Session& s) mutable {
        return self.findForScanIn(s, code, scaleMode);
    });
}

QFuture<QStringList> ShopService::extraBarcodes(QString productId) {
    return db_.run([self = *this, productId = std::move(productId)](Session& s) mutable {
        return self.extraBarcodesIn(s, productId);
    });
}

QStringList ShopService::extraBarcodesIn(Session& s, const QString& productId) {
    QStringList out;
    for (const ProductBarcode& b : s.productBarcodes().select(QStringLiteral("\"product_id\" = ? AND \"deleted_at\" IS NULL"),
                                                              {productId}, QStringLiteral("rowid")))
        out << b.code;
    return out;
}

void ShopService::setExtraBarcodesIn(Session& outer, const QString& productId, const QStringList& codes) {
    outer.transaction([&](Session& s) {
        s.productBarcodes().setDeleted(QStringLiteral("\"product_id\" = ? AND \"deleted_at\" IS NULL"), {productId}, true);
        QSet<QString> seen;
        for (const QString& raw : codes) {
            const QString code = raw.trimmed();
            if (code.isEmpty() || seen.contains(code)) continue;
            seen.insert(code);
            ProductBarcodesCompanion row = ProductBarcodesCompanion::insert(productId, code);
            row.deviceId = deviceId_;
            s.productBarcodes().insert(row);
        }
    });
}

QFuture<void> ShopService::setExtraBarcodes(QString productId, QStringList codes) {
    return db_.transaction([self = *this, productId = std::move(productId), codes = std::move(codes)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.setExtraBarcodesIn(s, productId, codes);
    });
}

QFuture<int> ShopService::assignBarcodes() {
    return db_.transaction([&db = db_.database()](Session& s) {
        requireSignedIn(db);
        const auto rows = s.query(QStringLiteral(
            "SELECT id, barcode, active FROM products WHERE deleted_at IS NULL ORDER BY rowid"));
        QSet<QString> held;
        for (const ResultRow& r : rows)
            if (!isNull(r.value(QStringLiteral("barcode")))) held.insert(r.text(QStringLiteral("barcode")));
        const QDateTime now = s.now();
        int64_t counter = 1;
        int given = 0;
        for (const ResultRow& r : rows) {
            if (!r.text(QStringLiteral("barcode")).isEmpty() || r.integer(QStringLiteral("active")) == 0) continue;
            QString code;
            do {
                code = inStoreBarcode(counter++);
            } while (held.contains(code));
            held.insert(code);
            ProductsCompanion write;
            write.updatedAt = now;
            write.barcode = std::optional<QString>(code);
            s.products().update(write, kById, {r.text(QStringLiteral("id"))});
            ++given;
        }
        return given;
    });
}

}  // namespace vantrel
