#include "app/widgets/keep_on_screen.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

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

// Moves and, when it must, shrinks `window` so that its frame stands inside its screen's free area.
void fitOnScreen(QWidget* window) {
    QScreen* screen = window->screen();
    if (screen == nullptr || !window->isVisible()) return;
    const QRect free = screen->availableGeometry();
    QRect frame = window->frameGeometry();
    const QSize border = frame.size() - window->size();
    const QSize most(std::max(1, free.width() - border.width()), std::max(1, free.height() - border.height()));
    if (window->width() > most.width() || window->height() > most.height()) {
        window->resize(std::min(window->width(), most.width()), std::min(window->height(), most.height()));
        frame = window->frameGeometry();
    }
    const QPoint at = insideArea(frame.topLeft(), frame.size(), free);
    if (at != frame.topLeft()) window->move(at);
}

class OnScreenKeeper : public QObject {
public:
    explicit OnScreenKeeper(QWidget* window) : QObject(window), window_(window) {
        setObjectName(QStringLiteral("onScreenKeeper"));
        window->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == window_ && (event->type() == QEvent::Show || event->type() == QEvent::Resize) && !pending_) {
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

// Centres `dialog`'s frame over its parent's window, within the screen's free area; returns where.
QPoint centreOverWindow(QWidget* dialog) {
    const QWidget* host = dialog->parentWidget() != nullptr ? dialog->parentWidget()->window() : nullptr;
    if (host == nullptr) return dialog->pos();
    const QRect area(host->mapToGlobal(QPoint(0, 0)), host->size());
    const QSize frame = dialog->frameGeometry().size();
    QPoint at = area.center() - QPoint(frame.width() / 2, frame.height() / 2);
    if (QScreen* screen = host->screen()) at = insideArea(at, frame, screen->availableGeometry());
    if (at != dialog->pos()) dialog->move(at);
    return at;
}

class CentredKeeper : public QObject {
public:
    explicit CentredKeeper(QWidget* dialog) : QObject(dialog), dialog_(dialog) {
        setObjectName(QStringLiteral("centredKeeper"));
        dialog->installEventFilter(this);
    }

    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != dialog_) return false;
        switch (event->type()) {
        case QEvent::Show:
            movedByUser_ = false;
            centre();  // at once, before the first paint
            later();   // and once the layout settled and the window system placed it
            break;
        case QEvent::Resize:
            later();
            break;
        case QEvent::Move:
            // A move that is not ours nor the window system's first placement: the user's.
            if (placed_ && !centring_ && event->spontaneous() && dialog_->isVisible() && dialog_->pos() != *placed_ &&
                settled_)
                movedByUser_ = true;
            break;
        default:
            break;
        }
        return false;
    }

private:
    void centre() {
        if (!dialog_ || movedByUser_ || !dialog_->isVisible()) return;
        centring_ = true;
        placed_ = centreOverWindow(dialog_);
        centring_ = false;
    }

    void later() {
        if (pending_) return;
        pending_ = true;
        QTimer::singleShot(0, this, [this] {
            pending_ = false;
            centre();
            settled_ = true;
        });
    }

    QPointer<QWidget> dialog_;
    std::optional<QPoint> placed_;
    bool centring_ = false;
    bool pending_ = false;
    bool settled_ = false;
    bool movedByUser_ = false;
};

}  // namespace

void keepCentredOverWindow(QWidget* dialog) {
    if (dialog == nullptr ||
        dialog->findChild<QObject*>(QStringLiteral("centredKeeper"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new CentredKeeper(dialog);
}

void keepOnScreen(QWidget* window) {
    if (window == nullptr ||
        window->findChild<QObject*>(QStringLiteral("onScreenKeeper"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new OnScreenKeeper(window);
}

}  // namespace vantrel
