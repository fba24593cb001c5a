#include "app/widgets/growing_rows.h"

#include "app/widgets/keep_on_screen.h"

#include <QCoreApplication>
#include <QEvent>
#include <QLayout>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <optional>

namespace vantrel {

namespace {

// Brings the minimum sizes of `widget`'s ancestors up to date now, up to its window, whose own
// minimum then counts what `widget` asks: each layout would otherwise learn of it one posted event
// after the other.
void settleLayoutsAbove(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w != nullptr; w = w->parentWidget()) {
        if (QLayout* layout = w->layout()) layout->activate();
        if (w->isWindow()) break;
    }
}

// The least height `window`'s contents need at its present width: more than its layout's least
// size where a line breaks in two at that width (a label and its amount one under the other).
int leastHeightAtItsWidth(const QWidget* window) {
    const QLayout* layout = window->layout();
    const int least = layout->totalMinimumSize().height();
    if (!layout->hasHeightForWidth()) return least;
    return std::max(least, layout->totalMinimumHeightForWidth(window->width()));
}

}  // namespace

GrowingRows::GrowingRows(QWidget* parent) : QScrollArea(parent) {
    setObjectName(QStringLiteral("growingRows"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    viewport()->setAutoFillBackground(false);
    auto* list = new QWidget(this);
    list->setObjectName(QStringLiteral("growingRowsList"));
    auto* column = new QVBoxLayout(list);
    column->setContentsMargins(0, 0, 0, 0);
    // The rows keep their height in a taller list, the room left below them.
    rows_ = new QVBoxLayout();
    column->addLayout(rows_);
    column->addStretch(1);
    setWidget(list);
    list->installEventFilter(this);
    // The row added last stays in view while the list makes room for it, until the user scrolls.
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] {
        if (shownRow_) ensureWidgetVisible(shownRow_, 0, 0);
    });
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { shownRow_ = nullptr; });
}

void GrowingRows::bringIntoView(QWidget* row) {
    shownRow_ = row;
    QTimer::singleShot(0, this, [this] {
        if (shownRow_) ensureWidgetVisible(shownRow_, 0, 0);
    });
}

void GrowingRows::settleNow() {
    if (QLayout* layout = widget()->layout()) layout->activate();
    fit();
    // What the scroll area does at its next layout request: the list takes the viewport's size, or
    // its own least when that is more.
    QEvent request(QEvent::LayoutRequest);
    QCoreApplication::sendEvent(this, &request);
}

int GrowingRows::wholeHeight() const { return widget()->sizeHint().height() + 2 * frameWidth(); }

QSize GrowingRows::minimumSizeHint() const {
    // As wide as the rows need, and their scroll bar once they scroll.
    int width = widget()->minimumSizeHint().width() + 2 * frameWidth();
    if (least_ < wholeHeight()) width += verticalScrollBar()->sizeHint().width();
    return {width, least_};
}

QSize GrowingRows::sizeHint() const { return minimumSizeHint(); }

void GrowingRows::showEvent(QShowEvent* event) {
    QScrollArea::showEvent(event);
    if (window_ != window()) {
        if (window_) window_->removeEventFilter(this);
        window_ = window();
        if (window_ != this) window_->installEventFilter(this);
    }
    fit();
}

bool GrowingRows::eventFilter(QObject* watched, QEvent* event) {
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // A row came or went, or grew (an error under its field).
        fit();
    } else if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize ||
                                      event->type() == QEvent::Move || event->type() == QEvent::ScreenChangeInternal ||
                                      event->type() == QEvent::LayoutRequest)) {
        // Placed, framed by a window manager, or moved to another screen; or something appeared or
        // went beside the list (a field, a warning, words under a field): the room may differ.
        fit();
    }
    return QScrollArea::eventFilter(watched, event);
}

void GrowingRows::fit() {
    if (fitting_) return;
    fitting_ = true;
    const int whole = wholeHeight();
    int least = whole;
    QWidget* w = window();
    const std::optional<int> most = w != this && w->isVisible() ? mostHeightOnScreen(w) : std::nullopt;
    if (most && w->layout() != nullptr) {
        // The room the screen's free area leaves beside the rest of the window at its least, its
        // frame included; at least one row, whatever the screen.
        const int rest = leastHeightAtItsWidth(w) - least_;
        const int room = *most - rest;
        const int oneRow = rows_->count() > 0 ? rows_->itemAt(0)->sizeHint().height() + 2 * frameWidth() : 0;
        least = std::clamp(room, std::min(whole, oneRow), whole);
    }
    // The rows' least width too: a row grown wider (a figure that needs its whole width) widens
    // the window rather than standing cut at its side.
    const int leastWidth = widget()->minimumSizeHint().width();
    if (least != least_ || leastWidth != leastWidth_) {
        least_ = least;
        leastWidth_ = leastWidth;
        updateGeometry();
        settleLayoutsAbove(this);
    }
    // A window grown past the screen's foot (framed after it grew, or grown by what stands beside
    // the list) stops there now that the list asks less.
    if (most && !w->isMaximized() && !w->isFullScreen() && w->height() > *most && w->minimumHeight() <= *most)
        w->resize(w->width(), *most);
    // A window lower than its contents need at its width (a line of it gone on to a second one,
    // which its least height does not count) grows, as far as the screen lets it: otherwise its
    // layout would take the missing height from the rows and hide part of one.
    if (most && !w->isMaximized() && !w->isFullScreen()) {
        const int need = std::min(leastHeightAtItsWidth(w), *most);
        if (need > w->height()) w->resize(w->width(), need);
    }
    fitting_ = false;
}

}  // namespace vantrel
