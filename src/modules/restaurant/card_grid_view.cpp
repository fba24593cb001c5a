#include "modules/restaurant/card_grid_view.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>
#include <QStyle>

#include <algorithm>
#include <cmath>

namespace vantrel {

namespace {
constexpr int kLongPressMs = 500;
}

CardGridView::CardGridView(int maxWidth, double ratio, int gap, int margin, QWidget* parent)
    : QListView(parent), maxWidth_(maxWidth), ratio_(ratio), gap_(gap) {
    setViewMode(QListView::IconMode);
    setFlow(QListView::LeftToRight);
    setWrapping(true);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setSelectionMode(QAbstractItemView::NoSelection);
    setFrameShape(QFrame::NoFrame);
    setMovement(QListView::Static);
    setResizeMode(QListView::Adjust);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setStyleSheet(QStringLiteral("QListView { background: transparent; border: none; }"));
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Each card stands in the middle of its cell, half a gap from the cell's edges on every side.
    const int m = std::max(0, margin - gap / 2);
    setViewportMargins(m, m, m, m);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    hold_.setSingleShot(true);
    hold_.setInterval(kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        const QModelIndex pressed = taps_.pressedIndex();
        if (!pressed.isValid()) return;
        held_ = true;
        taps_.cancel();
        emit longPressed(pressed);
    });
}

void CardGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

// Each grid cell holds a card and the gap after it; the last column's gap falls in the margin. The
// width is taken as if the scroll bar were shown, so that its appearing never re-wraps the cards,
// and a row's cells keep short of the last pixel (the view wraps a cell that would reach it).
void CardGridView::relayout() {
    int width = maximumViewportSize().width();
    if (!style()->pixelMetric(QStyle::PM_ScrollView_ScrollBarOverlap, nullptr, verticalScrollBar()))
        width -= style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, verticalScrollBar());
    width = std::max(1, width);
    columns_ = std::max(1, static_cast<int>(std::ceil(double(width - 1) / double(maxWidth_ + gap_))));
    const int cell = std::max(1, (width - 1) / columns_);
    const int cardWidth = std::max(1, cell - gap_);
    card_ = QSize(cardWidth, std::max(1, static_cast<int>(std::lround(cardWidth / ratio_))));
    cell_ = QSize(cell, card_.height() + gap_);
    setGridSize(cell_);
    doItemsLayout();
}

QRect CardGridView::cardRect(const QRect& cell) const {
    return QRect(cell.left() + (cell.width() - card_.width()) / 2, cell.top() + (cell.height() - card_.height()) / 2,
                 card_.width(), card_.height());
}

void CardGridView::mousePressEvent(QMouseEvent* event) {
    QListView::mousePressEvent(event);
    held_ = false;
    taps_.pressed(event);
    if (taps_.pressedIndex().isValid()) hold_.start();
    else hold_.stop();
}

// The second press of a quick pair: a press of its own where each tap counts, else none.
void CardGridView::mouseDoubleClickEvent(QMouseEvent* event) {
    QListView::mouseDoubleClickEvent(event);
    if (!eachTapCounts_) return;
    held_ = false;
    taps_.pressed(event);
    if (taps_.pressedIndex().isValid()) hold_.start();
}

void CardGridView::mouseMoveEvent(QMouseEvent* event) {
    taps_.moved(event);
    if (!taps_.pressedIndex().isValid()) hold_.stop();
    QListView::mouseMoveEvent(event);
}

void CardGridView::mouseReleaseEvent(QMouseEvent* event) {
    hold_.stop();
    const QModelIndex tap = held_ ? QModelIndex() : taps_.released(event);
    taps_.cancel();
    QListView::mouseReleaseEvent(event);
    if (tap.isValid()) emit tapped(tap);
}

void CardGridView::keyPressEvent(QKeyEvent* event) {
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (eachTapCounts_ && enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
        if (!event->isAutoRepeat() && currentIndex().isValid()) emit tapped(currentIndex());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

void CardGridView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid()) emit longPressed(at);
}

}  // namespace vantrel
