#pragma once
// A tile's picture: read from the store by product id, decoded and scaled off the UI thread.

#include <QFuture>
#include <QImage>
#include <QString>

#include <optional>

namespace vantrel {

namespace db {
class AppDatabase;
}

// The picture of one product, scaled to cover a `side` square; none when the product has no
// picture or it cannot be decoded.
QFuture<std::optional<QImage>> fetchProductPicture(db::AppDatabase& db, QString productId, int side);

}  // namespace vantrel
