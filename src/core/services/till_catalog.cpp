/*
 * Reads one product's image column in a closure that owns the id, so the caller's string may be
 * gone before the future completes.
 */
#include "core/services/till_catalog.h"

#include "core/db/app_database.h"
#include "core/db/session.h"

namespace vantrel {

QFuture<std::optional<QString>> productPictureText(db::AppDatabase& db, QString productId) {
    return db.run([productId = std::move(productId)](db::Session& s) -> std::optional<QString> {
        const auto row = s.queryOne(QStringLiteral("SELECT image AS image FROM products WHERE id = ?"), {productId});
        // An unknown id and a NULL image give the caller the same empty result.
        if (!row || row->isNull(QStringLiteral("image"))) return std::nullopt;
        return row->text(QStringLiteral("image"));
    });
}

}  // namespace vantrel
