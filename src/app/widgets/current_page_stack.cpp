/*
 * Sizes a stack by its current page instead of by all its pages. Both hints read the page at the
 * moment they are asked, and an empty stack falls back to the base class.
 */
#include "app/widgets/current_page_stack.h"

#include <QLayout>

namespace vantrel {

namespace {

// A widget's least size as a layout takes it: what it asks, or what it was given.
QSize leastOf(const QWidget* w) {
    QSize least = w->minimumSizeHint().expandedTo(QSize(0, 0));
    // A minimum that was set replaces the hint even when smaller: hint 300 with minimum 200 gives
    // 200.
    if (w->minimumWidth() > 0) least.setWidth(w->minimumWidth());
    if (w->minimumHeight() > 0) least.setHeight(w->minimumHeight());
    // An ignored policy drops the hint, leaving the set minimum, or 0.
    if (w->sizePolicy().horizontalPolicy() == QSizePolicy::Ignored) least.setWidth(w->minimumWidth());
    if (w->sizePolicy().verticalPolicy() == QSizePolicy::Ignored) least.setHeight(w->minimumHeight());
    return least;
}

}  // namespace

CurrentPageStack::CurrentPageStack(QWidget* parent) : QStackedWidget(parent) {
    // Layouts cache size hints, so they must be told when the page changes.
    connect(this, &QStackedWidget::currentChanged, this, [this] { updateGeometry(); });
}

QSize CurrentPageStack::sizeHint() const {
    const QWidget* page = currentWidget();
    if (page == nullptr) return QStackedWidget::sizeHint();
    const int frame = 2 * frameWidth();
    return page->sizeHint().expandedTo(leastOf(page)) + QSize(frame, frame);
}

QSize CurrentPageStack::minimumSizeHint() const {
    const QWidget* page = currentWidget();
    if (page == nullptr) return QStackedWidget::minimumSizeHint();
    const int frame = 2 * frameWidth();
    return leastOf(page) + QSize(frame, frame);
}

}  // namespace vantrel
