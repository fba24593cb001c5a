#pragma once
// The full-screen state of the main window: switched on shortly after the first frame when the
// store wants it, and toggled by the shell's button and F11. A change asked for while another is
// under way is dropped, not queued. Off under the test harness, where windows have no screen.

#include <QObject>

#include <functional>
#include <optional>

class QWidget;

namespace vantrel {

// The window-manager side: query and set full screen. `done` runs once the state has been applied
// (or has failed).
class WindowControl {
public:
    virtual ~WindowControl() = default;
    virtual bool isFullScreen() const = 0;
    virtual void setFullScreen(bool on, std::function<void()> done) = 0;
};

// Full screen of a top-level widget; done when the window reports its new state (or after a second).
// Leaving full screen gives back the state the window had before it: maximised (how the program
// starts, and what it gives when it never saw the window enter full screen) or normal.
class WidgetWindowControl : public QObject, public WindowControl {
    Q_OBJECT
public:
    explicit WidgetWindowControl(QWidget* window);
    bool isFullScreen() const override;
    void setFullScreen(bool on, std::function<void()> done) override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void finish();
    QWidget* window_;
    std::function<void()> done_;
    std::optional<Qt::WindowStates> before_;  // the state it left for full screen
};

class FullScreenControl : public QObject {
    Q_OBJECT
public:
    explicit FullScreenControl(bool available, QObject* parent = nullptr);

    // Prepares control of `control`'s window (not owned); with `wanted`, full screen goes on
    // 600 ms after the first frame.
    void initWindow(WindowControl* control, bool wanted);
    void toggleFullScreen();
    bool available() const { return available_; }
    bool changing() const { return changing_; }

    static constexpr int kStartDelayMs = 600;

private:
    void set(bool on);

    bool available_;
    bool changing_ = false;
    WindowControl* control_ = nullptr;
};

// False on Qt's offscreen and minimal platforms (the test runs); true otherwise.
bool fullScreenAvailableHere();

// The process-wide control of the main window.
FullScreenControl& fullScreen();

}  // namespace vantrel
