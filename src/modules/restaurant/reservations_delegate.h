#pragma once
// Paints one reservation row (guests badge, name, subtitle, "Guests arrived" and the menu button)
// and tells which part of it was clicked.

#include <QStyledItemDelegate>

namespace vantrel {

class ReservationsModel;

class ReservationsDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit ReservationsDelegate(ReservationsModel* model, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

    // The guests badge of a row, in the view's coordinates: a round badge, drawn longer for a
    // number too wide for it, so that the number always shows whole.
    QRect badgeRect(const QStyleOptionViewItem& option, int row) const;
    // Where the buttons of a row stand, in the view's coordinates.
    QRect arrivedRect(const QStyleOptionViewItem& option) const;
    QRect menuRect(const QStyleOptionViewItem& option) const;

signals:
    void arrivedClicked(int row);
    void menuClicked(int row, QPoint globalPos);
    void rowClicked(int row);

protected:
    bool editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                     const QModelIndex& index) override;

private:
    ReservationsModel* model_;
};

}  // namespace vantrel
