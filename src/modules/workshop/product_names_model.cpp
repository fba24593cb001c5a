/*
 * Answers a Qt view's requests straight from the product list it holds, so a name is looked up
 * only when its row is asked for.
 */
#include "modules/workshop/product_names_model.h"

namespace vantrel {

ProductNamesModel::ProductNamesModel(ListedProducts products, QObject* parent)
    : QAbstractListModel(parent), products_(std::move(products)) {}

int ProductNamesModel::rowCount(const QModelIndex& parent) const {
    // The list is flat: a valid parent is a row, and rows have no children.
    return parent.isValid() ? 0 : static_cast<int>(products_.size());
}

QVariant ProductNamesModel::data(const QModelIndex& index, int role) const {
    if (!index.isValid() || index.row() >= rowCount()) return {};
    if (role == Qt::DisplayRole || role == Qt::EditRole) return products_[static_cast<size_t>(index.row())].name;
    return {};
}

}  // namespace vantrel
