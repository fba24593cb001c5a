/*
 * Plays a user's mouse on an X display and measures how late a window answers, each from a
 * background thread on its own xcb connection. A hand's move, press, click or drag becomes timed
 * steps in one sorted queue, which its thread carries out when due through XTest. The ping's
 * thread sends numbered messages to the window and records when each comes back on the root
 * window. A mutex guards what the threads share with callers. The connection, root and atoms are
 * set before a thread starts and stay unchanged until it is joined.
 */
#include "on_screen_user.h"

#include <QWidget>

#include <xcb/xcb.h>
#include <xcb/xtest.h>

#include <poll.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace vantrel::bench {

namespace {

// xcb_connect returns an object even when it fails, so failure shows only through the error check,
// and the failed object must still be released.
xcb_connection_t* connect() {
    xcb_connection_t* c = xcb_connect(nullptr, nullptr);
    if (xcb_connection_has_error(c)) {
        xcb_disconnect(c);
        return nullptr;
    }
    return c;
}

xcb_window_t rootOf(xcb_connection_t* c) { return xcb_setup_roots_iterator(xcb_get_setup(c)).data->root; }

// Waits for the server's reply. The 0 asks for the atom to be created if no client has named it
// yet, so XCB_ATOM_NONE means the request failed.
xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, static_cast<uint16_t>(std::strlen(name)), name), nullptr);
    const xcb_atom_t a = reply ? reply->atom : XCB_ATOM_NONE;
    std::free(reply);
    return a;
}

}  // namespace

QPoint onScreen(const QWidget* widget, QPoint at) {
    // One connection for the questions of the program's own thread.
    static xcb_connection_t* const c = connect();
    const QWidget* window = widget->window();
    const QPoint inWindow = widget->mapTo(window, at);
    if (c == nullptr) return widget->mapToGlobal(at);
    // Qt gives the position inside the top-level window, and the server translates it to the root.
    // Without a connection or a reply, Qt's own mapping stands in.
    xcb_translate_coordinates_reply_t* reply = xcb_translate_coordinates_reply(
        c,
        xcb_translate_coordinates(c, static_cast<xcb_window_t>(window->winId()), rootOf(c), static_cast<int16_t>(inWindow.x()),
                                  static_cast<int16_t>(inWindow.y())),
        nullptr);
    if (reply == nullptr) return widget->mapToGlobal(at);
    const QPoint out(reply->dst_x, reply->dst_y);
    std::free(reply);
    return out;
}

// --- the hand ---

Hand::Hand() {
    xcb_connection_t* c = connect();
    if (c == nullptr) return;
    // This reply belongs to the connection's cache and must not be freed.
    const xcb_query_extension_reply_t* test = xcb_get_extension_data(c, &xcb_test_id);
    if (test == nullptr || !test->present) {
        xcb_disconnect(c);
        return;
    }
    connection_ = c;
    root_ = rootOf(c);
    ok_ = true;
    thread_ = std::thread([this] { run(); });
}

Hand::~Hand() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    cv_.notify_all();
    // The thread uses the connection, so it is joined before the disconnect. Steps still queued
    // are dropped, as run() looks at stop_ before the queue.
    if (thread_.joinable()) thread_.join();
    if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
}

void Hand::schedule(SteadyClock::time_point when, std::function<void()> act) {
    {
        std::lock_guard lock(m_);
        // After those due at the same moment: told in order, done in order.
        const auto at = std::upper_bound(steps_.begin(), steps_.end(), when,
                                         [](SteadyClock::time_point w, const Step& s) { return w < s.when; });
        steps_.insert(at, Step{when, std::move(act)});
    }
    // The new step may be due before the one the thread is sleeping towards, so it must wake and
    // look at the front again.
    cv_.notify_all();
}

void Hand::run() {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    std::unique_lock lock(m_);
    for (;;) {
        if (stop_) return;
        if (steps_.empty()) {
            cv_.wait(lock);
            continue;
        }
        if (SteadyClock::now() < steps_.front().when) {
            // A wake-up proves nothing: the front may have changed or the hand may be stopping, so
            // the loop checks everything again.
            cv_.wait_until(lock, steps_.front().when);
            continue;
        }
        Step step = std::move(steps_.front());
        steps_.erase(steps_.begin());
        // The step is already out of the queue, so others can schedule while it acts, without
        // waiting for the X call.
        lock.unlock();
        step.act();
        // xcb buffers requests; without the flush the input could stay in this process past its
        // moment.
        xcb_flush(c);
        lock.lock();
        lastDone_ = SteadyClock::now();
        if (steps_.empty()) cv_.notify_all();
    }
}

void Hand::moveAt(QPoint to, SteadyClock::time_point when) {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const xcb_window_t root = root_;
    schedule(when, [c, root, to] {
        xcb_test_fake_input(c, XCB_MOTION_NOTIFY, 0, XCB_CURRENT_TIME, root, static_cast<int16_t>(to.x()),
                            static_cast<int16_t>(to.y()), 0);
    });
}

// Button 1 goes down wherever the pointer then is, so a move must come first.
void Hand::pressAt(SteadyClock::time_point when) {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    schedule(when, [c] { xcb_test_fake_input(c, XCB_BUTTON_PRESS, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0); });
}

void Hand::releaseAt(SteadyClock::time_point when) {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    schedule(when, [c] { xcb_test_fake_input(c, XCB_BUTTON_RELEASE, 1, XCB_CURRENT_TIME, XCB_NONE, 0, 0, 0); });
}

