#include "core/services/till_catalog.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/product_columns.h"

namespace vantrel {

namespace {

// `image IS NOT NULL` is answered from the row's header: the picture's pages are not read.
const QString& listSql() {
    static const QString sql = QStringLiteral("SELECT ") + plainProductColumnsWithoutImage(QStringLiteral("p")) +
                               QStringLiteral(", (p.image IS NOT NULL) AS has_image FROM products p "
                                              "WHERE p.deleted_at IS NULL AND (p.sku IS NULL OR p.sku <> ?) "
                                              "ORDER BY p.name ASC");
    return sql;
}

}  // namespace

std::vector<db::Product> listedProductsIn(db::Session& s) {
    std::vector<db::Product> out;
    s.forEach(listSql(), {db::deliveryProductSku}, [&](const db::ResultRow& r) {
        out.push_back(db::Product::read(r));
        return true;
    });
    return out;
}

db::LiveQuery<TillProducts>* watchTillProducts(db::AppDatabase& db, QObject* parent) {
    return db.watch<TillProducts>(
        {QStringLiteral("products")},
        [](db::Session& s) {
            TillProducts out;
            const QString hasImage = QStringLiteral("has_image");
            s.forEach(listSql(), {db::deliveryProductSku}, [&](const db::ResultRow& r) {
                out.push_back({db::Product::read(r), r.integer(hasImage) != 0});
                return true;
            });
            return out;
        },
        parent);
}

QFuture<std::optional<QString>> productPictureText(db::AppDatabase& db, QString productId) {
    return db.run([productId = std::move(productId)](db::Session& s) -> std::optional<QString> {
        const auto row = s.queryOne(QStringLiteral("SELECT image AS image FROM products WHERE id = ?"), {productId});
        if (!row || row->isNull(QStringLiteral("image"))) return std::nullopt;
        return row->text(QStringLiteral("image"));
    });
}

}  // namespace vantrel
