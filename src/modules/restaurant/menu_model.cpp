/*
 * Filters a product list in two stages and shows the result as list rows. New products rebuild the
 * active indices and their lowered names; a new query, or new products, then rebuilds the shown
 * indices inside a model reset. A row is a position in that last list, so it holds only until the
 * next reset.
 */
#include "modules/restaurant/menu_model.h"

namespace vantrel {

MenuModel::MenuModel(QObject* parent) : QAbstractListModel(parent) {}

void MenuModel::setProducts(ListedProducts products) {
    all_ = std::move(products);
    active_.clear();
    lowered_.clear();
    active_.reserve(all_.size());
    lowered_.reserve(all_.size());
    for (size_t i = 0; i < all_.size(); ++i) {
        if (!all_[i].active) continue;
        active_.push_back(static_cast<int>(i));
        // Pushed in step with active_: when products 0 and 2 are active, lowered_[1] is the name
        // of all_[2].
        lowered_.push_back(all_[i].name.toLower());
    }
    refilter();
}

void MenuModel::setQuery(const QString& query) {
    if (query == query_) return;
    query_ = query;
    refilter();
}

void MenuModel::refilter() {
    beginResetModel();
    shown_.clear();
    const QString needle = query_.toLower();
    if (needle.isEmpty()) {
        shown_ = active_;
    } else {
        for (size_t i = 0; i < active_.size(); ++i)
            if (lowered_[i].contains(needle)) shown_.push_back(active_[i]);
    }
    endResetModel();
}

const ListedProduct& MenuModel::productAt(int row) const { return all_[static_cast<size_t>(shown_[static_cast<size_t>(row)])]; }

int MenuModel::rowCount(const QModelIndex& parent) const { return parent.isValid() ? 0 : static_cast<int>(shown_.size()); }

QVariant MenuModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return productAt(index.row()).name;
    return {};
}

}  // namespace vantrel
