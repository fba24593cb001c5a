#pragma once
// Paints a MoneyRow: an icon, the bold title with its pill, the muted subtitle lines, the amount
// at the end and the row's buttons after it; laid out from the start side of the view's direction.
// As cards (a framed box per row, with a gap) or as plain lines inside a panel.

#include <QStyledItemDelegate>

namespace vantrel {

class MoneyRowModel;

class MoneyRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MoneyRowDelegate(MoneyRowModel* model, bool cards, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // Where button `action` of `row` is drawn within `rowRect` (the item's rectangle).
    QRect actionRect(const QRect& rowRect, const QFont& font, Qt::LayoutDirection direction, int row,
                     int action) const;

private:
    QRect inner(const QRect& rowRect) const;
    // The logical (left-to-right) boxes of the buttons, from the end side.
    std::vector<QRect> actionBoxes(const QRect& in, const QFont& font, int row) const;

    MoneyRowModel* model_;
    bool cards_;
};

}  // namespace vantrel