void Hand::clickAt(QPoint at, SteadyClock::time_point when) {
    moveAt(at, when);
    pressAt(when + std::chrono::milliseconds(20));
    releaseAt(when + std::chrono::milliseconds(80));
}

void Hand::dragAt(QPoint from, QPoint to, SteadyClock::time_point when, int steps, int ms) {
    moveAt(from, when);
    pressAt(when + std::chrono::milliseconds(20));
    for (int i = 1; i <= steps; ++i) {
        // Multiplying before dividing makes the last move land exactly on `to`. With 12 steps over
        // 180 ms, a drag of 120 pixels moves 10 at 35 ms, reaches its end at 200 ms and is
        // released at 220 ms.
        const QPoint at = from + (to - from) * i / steps;
        moveAt(at, when + std::chrono::milliseconds(20 + ms * i / steps));
    }
    releaseAt(when + std::chrono::milliseconds(40 + ms));
}

bool Hand::idle() {
    std::lock_guard lock(m_);
    return steps_.empty();
}

SteadyClock::time_point Hand::lastDone() {
    std::lock_guard lock(m_);
    return lastDone_;
}

// --- the ping ---

WindowPing::WindowPing(unsigned long window) {
    xcb_connection_t* c = connect();
    if (c == nullptr) return;
    connection_ = c;
    root_ = rootOf(c);
    window_ = static_cast<unsigned>(window);
    protocols_ = atom(c, "WM_PROTOCOLS");
    ping_ = atom(c, "_NET_WM_PING");
    // The answers go to the root window, to those listening for its own changes (Qt sends them with
    // that mask and the window manager's).
    const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_change_window_attributes(c, root_, XCB_CW_EVENT_MASK, &mask);
    xcb_flush(c);
    ok_ = protocols_ != XCB_ATOM_NONE && ping_ != XCB_ATOM_NONE;
    thread_ = std::thread([this] { run(); });
}

WindowPing::~WindowPing() {
    {
        std::lock_guard lock(m_);
        stop_ = true;
    }
    // No wake-up is needed: run() sleeps at most 10 ms in poll before it reads stop_ again.
    if (thread_.joinable()) thread_.join();
    if (connection_) xcb_disconnect(static_cast<xcb_connection_t*>(connection_));
}

void WindowPing::run() {
    auto* c = static_cast<xcb_connection_t*>(connection_);
    const auto every = std::chrono::milliseconds(10);
    SteadyClock::time_point next = SteadyClock::now();
    for (;;) {
        {
            std::lock_guard lock(m_);
            if (stop_) return;
        }
        if (SteadyClock::now() >= next) {
            xcb_client_message_event_t ping;
            std::memset(&ping, 0, sizeof ping);
            ping.response_type = XCB_CLIENT_MESSAGE;
            ping.format = 32;
            ping.window = window_;
            ping.type = protocols_;
            ping.data.data32[0] = ping_;
            ping.data.data32[2] = window_;
            {
                std::lock_guard lock(m_);
                // The number is the ping's index in pings_, so an answer leads straight to its
                // entry. It is stored before sending, so even an immediate answer finds it.
                ping.data.data32[1] = static_cast<uint32_t>(pings_.size());  // in place of a time: its number
                pings_.push_back({SteadyClock::now()});
            }
            // With an empty event mask, the server delivers the message to the client that created
            // the window.
            xcb_send_event(c, 0, window_, XCB_EVENT_MASK_NO_EVENT, reinterpret_cast<const char*>(&ping));
            xcb_flush(c);
            // Counted from the planned moment, not from now, so a late round is followed by
            // catch-up pings and the average pace holds.
            next += every;
        }
        while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
            // The top bit marks events sent by another client, as these answers are, so it is
            // masked off before comparing.
            if ((event->response_type & 0x7f) == XCB_CLIENT_MESSAGE) {
                const auto* answer = reinterpret_cast<const xcb_client_message_event_t*>(event);
                if (answer->type == protocols_ && answer->data.data32[0] == ping_ && answer->data.data32[2] == window_) {
                    std::lock_guard lock(m_);
                    const uint32_t n = answer->data.data32[1];
                    // The index comes from outside and is checked against the list. A zero time
                    // means unanswered, and only the first answer counts.
                    if (n < pings_.size() && pings_[n].answered == SteadyClock::time_point{}) pings_[n].answered = SteadyClock::now();
                }
            }
            std::free(event);
        }
        if (xcb_connection_has_error(c)) return;
        const auto wait = std::chrono::duration_cast<std::chrono::milliseconds>(next - SteadyClock::now()).count();
        pollfd fd{xcb_get_file_descriptor(c), POLLIN, 0};
        // A negative timeout would make poll wait without limit, so a ping already due gives 0. An
        // arriving answer ends the wait early, which keeps its recorded time close to its arrival.
        poll(&fd, 1, static_cast<int>(std::clamp<long long>(wait, 0, 10)));
    }
}

// Pings are chosen by when they were sent, even if answered after `to`. If pings sent at 0, 10 and
// 20 ms are all answered at 150 ms, the result is 150, from the first one held up.
double WindowPing::longestDelayMs(SteadyClock::time_point from, SteadyClock::time_point to) {
    std::lock_guard lock(m_);
    const SteadyClock::time_point now = SteadyClock::now();
    double longest = 0;
    for (const Ping& p : pings_) {
        if (p.sent < from || p.sent > to) continue;
        const SteadyClock::time_point end = p.answered == SteadyClock::time_point{} ? now : p.answered;
        longest = std::max(longest, std::chrono::duration<double, std::milli>(end - p.sent).count());
    }
    return longest;
}

}  // namespace vantrel::bench
