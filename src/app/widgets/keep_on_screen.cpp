#include "app/widgets/keep_on_screen.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <optional>

namespace vantrel {

namespace {

// `at`, moved as little as needed for a frame of `frame` there to stand inside `free`.
QPoint insideArea(QPoint at, QSize frame, const QRect& free) {
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height())));
    return at;
}

// The margins of `window`'s frame as the window system has them now. A widget's own frame geometry
// is brought up to date only when the window system moves or resizes it, while a window manager
// may frame a window after it was placed there: the native window asks the system.
QMargins frameMarginsOf(const QWidget* window) {
    if (const QWindow* native = window->windowHandle()) return native->frameMargins();
    const QRect frame = window->frameGeometry();
    const QRect inside = window->geometry();
    return {inside.left() - frame.left(), inside.top() - frame.top(), frame.right() - inside.right(),
            frame.bottom() - inside.bottom()};
}

QRect frameOf(const QWidget* window) { return window->geometry().marginsAdded(frameMarginsOf(window)); }

// `window`'s size, made no larger than its frame may be inside `free` along `bounded`, nor smaller
// than its contents allow (a dialog whose rows scroll can be made lower; one whose contents
// cannot shrink keeps their size, cut nowhere).
QSize sizeWithin(const QWidget* window, const QRect& free, Qt::Orientations bounded = Qt::Horizontal | Qt::Vertical) {
    const QMargins margins = frameMarginsOf(window);
    QSize most(free.width() - margins.left() - margins.right(), free.height() - margins.top() - margins.bottom());
    if (!(bounded & Qt::Horizontal)) most.setWidth(QWIDGETSIZE_MAX);
    if (!(bounded & Qt::Vertical)) most.setHeight(QWIDGETSIZE_MAX);
    return window->size().boundedTo(most).expandedTo(window->minimumSize());
}

// Gives `window` the size `size` with its frame's top left corner at `at`, in one request to the
// native window: a widget's move sends the size the window system last reported, and after a
// growth it has not reported yet (a dialog whose content arrived as it was mapped) that size
// would shrink the window back and cut its content.
void placeFrame(QWidget* window, QPoint at, QSize size) {
    const QMargins margins = frameMarginsOf(window);
    const QRect inside(at + QPoint(margins.left(), margins.top()), size);
    if (QWindow* native = window->windowHandle()) {
        native->setGeometry(inside);
        return;
    }
    window->setGeometry(inside);
}

// Whether the window manager lays `window` out itself (maximised, full screen, minimised): its
// frame is then the manager's to place, and the size it gives back later is the window's own.
bool laidOutByManager(const QWidget* window) {
    return (window->windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen | Qt::WindowMinimized)) != 0;
}

// Moves and, when it must, shrinks `window` so that its frame stands inside its screen's free area.
void fitOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr || !window->isVisible() || laidOutByManager(window)) return;
    const QRect free = screen->availableGeometry();
    const QSize size = sizeWithin(window, free);
    const QMargins margins = frameMarginsOf(window);
    const QRect frame = frameOf(window);
    const QPoint at = insideArea(frame.topLeft(), size.grownBy(margins), free);
    if (at != frame.topLeft() || size != window->size()) placeFrame(window, at, size);
}

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("onScreenKeeper"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ &&
            (event->type() == QEvent::Show || event->type() == QEvent::Resize || event->type() == QEvent::WindowStateChange) &&
            !pending_) {
            // Once the layout has settled and the window system has placed the window.
            pending_ = true;
            QTimer::singleShot(0, this, [this] {
                pending_ = false;
                if (window_) fitOnScreen(window_);
            });
        }
        return false;
    }

private:
    QPointer<QWidget> window_;
    bool pending_ = false;
};

// Where `dialog`'s frame stands centred over its parent's window at `size`, within the screen's
// free area; none without a parent.
std::optional<QPoint> centredOverWindow(const QWidget* dialog, QSize size) {
    const QWidget* host = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    if (host == nullptr) return std::nullopt;
    const QScreen* screen = host->screen();
    const QSize frame = size.grownBy(frameMarginsOf(dialog));
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (screen != nullptr) at = insideArea(at, frame, screen->availableGeometry());
    return at;
}

// How many times in a row the dialog is placed again while the window system keeps reporting it
// elsewhere: a manager that will not have it there wins rather than a dialog that keeps jumping.
constexpr int kMostTries = 4;

// For this long after the program placed or resized the dialog, a move the window system reports is
// its manager's answer (a manager pushes a window that grew past the screen's edge back on
// screen in its own time), not a drag: no hand drags a dialog that fast.
constexpr int kAnswerMs = 1000;

