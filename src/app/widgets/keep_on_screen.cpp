#include "app/widgets/keep_on_screen.h"

#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QWidget>

#include <algorithm>

namespace vantrel {

namespace {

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
    QPoint at = frame.topLeft();
    at.setX(std::clamp(at.x(), free.left(), std::max(free.left(), free.right() + 1 - frame.width())));
    at.setY(std::clamp(at.y(), free.top(), std::max(free.top(), free.bottom() + 1 - frame.height())));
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

}  // namespace

void keepOnScreen(QWidget* window) {
    if (window == nullptr ||
        window->findChild<QObject*>(QStringLiteral("onScreenKeeper"), Qt::FindDirectChildrenOnly) != nullptr)
        return;
    new OnScreenKeeper(window);
}

}  // namespace vantrel
