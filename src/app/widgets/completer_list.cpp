#include "app/widgets/completer_list.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QCompleter>
#include <QFontMetrics>
#include <QPainter>
#include <QStyle>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vantrel {

namespace {

// The room between a row's text and the list's edges, as every other list keeps it (the style
// sheet's padding of list rows, which does not reach a completer's list: a completer's popup is a
// window of its own, and its rows came out 3 to 5 px from the edge).
constexpr int kRowPadding = 16;

// Rows as tall as a menu's: the text and room above and below it, and on each side.
class CompleterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QFontMetrics fm(opt.font);
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        return {std::max(hint.width(), fm.horizontalAdvance(opt.text) + 2 * kRowPadding),
                std::max(hint.height(), fm.height() + 16)};
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        QStyleOptionViewItem opt = option;
        initStyleOption(&opt, index);
        const QWidget* view = opt.widget;
        QStyle* style = view != nullptr ? view->style() : QApplication::style();
        // The row's background and highlight across its whole width, then its text inside the room.
        const QString text = opt.text;
        opt.text.clear();
        style->drawControl(QStyle::CE_ItemViewItem, &opt, painter, view);
        const QRect room = opt.rect.adjusted(kRowPadding, 0, -kRowPadding, 0);
        const bool chosen = opt.state & QStyle::State_Selected;
        const QPalette::ColorGroup group = opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        painter->save();
        painter->setFont(opt.font);
        painter->setPen(opt.palette.color(group, chosen ? QPalette::HighlightedText : QPalette::Text));
        const QString shown = QFontMetrics(opt.font).elidedText(text, Qt::ElideRight, room.width());
        painter->drawText(room, static_cast<int>(QStyle::visualAlignment(opt.direction, Qt::AlignLeading | Qt::AlignVCenter)),
                          shown);
        painter->restore();
    }
};

}  // namespace

void styleCompleterList(QCompleter* completer) {
    if (completer == nullptr) return;
    QAbstractItemView* list = completer->popup();
    list->setItemDelegate(new CompleterRowDelegate(list));
    list->setObjectName(QStringLiteral("completerList"));
}

}  // namespace vantrel
