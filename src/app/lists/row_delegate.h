#pragma once
// Paints a MoneyRow: an icon, the bold title with its pill, the muted subtitle lines, the amount
// at the end and the row's buttons after it; laid out from the start side of the view's direction.
// As cards (a framed box per row, with a gap) or as plain lines inside a panel. A title that does
// not fit whole beside the amount keeps the line to itself: the amount goes under the title block,
// at the end side, and the row grows for it. Inside a view, rows are measured at the view's width.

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
    // Where the parts of a row's first line go, logical (left to right) within `in`.
    struct Line {
        int textLeft = 0;     // after the icon
        int textRight = 0;    // before the amount, or before the buttons when the amount is below
        int amountRight = 0;  // the amount's end edge
        int amountWidth = 0;  // 0: no amount
        bool amountBelow = false;
    };
    Line lineOf(const QRect& in, const QFont& font, int row) const;
    // The width the view gives its items, or `given`'s outside one.
    int rowWidth(const QRect& given) const;
    QRect inner(const QRect& rowRect) const;
    // The logical (left-to-right) boxes of the buttons, from the end side.
    std::vector<QRect> actionBoxes(const QRect& in, const QFont& font, int row) const;

    MoneyRowModel* model_;
    bool cards_;
};

}  // namespace vantrel
