#include "modules/restaurant/card_grid_view.h"

#include <QContextMenuEvent>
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
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setViewportMargins(margin, margin, margin - gap, margin - gap);
    setAutoFillBackground(false);
    viewport()->setAutoFillBackground(false);
    hold_.setSingleShot(true);
    hold_.setInterval(kLongPressMs);
    connect(&hold_, &QTimer::timeout, this, [this] {
        if (!pressed_.isValid()) return;
        held_ = true;
        emit longPressed(pressed_);
    });
}

void CardGridView::resizeEvent(QResizeEvent* event) {
    QListView::resizeEvent(event);
    relayout();
}

// Each grid cell holds a card and the gap after it; the last column's gap falls in the margin.
void CardGridView::relayout() {
    const int width = std::max(1, viewport()->width() + gap_);
    columns_ = std::max(1, static_cast<int>(std::ceil(double(width) / double(maxWidth_ + gap_))));
    const int cell = std::max(1, (width - 1) / columns_);
    const int cardWidth = std::max(1, cell - gap_);
    card_ = QSize(cardWidth, std::max(1, static_cast<int>(std::lround(cardWidth / ratio_))));
    setGridSize(QSize(cell, card_.height() + gap_));
    doItemsLayout();
}

void CardGridView::mousePressEvent(QMouseEvent* event) {
    held_ = false;
    pressed_ = event->button() == Qt::LeftButton ? indexAt(event->position().toPoint()) : QModelIndex();
    if (pressed_.isValid()) hold_.start();
    QListView::mousePressEvent(event);
}

void CardGridView::mouseReleaseEvent(QMouseEvent* event) {
    hold_.stop();
    const QModelIndex at = indexAt(event->position().toPoint());
    const bool tap = !held_ && pressed_.isValid() && at == pressed_ && event->button() == Qt::LeftButton;
    pressed_ = QModelIndex();
    QListView::mouseReleaseEvent(event);
    if (tap) emit tapped(at);
}

void CardGridView::contextMenuEvent(QContextMenuEvent* event) {
    const QModelIndex at = indexAt(event->pos());
    if (at.isValid()) emit longPressed(at);
}

}  // namespace vantrel
