#include "app/widgets/reading_side.h"

#include <QGuiApplication>
#include <QLabel>

namespace vantrel {

void alignToReadingSide(QLabel* label) {
    const bool rtl = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    label->setAlignment((rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter);
}

}  // namespace vantrel
