#pragma once
// The names of the shared product list as a list model, read in place: the part picker of a job
// sheet lists a busy shop's 100 000 products without copying one.

#include <QAbstractListModel>

#include "core/services/listed_products.h"

namespace vantrel {

class ProductNamesModel : public QAbstractListModel {
    Q_OBJECT
public:
    ProductNamesModel(ListedProducts products, QObject* parent = nullptr);

    const ListedProducts& products() const { return products_; }
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    ListedProducts products_;
};

}  // namespace vantrel
