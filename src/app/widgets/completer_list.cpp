#include "app/widgets/completer_list.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFontMetrics>
#include <QStyledItemDelegate>

#include <algorithm>

namespace vantrel {

namespace {

// Rows as tall as a menu's: the text and room above and below it.
class CompleterRowDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
        const QSize hint = QStyledItemDelegate::sizeHint(option, index);
        return {hint.width(), std::max(hint.height(), QFontMetrics(option.font).height() + 16)};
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
