#include "app/widgets/reading_side.h"

#include <QGuiApplication>
#include <QLabel>

namespace vantrel {

void alignToReadingSide(QLabel* label) {
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    // AlignAbsolute keeps Qt from swapping left and right itself in a right-to-left layout, which
    // would undo the choice made above.
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

QString inViewDirection(const QString& text) {
    if (QGuiApplication::layoutDirection() != Qt::RightToLeft || text.isRightToLeft()) return text;
    return QChar(0x200F) + text;
}

}  // namespace vantrel
