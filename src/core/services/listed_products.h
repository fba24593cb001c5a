#pragma once
// The product list the whole program shares: the products not deleted, without the restaurant's
// delivery item, by name. A busy shop lists 100 000 of them, so each is a light record of what
// lists, searches, tiles and the cart use (no picture, note, place, device or creation time, and
// no date parsed into local time), read once per change and held once: the shared state, the
// till and every screen hold the same rows.
//
//   for (const ListedProduct& p : scope->products().value()) …;
//   db::Product whole = p.toProduct();  // for the cart, which takes a product row

#include <QObject>
#include <QString>

#include <cstdint>
#include <memory>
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

struct ListedProduct {
    QString id;
    QString name;
    std::optional<QString> barcode;
    std::optional<QString> sku;
    std::optional<QString> categoryId;
    QString unit;
    int64_t price = 0;
    int64_t price2 = 0;
    int64_t price3 = 0;
    int64_t cost = 0;
    int64_t taxRate = 0;
    int64_t minStock = 0;
    bool trackStock = true;
    bool quick = false;
    bool active = true;
    bool hasImage = false;   // whether the row carries a picture to fetch by id
    int64_t updatedAt = 0;   // UTC seconds: a changed picture is told apart by it

    bool operator==(const ListedProduct&) const = default;

    // The product row with these values; the columns a listed product leaves out are empty.
    db::Product toProduct() const;
};

// The rows of one read, immutable and shared: copies of the list share them. Two lists are equal
// when they are the same read: comparing 100 000 rows on every change would cost more than what
// it saves, and keeping an equal older read beside the newer one would hold the rows twice.
class ListedProducts {
public:
    using value_type = ListedProduct;
    using const_iterator = std::vector<ListedProduct>::const_iterator;

    ListedProducts() = default;
    explicit ListedProducts(std::vector<ListedProduct> rows);

    const std::vector<ListedProduct>& rows() const;
    const_iterator begin() const { return rows().begin(); }
    const_iterator end() const { return rows().end(); }
    size_t size() const { return rows().size(); }
    bool empty() const { return rows().empty(); }
    const ListedProduct& operator[](size_t i) const { return rows()[i]; }

    bool operator==(const ListedProducts& other) const { return rows_ == other.rows_; }

private:
    std::shared_ptr<const std::vector<ListedProduct>> rows_;
};

// The list, read once.
ListedProducts readListedProducts(db::Session& s);

// The list live, re-read after every change to the products table; owned by `parent`.
db::LiveQuery<ListedProducts>* watchListedProducts(db::AppDatabase& db, QObject* parent);

}  // namespace vantrel
