#pragma once
// Paints one party of the list as a card: a round avatar with the name's first character, the
// name (cut with an ellipsis) over the phone, and the balance badge at the end. Painted, not built.

#include <QStyledItemDelegate>

#include "modules/parties/balance_badge.h"

namespace vantrel {

class PartyListModel;

class PartyRowDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    PartyRowDelegate(PartyListModel* model, bool isCustomer, QObject* parent = nullptr);

    // What the row of `row` shows, in the view's language.
    struct Row {
        QString initial;  // the first user-perceived character, upper-cased; empty for no name
        QString name;
        QString phone;  // empty without one
        // No badge until the balances have arrived: the list paints first, the badges follow.
        bool hasBadge = false;
        BadgeLook badge;
    };
    Row rowAt(int row) const;

    static constexpr int kGap = 8;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    PartyListModel* model_;
    bool isCustomer_;
};

// The first grapheme of `name` (an accented or combined letter stays whole), upper-cased.
QString avatarInitial(const QString& name);

}  // namespace vantrel
