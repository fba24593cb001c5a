#pragma once
// A user in front of the program on an X display, for the benchmarks that measure what a user
// meets: a hand that moves the pointer and presses its button through XTest at the moments it is
// told, whatever the program's thread is doing (a user does not wait for a frozen window to move
// the mouse), and a ping of a window every 10 ms (_NET_WM_PING, as a window manager asks a window
// whether it still answers): how late each answer comes is how long the screen was held.
//
// Each works over an X connection of its own, on a thread of its own. Positions are the screen's.
//
//   WindowPing ping(window->winId());
//   Hand hand;
//   hand.clickAt(button, SteadyClock::now());
//   … ping.longestDelayMs(from, to)

#include <QPoint>

#include <chrono>
#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class QWidget;

namespace vantrel::bench {

using SteadyClock = std::chrono::steady_clock;

// Where `at` (in `widget`'s coordinates) is on the screen, as the X server places the widget's
// window now (read from the server, not from what the program believes).
QPoint onScreen(const QWidget* widget, QPoint at);

class Hand {
public:
    Hand();
    ~Hand();
    bool ok() const { return ok_; }

    // At `when` (at once when it has passed): the pointer moved to `to`; pressed; released.
    void moveAt(QPoint to, SteadyClock::time_point when);
    void pressAt(SteadyClock::time_point when);
    void releaseAt(SteadyClock::time_point when);
    // A click as a hand makes it: moved there, pressed, released 60 ms later.
    void clickAt(QPoint at, SteadyClock::time_point when);
    // A drag: pressed at `from`, moved to `to` in `steps` moves over `ms`, released there.
    void dragAt(QPoint from, QPoint to, SteadyClock::time_point when, int steps = 12, int ms = 180);
    // Whether everything told has been done (the server has it).
    bool idle();
    // The moment the last thing told was done.
    SteadyClock::time_point lastDone();

private:
    struct Step {
        SteadyClock::time_point when;
        std::function<void()> act;
    };
    void schedule(SteadyClock::time_point when, std::function<void()> act);
    void run();

    void* connection_ = nullptr;  // xcb_connection_t
    unsigned root_ = 0;
    bool ok_ = false;
    std::mutex m_;
    std::condition_variable cv_;
    std::vector<Step> steps_;
    bool stop_ = false;
    SteadyClock::time_point lastDone_{};
    std::thread thread_;
};

class WindowPing {
public:
    // Pings the top-level X window `window` every 10 ms from now on.
    explicit WindowPing(unsigned long window);
    ~WindowPing();
    bool ok() const { return ok_; }

    // The latest answer to a ping sent between `from` and `to`, in milliseconds after it was sent; a
    // ping still unanswered counts until now. 0 when none was sent then.
    double longestDelayMs(SteadyClock::time_point from, SteadyClock::time_point to);

private:
    struct Ping {
        SteadyClock::time_point sent;
        SteadyClock::time_point answered{};
    };
    void run();

    void* connection_ = nullptr;  // xcb_connection_t
    unsigned root_ = 0;
    unsigned window_ = 0;
    unsigned protocols_ = 0, ping_ = 0;  // atoms
    bool ok_ = false;
    std::mutex m_;
    std::vector<Ping> pings_;
    bool stop_ = false;
    std::thread thread_;
};

}  // namespace vantrel::bench
