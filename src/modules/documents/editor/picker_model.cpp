/*
 * Keeps the products, a search index over them and the row numbers that match the current text. A
 * new list and a changed text both end in a refilter, which replaces those numbers inside a model
 * reset.
 */
#include "modules/documents/editor/picker_model.h"

namespace vantrel {

PickerModel::PickerModel(QObject* parent) : QAbstractListModel(parent) {}

void PickerModel::setProducts(ListedProducts products) {
    all_ = std::move(products);
    index_ = ProductSearchIndex(all_.rows());
    // The row numbers held so far point into the previous list, so the search starts again from
    // all products.
    refilter(false);
}

void PickerModel::setQuery(const QString& query) {
    if (query == query_) return;
    // A text holding the old one matches only products the old one matched (case is folded).
    const bool narrowing = !query_.isEmpty() && query.toLower().contains(query_.toLower());
    // Replaced only after the comparison above: "mil" to "milk" narrows, "milk" to "mil" searches
    // the whole list.
    query_ = query;
    refilter(narrowing);
}

void PickerModel::refilter(bool narrowing) {
    beginResetModel();
    shown_ = index_.filter(query_, narrowing ? &shown_ : nullptr);
    endResetModel();
}

int PickerModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant PickerModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::AccessibleTextRole) return productAt(index.row()).name;
    return {};
}

}  // namespace vantrel
