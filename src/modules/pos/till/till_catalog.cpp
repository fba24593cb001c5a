#include "modules/pos/till/till_catalog.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/product_columns.h"
#include "core/widgets/product_image.h"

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

QFuture<std::optional<QImage>> fetchProductPicture(db::AppDatabase& db, QString productId, int side) {
    return db.run([productId = std::move(productId), side](db::Session& s) -> std::optional<QImage> {
        const auto row = s.queryOne(QStringLiteral("SELECT image AS image FROM products WHERE id = ?"), {productId});
        if (!row || row->isNull(QStringLiteral("image"))) return std::nullopt;
        // Decoded here rather than through the UI's shared picture cache, which is not for threads.
        const auto bytes = QByteArray::fromBase64Encoding(row->text(QStringLiteral("image")).toLatin1(),
                                                          QByteArray::AbortOnBase64DecodingErrors);
        if (!bytes || bytes.decoded.isEmpty()) return std::nullopt;
        std::optional<QImage> image = decodeImageBytes(*bytes);
        if (!image || image->isNull()) return std::nullopt;
        // Scaled here, off the UI thread, to cover the tile's square.
        return image->scaled(side, side, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation);
    });
}

}  // namespace vantrel
