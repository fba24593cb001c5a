#pragma once
// The products shown in the till's product area, as one list model for a QListView: a long
// catalogue costs one row of data per product and no widget. The model holds the shared product
// list (the same rows as the rest of the program, not a copy), the current search text and the
// stock levels; it tells the view exactly which rows changed, so a sale that moves five stock
// levels repaints five tiles. Pictures are fetched one product at a time, by id, the first time a
// tile asks for its own, and kept.

#include <QAbstractListModel>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>

#include <functional>
#include <map>
#include <optional>

#include "app/lists/product_filter.h"

namespace vantrel {

class TillProductModel : public QAbstractListModel {
    Q_OBJECT
public:
    // How a picture is fetched: by product id, scaled to cover a square of `side` pixels.
    using PictureFetcher = std::function<QFuture<std::optional<QImage>>(const QString& id, int side)>;

    explicit TillProductModel(QObject* parent = nullptr);

    void setPictureFetcher(PictureFetcher fetch) { fetch_ = std::move(fetch); }

    // A new live list. Rows whose products kept their place are updated in place.
    void setProducts(ListedProducts products);
    // The search text; the rows shown are the active products matching it.
    void setQuery(const QString& query);
    const QString& query() const { return query_; }
    // New stock levels (product id → thousandths); only rows whose level changed repaint.
    void setStock(QHash<QString, qint64> stock);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ListedProduct& productAt(int row) const { return all_[static_cast<size_t>(shown_[static_cast<size_t>(row)])]; }
    const ListedProducts& allProducts() const { return all_; }
    // The products shown now, in order (the filter's result).
    std::vector<const ListedProduct*> shownProducts() const;
    int64_t stockOf(const QString& productId) const { return stock_.value(productId, 0); }
    QModelIndex indexOfProduct(const QString& productId) const;
    // Any listed product (shown or not, active or not) by id, as the product row the cart takes;
    // nullptr when it is not listed. The row stays valid until the next list.
    const db::Product* findProduct(const QString& productId) const;

    // The picture of the product at `row` for a square of `side` pixels: the kept one, or null
    // while it is fetched (the fetch starts now, once) or when the product has none.
    const QImage* picture(int row, int side) const;
    int pictureFetches() const { return fetches_; }

private:
    void refilter(bool narrowing);
    QString pictureKey(const ListedProduct& p, int side) const;

    ListedProducts all_;
    ProductSearchIndex index_;
    mutable QHash<QString, int> rowOfId_;  // into the shown rows; built when first asked after a change
    mutable bool rowOfIdStale_ = true;
    std::vector<int> shown_;       // indices into all_
    QString query_;
    QString lowerQuery_;
    QHash<QString, qint64> stock_;
    // The level each listed product was last drawn with (by index into the list), so a new map
    // costs one lookup per product; emptied with each new list.
    std::vector<int64_t> levels_;
    // The product rows made for findProduct, by id; emptied with each new list.
    mutable std::map<QString, db::Product> wholeRows_;
    PictureFetcher fetch_;
    mutable QHash<QString, QImage> pictures_;  // by id, update time and side; a null image: none
    mutable QSet<QString> pending_;
    mutable int fetches_ = 0;
};

}  // namespace vantrel
