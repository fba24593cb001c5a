#pragma once
// The products screen's list as one model: the shared product list (held, not copied), filtered
// by the search text (a name in lower case contains it, or the barcode as stored contains it)
// and by the chosen category, with the stock levels for the pills. Pictures are fetched by id,
// off the UI thread, the first time a row asks for its own, and kept.

#include <QAbstractListModel>
#include <QFuture>
#include <QHash>
#include <QImage>
#include <QSet>

#include <functional>
#include <optional>
#include <vector>

#include "core/services/listed_products.h"

namespace vantrel {

class ProductListModel : public QAbstractListModel {
    Q_OBJECT
public:
    using PictureFetcher = std::function<QFuture<std::optional<QImage>>(const QString& id, int side)>;

    explicit ProductListModel(QObject* parent = nullptr);

    void setPictureFetcher(PictureFetcher fetch) { fetch_ = std::move(fetch); }

    void setProducts(ListedProducts products);
    void setQuery(const QString& query);
    void setCategory(std::optional<QString> categoryId);
    const std::optional<QString>& category() const { return category_; }
    void setStock(QHash<QString, qint64> stock);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ListedProduct& productAt(int row) const { return all_[static_cast<size_t>(shown_[static_cast<size_t>(row)])]; }
    int64_t stockOf(const QString& id) const { return stock_.value(id, 0); }
    // Whether the levels were read: until then a tracked product shows none (not 0).
    bool stockKnown() const { return stockKnown_; }
    // The products listed now, in order.
    std::vector<const ListedProduct*> shownProducts() const;
    bool loaded() const { return !all_.empty(); }

    // The kept picture of `row` for a `side` square, or null while it is fetched or when none.
    const QImage* picture(int row, int side) const;

private:
    void refilter();

    ListedProducts all_;
    std::vector<QString> lowerNames_;  // by index into all_, made once per list
    std::vector<int> shown_;
    QString lowerQuery_;
    std::optional<QString> category_;
    QHash<QString, qint64> stock_;
    bool stockKnown_ = false;
    PictureFetcher fetch_;
    mutable QHash<QString, QImage> pictures_;  // by id, update time and side; null: none
    mutable QSet<QString> pending_;
};

// Whether a product passes the screen's filter: in `category` when one is chosen, and with
// `lowerQuery` empty, in its lower-cased name, or in its barcode as stored.
bool productPasses(const ListedProduct& p, const QString& lowerName, const QString& lowerQuery,
                   const std::optional<QString>& category);

}  // namespace vantrel
