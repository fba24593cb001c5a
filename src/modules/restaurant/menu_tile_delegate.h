#pragma once
// Paints a dish tile: its name on up to three lines and its normal price in blue.

#include <QStyledItemDelegate>

namespace vantrel {

class CardGridView;
class MenuModel;

class MenuTileDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    MenuTileDelegate(MenuModel* model, CardGridView* view, QObject* parent = nullptr);

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    MenuModel* model_;
    CardGridView* view_;
};

}  // namespace vantrel
