#include "core/window/full_screen.h"

#include <QEvent>
#include <QGuiApplication>
#include <QTimer>
#include <QWidget>

namespace vantrel {

WidgetWindowControl::WidgetWindowControl(QWidget* window) : QObject(window), window_(window) {
    window_->installEventFilter(this);
}

bool WidgetWindowControl::isFullScreen() const { return window_->isFullScreen(); }

void WidgetWindowControl::setFullScreen(bool on, std::function<void()> done) {
    done_ = std::move(done);
    if (on == window_->isFullScreen()) return finish();
    // Some window managers never confirm; a second later the change counts as done anyway.
    QTimer::singleShot(1000, this, [this] { finish(); });
    if (on) {
        before_ = window_->windowState() & Qt::WindowMaximized;
        window_->showFullScreen();
    } else {
        // The state it had before full screen: maximised as the program starts, or a normal window
        // (kept inside the screen's free area by the window itself).
        window_->setWindowState(before_.value_or(Qt::WindowMaximized));
    }
}

bool WidgetWindowControl::eventFilter(QObject* watched, QEvent* event) {
    if (watched == window_ && event->type() == QEvent::WindowStateChange) {
        QTimer::singleShot(0, this, [this] { finish(); });
    }
    return false;
}

void WidgetWindowControl::finish() {
    if (auto done = std::exchange(done_, nullptr)) done();
}

FullScreenControl::FullScreenControl(bool available, QObject* parent) : QObject(parent), available_(available) {}

void FullScreenControl::initWindow(WindowControl* control, bool wanted) {
    if (!available_) return;
    control_ = control;
    if (!wanted || control_ == nullptr) return;
    // After the first frame has been drawn (the event loop is running), then the start delay.
    QTimer::singleShot(0, this, [this] { QTimer::singleShot(kStartDelayMs, this, [this] { set(true); }); });
}

void FullScreenControl::set(bool on) {
    if (changing_ || control_ == nullptr) return;
    changing_ = true;
    control_->setFullScreen(on, [this] { changing_ = false; });
}

void FullScreenControl::toggleFullScreen() {
    if (!available_ || changing_ || control_ == nullptr) return;
    set(!control_->isFullScreen());
}

bool fullScreenAvailableHere() {
    const QString platform = QGuiApplication::platformName();
    return platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
}

FullScreenControl& fullScreen() {
    static FullScreenControl* control = new FullScreenControl(fullScreenAvailableHere(), qApp);
    return *control;
}

}  // namespace vantrel
