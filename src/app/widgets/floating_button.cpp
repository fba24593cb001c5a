/*
 * Sizes and places the button once per call, so a later resize of the screen or a new text needs
 * another call.
 */
#include "app/widgets/floating_button.h"

#include <QStyle>
#include <QWidget>

#include <algorithm>

namespace vantrel {

void placeFloatingButton(QWidget* button, const QWidget* screen, int margin, int padding, int minWidth) {
    button->adjustSize();
    const QSize size(std::max(button->sizeHint().width() + padding, minWidth), std::max(button->sizeHint().height(), 48));
    const QRect rect = screen->rect();
    const QRect logical(rect.width() - margin - size.width(), rect.height() - margin - size.height(), size.width(),
                        size.height());
    // On a 400 wide screen with margin 16 and width 120, x is 264, mirrored to 16 for
    // right-to-left.
    button->setGeometry(QStyle::visualRect(screen->layoutDirection(), rect, logical));
    button->raise();
}

}  // namespace vantrel
