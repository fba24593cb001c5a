/*
 * Reads the undeleted products in one query, ordered by name, into light records, and wraps them
 * as an immutable list shared by pointer. Each row passes through `RowReader`, which takes columns
 * by their position in `Col`, and its unit and category through `SharedTexts`, which lives for
 * that one read. The select list, `Col` and `columnNames` must therefore keep the same order.
 */
#include "core/services/listed_products.h"

#include <QHash>

#include <array>

#include "core/db/app_database.h"
#include "core/db/session.h"

namespace vantrel {

namespace {

// The columns in the order they are read by position: a name looked up per row and column
// costs more than the row itself on a long list. `image IS NOT NULL` is answered from the row's
// header: the picture's pages are not read.
enum Col { cId, cName, cBarcode, cSku, cCategory, cUnit, cPrice, cPrice2, cPrice3, cCost, cTax, cMinStock,
           // `cCount` stays last: it is the number of columns and sizes the array of names.
           cTrack, cQuick, cActive, cUpdated, cHasImage, cCount };

// The test for a null sku is needed because `NULL <> ?` is not true in SQL: without it, products
// with no sku would vanish from the list. The placeholder takes the delivery item's sku.
const QString& listSql() {
    static const QString sql = QStringLiteral(
        "SELECT p.id, p.name, p.barcode, p.sku, p.category_id, p.unit, p.price, p.price2, p.price3, p.cost, "
        "p.tax_rate, p.min_stock, p.track_stock, p.quick, p.active, p.updated_at, (p.image IS NOT NULL) "
        "FROM products p WHERE p.deleted_at IS NULL AND (p.sku IS NULL OR p.sku <> ?) ORDER BY p.name ASC");
    return sql;
}

// Used only to name the column when a required one turns out null.
const std::array<QString, cCount>& columnNames() {
    static const std::array<QString, cCount> names{
        QStringLiteral("id"),        QStringLiteral("name"),        QStringLiteral("barcode"),
        QStringLiteral("sku"),       QStringLiteral("category_id"), QStringLiteral("unit"),
        QStringLiteral("price"),     QStringLiteral("price2"),      QStringLiteral("price3"),
        QStringLiteral("cost"),      QStringLiteral("tax_rate"),    QStringLiteral("min_stock"),
        QStringLiteral("track_stock"), QStringLiteral("quick"),     QStringLiteral("active"),
        QStringLiteral("updated_at"), QStringLiteral("has_image")};
    return names;
}

// Holds a reference to the row's values, so it must not outlive the row it was made for. The reads
// differ on null: `text` and `integer` report it as a failure, `optionalText` gives none.
class RowReader {
public:
    explicit RowReader(const std::vector<db::SqlValue>& values) : v_(values) {}

    QString text(Col c) const {
        if (db::isNull(v_[c])) db::detail::failNullColumn(QStringLiteral("products"), columnNames()[c]);
        return db::detail::readText(v_[c]);
    }
    std::optional<QString> optionalText(Col c) const {
        if (db::isNull(v_[c])) return std::nullopt;
        return db::detail::readText(v_[c]);
    }
    int64_t integer(Col c) const {
        if (db::isNull(v_[c])) db::detail::failNullColumn(QStringLiteral("products"), columnNames()[c]);
        return db::detail::readInteger(v_[c]);
    }

private:
    const std::vector<db::SqlValue>& v_;
};

// A few texts repeat on most rows (the unit, the category): each distinct one is held once.
class SharedTexts {
public:
    QString operator()(const QString& text) {
        // QString copies share their characters, so returning the first copy seen lets the row's
        // own buffer go: 1000 rows with the unit "kg" keep one buffer between them.
        auto it = seen_.constFind(text);
        if (it == seen_.constEnd()) it = seen_.insert(text, text);
        return *it;
    }
    std::optional<QString> operator()(const std::optional<QString>& text) {
        if (!text) return std::nullopt;
        return (*this)(*text);
    }

private:
    QHash<QString, QString> seen_;
};

}  // namespace

db::Product ListedProduct::toProduct() const {
    db::Product p;
    p.id = id;
    // Seconds become a local date only here, for the one product asked for.
    p.updatedAt = QDateTime::fromSecsSinceEpoch(updatedAt, Qt::LocalTime);
    p.name = name;
    p.barcode = barcode;
    p.sku = sku;
    p.categoryId = categoryId;
    p.unit = unit;
    p.price = price;
    p.price2 = price2;
    p.price3 = price3;
    p.cost = cost;
    p.taxRate = taxRate;
    p.minStock = minStock;
    p.trackStock = trackStock;
    p.quick = quick;
    p.active = active;
    return p;
}

ListedProducts::ListedProducts(std::vector<ListedProduct> rows)
    : rows_(std::make_shared<const std::vector<ListedProduct>>(std::move(rows))) {}

const std::vector<ListedProduct>& ListedProducts::rows() const {
    // A default-made list has no rows pointer. The empty vector is static so that `begin()` and
    // `end()`, which each call this, point into the same one.
    static const std::vector<ListedProduct> none;
    return rows_ ? *rows_ : none;
}

ListedProducts readListedProducts(db::Session& s) {
    std::vector<ListedProduct> out;
    SharedTexts shared;
    s.forEach(listSql(), {db::deliveryProductSku}, [&](const db::ResultRow& row) {
        const RowReader r(row.values());
        ListedProduct p;
        p.id = r.text(cId);
        p.name = r.text(cName);
        p.barcode = r.optionalText(cBarcode);
        p.sku = r.optionalText(cSku);
        p.categoryId = shared(r.optionalText(cCategory));
        p.unit = shared(r.text(cUnit));
        p.price = r.integer(cPrice);
        p.price2 = r.integer(cPrice2);
        p.price3 = r.integer(cPrice3);
        p.cost = r.integer(cCost);
        p.taxRate = r.integer(cTax);
        p.minStock = r.integer(cMinStock);
        p.trackStock = r.integer(cTrack) != 0;
        p.quick = r.integer(cQuick) != 0;
        p.active = r.integer(cActive) != 0;
        p.updatedAt = r.integer(cUpdated);
        p.hasImage = r.integer(cHasImage) != 0;
        out.push_back(std::move(p));
        return true;
    });
    return ListedProducts(std::move(out));
}

db::LiveQuery<ListedProducts>* watchListedProducts(db::AppDatabase& db, QObject* parent) {
    return db.watch<ListedProducts>({QStringLiteral("products")}, readListedProducts, parent);
}

}  // namespace vantrel
