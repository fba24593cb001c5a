#pragma once
// The product picker's list: the active products of the shared list whose name or barcode holds
// the search text, as one list model (a row of data per product, no widget). A keystroke that
// extends the text only narrows the rows already found.

#include <QAbstractListModel>

#include <vector>

#include "app/lists/product_filter.h"

namespace vantrel {

class PickerModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit PickerModel(QObject* parent = nullptr);

    // A new list (the live one changed): filtered again with the current text.
    void setProducts(ListedProducts products);
    void setQuery(const QString& query);
    const QString& query() const { return query_; }

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

    const ListedProduct& productAt(int row) const { return all_[static_cast<size_t>(shown_[static_cast<size_t>(row)])]; }

private:
    void refilter(bool narrowing);

    ListedProducts all_;
    ProductSearchIndex index_;
    std::vector<int> shown_;  // indices into all_
    QString query_;
};

}  // namespace vantrel
