#pragma once
// What the till reads of the catalogue beside the shared product list (listed_products.h): one
// picture at a time by product id, read only for a tile that is being drawn (a picture is tens
// of kilobytes of Base64, so the list carries none).

#include <QFuture>
#include <QString>

#include <optional>

namespace vantrel {

namespace db {
class AppDatabase;
}  // namespace db

// The stored picture of one product (its Base64 text); none when it has none.
QFuture<std::optional<QString>> productPictureText(db::AppDatabase& db, QString productId);

}  // namespace vantrel