class CentredKeeper : public QObject {
public:
    explicit CentredKeeper(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("centredKeeper"));
        dialog->installEventFilter(this);
    }

    // The dialog has just been shown (not mapped yet): placed at once, and again once its layout
    // settled and the window system mapped and framed it.
    void shown() {
        movedByUser_ = false;
        standing_.reset();
        tries_ = 0;
        if (QWindow* native = dialog_->windowHandle(); native != nullptr && native != native_) {
            native_ = native;
            native->installEventFilter(this);
        }
        centre();
        later();
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == native_ && event->type() == QEvent::Expose) {
            // Mapped, and under a window manager framed: the frame's size is known now.
            if (native_->isExposed()) later();
            return false;
        }
        if (watched != dialog_) return false;
        switch (event->type()) {
        case QEvent::Show:
            shown();
            break;
        case QEvent::Resize:
            if (!event->spontaneous()) changed_.start();
            tries_ = 0;  // a new size, a new place to stand
            later();
            break;
        case QEvent::Move:
            if (event->spontaneous()) moved();
            break;
        default:
            break;
        }
        return false;
    }

private:
    // The window system reports the dialog somewhere: where it was asked to stand (done), dragged
    // there by the user (it stays), or placed, framed, pushed or grown by the window manager
    // elsewhere (placed again).
    void moved() {
        if (centring_ || movedByUser_ || !dialog_->isVisible()) return;
        const QRect frame = frameOf(dialog_);
        if (asked_ && (frame.topLeft() - *asked_).manhattanLength() <= 1) {
            standing_ = frame;
            tries_ = 0;
            return;
        }
        // Once it stood where asked, a move that changes neither its size nor its frame, well after
        // the program last placed or resized it, is a drag.
        if (standing_ && frame.size() == standing_->size() && (!changed_.isValid() || changed_.elapsed() > kAnswerMs)) {
            movedByUser_ = true;
            return;
        }
        later();
    }

    void centre() {
        if (!dialog_ || movedByUser_ || !dialog_->isVisible()) return;
        // No taller than the screen's free area, as far as its contents let it shrink: what grows
        // in a dialog (rows the user adds, a list that arrives) grows downwards and scrolls, while
        // a narrower dialog would cut what its lists never scroll sideways to.
        const QScreen* screen = dialog_->screen();
        const QSize size = screen != nullptr ? sizeWithin(dialog_, screen->availableGeometry(), Qt::Vertical) : dialog_->size();
        const std::optional<QPoint> at = centredOverWindow(dialog_, size);
        if (!at) return;
        asked_ = at;
        if (frameOf(dialog_).topLeft() == *at && size == dialog_->size()) return;
        if (tries_ >= kMostTries) return;
        ++tries_;
        centring_ = true;
        changed_.start();
        placeFrame(dialog_, *at, size);
        centring_ = false;
    }

    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            centre();
        });
    }

    QPointer<QWidget> dialog_;
    QPointer<QWindow> native_;
    std::optional<QPoint> asked_;    // where its frame was last asked to stand
    std::optional<QRect> standing_;  // its frame once the window system put it there
    QElapsedTimer changed_;          // since the program last placed or resized it
    int tries_ = 0;
    bool centring_ = false;
    bool pending_ = false;
    bool movedByUser_ = false;
};

CentredKeeper* keeperOf(QWidget* dialog) {
    return static_cast<CentredKeeper*>(
        dialog->findChild<QObject*>(QStringLiteral("centredKeeper"), Qt::FindDirectChildrenOnly));
}

// Keeps each dialog shown over a window centred over it, from its first showing.
class DialogCentring : public QObject {
public:
    using QObject::QObject;

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Show || !watched->isWidgetType()) return false;
        auto* dialog = qobject_cast<QDialog*>(watched);
        if (dialog == nullptr || !dialog->isWindow() || dialog->parentWidget() == nullptr || keeperOf(dialog) != nullptr)
            return false;
        // Moved before it was shown: the program placed it where it means it to stand.
        if (dialog->testAttribute(Qt::WA_Moved)) return false;
        (new CentredKeeper(dialog))->shown();
        return false;
    }
};

}  // namespace

void keepCentredOverWindow(QWidget* dialog) {
    if (dialog == nullptr || keeperOf(dialog) != nullptr) return;
    auto* keeper = new CentredKeeper(dialog);
    if (dialog->isVisible()) keeper->shown();
}

void keepOnScreen(QWidget* window) {
    if (window == nullptr ||
        window->findChild<QObject*>(QStringLiteral("onScreenKeeper"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new OnScreenKeeper(window);
}

std::optional<int> mostHeightOnScreen(const QWidget* window) {
    const QScreen* screen = window->screen();
    if (screen == nullptr) return std::nullopt;
    const QMargins frame = frameMarginsOf(window);
    return screen->availableGeometry().height() - frame.top() - frame.bottom();
}

void keepDialogsCentred(QApplication& app) {
    static QPointer<DialogCentring> filter;
    if (filter) return;
    filter = new DialogCentring(&app);
    app.installEventFilter(filter);
}

}  // namespace vantrel
