#pragma once
// The dishes of the order screen: the active products whose lowered name holds the lowered search
// text (as typed, not trimmed), by name. The lowered names are made once per product list, so a
// keystroke costs one pass of substring tests.

#include <QAbstractListModel>

#include <vector>

#include "core/services/listed_products.h"

namespace vantrel {

class MenuModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit MenuModel(QObject* parent = nullptr);

    void setProducts(ListedProducts products);
    void setQuery(const QString& query);
    const QString& query() const { return query_; }

    const ListedProduct& productAt(int row) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void refilter();

    ListedProducts all_;
    std::vector<int> active_;        // indices of the active products, in the list's order
    std::vector<QString> lowered_;   // their lowered names, beside active_
    std::vector<int> shown_;         // indices into all_
    QString query_;
};

}  // namespace vantrel
