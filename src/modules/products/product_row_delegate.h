#pragma once
// Paints one product of the products screen as a row: its picture (or its initial on the accent
// colour), the name, the price and barcode line, and for a product whose stock is tracked the
// stock pill and the adjust button at the end. Rows are painted, not built.

#include <QStyledItemDelegate>

#include <optional>

#include "modules/products/product_list_model.h"

namespace vantrel {

class ProductRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ProductRowDelegate(ProductListModel* model, QObject* parent = nullptr);

    // What the row of `row` shows, in the current language.
    struct Row {
        QString name;
        QString price;                 // the money text
        std::optional<QString> barcode;
        std::optional<QString> pill;   // tracked products: level + unit
        bool low = false;              // the pill on the danger colour
    };
    Row row(int row) const;

    static constexpr int kThumb = 44;
    static constexpr int kPadding = 12;
    static constexpr int kButton = 36;

    // Where the adjust button of a row drawn in `rect` sits, in view coordinates.
    static QRect adjustRect(const QRect& rect, Qt::LayoutDirection dir);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    ProductListModel* model_;
};

}  // namespace vantrel
