#pragma once
// Paints one document of a list as a card: the party's name (cut with an ellipsis) and the
// status pill beside it, the kind, number and date line below, the total at the end. A cancelled
// document's card is drawn at 55 % opacity. Cards are painted, not built.

#include <QStyledItemDelegate>

#include <optional>

#include "modules/documents/document_list_model.h"

namespace vantrel {

class DocumentCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    explicit DocumentCardDelegate(DocumentListModel* model, QObject* parent = nullptr);

    // What the card of `row` shows, in the view's language.
    struct Card {
        QString title;
        std::optional<QString> pill;
        QString line;
        QString total;
        qreal opacity = 1.0;
    };
    Card card(int row) const;

    static constexpr int kGap = 8;  // between cards
    static constexpr qreal kCancelledOpacity = 0.55;

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;

private:
    DocumentListModel* model_;
};

}  // namespace vantrel
