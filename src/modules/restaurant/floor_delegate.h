#pragma once
// Paints one floor card: icon, name and the dot of unsent lines on top; the total and the count
// and minutes at the bottom of an occupied card, else the "Free" or "Booked" pill.

#include <QStyledItemDelegate>

namespace vantrel {

class CardGridView;
class FloorModel;

class FloorDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    FloorDelegate(FloorModel* model, CardGridView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    FloorModel* model_;
    CardGridView* view_;
};

}  // namespace vantrel
