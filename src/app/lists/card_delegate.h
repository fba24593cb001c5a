#pragma once
// The rows of the stock, expiry and activity lists, painted rather than built: a leading icon, a
// title over a subtitle, and at the end up to two lines (a bold figure, an amount, a pill). Cards
// stand apart with a frame of their own; plain rows are separated by a thin line.
//
// A row may keep room at its very end for an editor (the counted quantity of a stock count): the
// delegate paints the resting field there, and edits open over it.

#include <QColor>
#include <QStyledItemDelegate>

#include <functional>
#include <optional>

namespace vantrel {

struct ListCard {
    QString icon;  // Material Icons name; empty: no leading icon
    QColor iconColor;
    QString title;
    QString subtitle;
    QString endTop;              // bold, left to right
    bool endTopIsMoney = false;  // digits in equal cells
    QColor endTopColor;          // invalid: the text colour
    QString endBottom;           // under endTop, when there is no pill
    bool endBottomIsMoney = false;
    bool bottomIsFigure = false;  // endTop small (a caption) and endBottom bold instead
    std::optional<QString> pill;  // under endTop (or alone), in pillColor
    QColor pillColor;
    // Room kept at the end for an editor, with its resting text (or hint) painted as a field.
    int fieldWidth = 0;
    QString fieldText;
    QString fieldHint;
};

class ListCardDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using CardOf = std::function<ListCard(int row)>;
    enum class Look { Card, Row };

    ListCardDelegate(CardOf cardOf, Look look, QObject* parent = nullptr);

    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override;
    // Where a row's field stands (in view coordinates), for its editor.
    QRect fieldRect(const QStyleOptionViewItem& option, int fieldWidth) const;
    void updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                              const QModelIndex& index) const override;

    int rowHeight(const QFont& font) const;

private:
    CardOf cardOf_;
    Look look_;
};

}  // namespace vantrel
