#pragma once
// What the till reads of the catalogue: the live list of products without their pictures (a busy
// shop lists 100 000 of them, and a picture is tens of kilobytes of Base64), and one picture at a
// time by product id, read only for a tile that is being drawn.

#include <QFuture>
#include <QObject>
#include <QString>

#include <optional>
#include <vector>

#include "core/db/tables/products.h"

namespace vantrel {

namespace db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace db

struct TillProduct {
    db::Product product;    // `image` is always none here
    bool hasImage = false;  // whether the row carries a picture to fetch
    bool operator==(const TillProduct&) const = default;
};

using TillProducts = std::vector<TillProduct>;

// The products not deleted, without the restaurant's delivery item, by name, read without their
// pictures (`image` is always none): the list the whole program shares.
std::vector<db::Product> listedProductsIn(db::Session& s);

// The same list live, each product with whether it has a picture to fetch; owned by `parent`.
db::LiveQuery<TillProducts>* watchTillProducts(db::AppDatabase& db, QObject* parent);

// The stored picture of one product (its Base64 text); none when it has none.
QFuture<std::optional<QString>> productPictureText(db::AppDatabase& db, QString productId);

}  // namespace vantrel
