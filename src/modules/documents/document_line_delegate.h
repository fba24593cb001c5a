#pragma once
// Paints one line of the document view: the label taking the free width (cut with an ellipsis),
// then "quantity × unit price" left to right, and after a gap the line total in bold at the end of
// a column as wide as the widest total, so the totals line up. Mirrored in a right-to-left view.

#include <QStyledItemDelegate>

namespace vantrel {

class DocumentLinesModel;

class DocumentLineDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DocumentLineDelegate(DocumentLinesModel* model, QObject* parent = nullptr);

    static int rowHeight(const QFont& font);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    // The widths of the price and total columns over every row, for `font`.
    void measure(const QFont& font) const;

    DocumentLinesModel* model_;
    mutable int priceWidth_ = -1;
    mutable int totalWidth_ = -1;
    mutable QFont measuredFont_;
};

}  // namespace vantrel
