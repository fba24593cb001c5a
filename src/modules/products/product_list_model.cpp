/*
 * Filters the shared product list by search text and category and serves the passing rows to a
 * view. A new list, query or category that differs from the current one rebuilds the passing
 * indexes inside a model reset; stock levels leave the filter alone and only repaint rows.
 * Pictures are fetched when first asked for, and their arrival is announced with dataChanged so
 * that the view asks again and finds them kept.
 */
#include "modules/products/product_list_model.h"

#include <QPointer>

#include "core/async/continue_on.h"

namespace vantrel {

bool productPasses(const ListedProduct& p, const QString& lowerName, const QString& lowerQuery,
                   const std::optional<QString>& category) {
    if (category && p.categoryId != category) return false;
    if (lowerQuery.isEmpty()) return true;
    if (lowerName.contains(lowerQuery)) return true;
    // The barcode is searched as stored: "ABC" typed finds "abc" only.
    return p.barcode && p.barcode->contains(lowerQuery);
}

ProductListModel::ProductListModel(QObject* parent) : QAbstractListModel(parent) {}

int ProductListModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant ProductListModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return productAt(index.row()).name;
    return {};
}

std::vector<const ListedProduct*> ProductListModel::shownProducts() const {
    std::vector<const ListedProduct*> out;
    out.reserve(shown_.size());
    for (int i : shown_) out.push_back(&all_[static_cast<size_t>(i)]);
    return out;
}

// refilter reads all_ and lowerNames_ with one index, so the lowered names are rebuilt before it
// runs.
void ProductListModel::setProducts(ListedProducts products) {
    if (products == all_) return;
    all_ = std::move(products);
    lowerNames_.clear();
    lowerNames_.reserve(all_.size());
    for (const ListedProduct& p : all_) lowerNames_.push_back(p.name.toLower());
    refilter();
}

// Compared in lower case: going from "tea" to "Tea" causes no reset.
void ProductListModel::setQuery(const QString& query) {
    const QString lower = query.toLower();
    if (lower == lowerQuery_) return;
    lowerQuery_ = lower;
    refilter();
}

void ProductListModel::setCategory(std::optional<QString> categoryId) {
    if (categoryId == category_) return;
    category_ = std::move(categoryId);
    refilter();
}

// shown_ holds indexes into all_ in list order: for Tea, Milk, Green tea and the query "tea" it
// becomes 0, 2, so row 1 is the third product.
void ProductListModel::refilter() {
    beginResetModel();
    shown_.clear();
    for (size_t i = 0; i < all_.size(); ++i) {
        if (productPasses(all_[i], lowerNames_[i], lowerQuery_, category_)) shown_.push_back(static_cast<int>(i));
    }
    endResetModel();
}

void ProductListModel::setStock(QHash<QString, qint64> stock) {
    // Only tracked products show a level, so only their changes repaint.
    std::vector<int> changed;
    // Compared before stock_ is replaced. A product missing from either map counts as 0, so going
    // from missing to 0 repaints nothing.
    for (size_t r = 0; r < shown_.size(); ++r) {
        const ListedProduct& p = all_[static_cast<size_t>(shown_[r])];
        if (p.trackStock && stock.value(p.id, 0) != stock_.value(p.id, 0)) changed.push_back(static_cast<int>(r));
    }
    stock_ = std::move(stock);
    if (!stockKnown_) {
        // Every tracked row gets its level at once.
        stockKnown_ = true;
        if (rowCount() > 0) emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    // 64 changed rows send a signal each; from 65 on, one signal covers the whole list.
    if (changed.size() > 64) {
        emit dataChanged(index(0), index(rowCount() - 1));
        return;
    }
    for (int r : changed) emit dataChanged(index(r), index(r));
}

const QImage* ProductListModel::picture(int row, int side) const {
    if (row < 0 || row >= rowCount() || side <= 0) return nullptr;
    const ListedProduct& p = productAt(row);
    if (!p.hasImage || !fetch_) return nullptr;
    // The update time is part of the key, so an edited product gets its picture fetched anew.
    const QString key = p.id + QLatin1Char('|') + QString::number(p.updatedAt) + QLatin1Char('|') + QString::number(side);
    if (const auto it = pictures_.constFind(key); it != pictures_.constEnd()) return it->isNull() ? nullptr : &*it;
    if (pending_.contains(key)) return nullptr;
    // Marked before the fetch starts, so repaints during the wait do not start a second one.
    pending_.insert(key);
    auto* self = const_cast<ProductListModel*>(this);
    QPointer<ProductListModel> guard(self);
    const QString id = p.id;
    continueOn(self, fetch_(id, side))
        .then([guard, key, id](const std::optional<QImage>& image) {
            if (!guard) return;
            guard->pending_.remove(key);
            guard->pictures_.insert(key, image.value_or(QImage()));
            // The row is looked up by id because the filter may have changed during the fetch; a
            // product no longer listed just keeps its picture for later.
            for (int r = 0; r < guard->rowCount(); ++r) {
                if (guard->productAt(r).id == id) {
                    emit guard->dataChanged(guard->index(r), guard->index(r));
                    break;
                }
            }
        })
        .onFailed([guard, key] {
            if (!guard) return;
            guard->pending_.remove(key);
            // A failure is kept as a null image, like a product without a picture, so it is not
            // fetched again under this key.
            guard->pictures_.insert(key, QImage());
        });
    return nullptr;
}

}  // namespace vantrel
