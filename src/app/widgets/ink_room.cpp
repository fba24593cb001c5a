#include "app/widgets/ink_room.h"

#include <QFontMetrics>
#include <QLabel>

#include <algorithm>

namespace vantrel {

void makeRoomForInk(QLabel* label) {
    if (label == nullptr) return;
    label->ensurePolished();
    const QFontMetrics fm(label->font());
    const QRect ink = fm.boundingRect(label->text());  // from the baseline: above is negative
    const int above = std::max(0, -ink.top() - fm.ascent());
    const int below = std::max(0, ink.bottom() + 1 - fm.descent());
    const QMargins m = label->contentsMargins();
    label->setContentsMargins(m.left(), std::max(m.top(), above), m.right(), std::max(m.bottom(), below));
}

}  // namespace vantrel
