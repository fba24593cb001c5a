#pragma once
// Keeps a page's live queries running only while the page is on screen. The queries are made
// (by `start`, parented to a holder it is given) when the page is shown and ended when it is
// hidden, so a tab or a screen the user has left puts no work on the store's worker while the
// till is selling. `restart` makes them again (a new day shown, midnight passed).

#include <QObject>
#include <QPointer>

#include <functional>

class QTimer;
class QWidget;

namespace vantrel {

class LiveWhileShown : public QObject {
    Q_OBJECT
public:
    using Start = std::function<void(QObject* holder)>;
    LiveWhileShown(QWidget* page, Start start);

    bool running() const { return holder_ != nullptr; }
    // What the running queries are parented to; null while the page is hidden.
    QObject* holder() const { return holder_; }
    // Ends the running queries and, when the page is shown, starts them again.
    void restart();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void startNow();
    void stop();

    QWidget* page_;
    Start start_;
    QPointer<QObject> holder_;
};

// Calls `fire` at every local midnight by the clock `now` (re-armed after each), so figures of
// "today" and "this month" move on with the calendar.
class MidnightTimer : public QObject {
    Q_OBJECT
public:
    MidnightTimer(std::function<QDateTime()> now, QObject* parent);
    // Runs what midnight runs, now (tests; a clock set forward).
    void fireNow();

signals:
    void midnight();

private:
    void arm();

    std::function<QDateTime()> now_;
    QTimer* timer_;
};

}  // namespace vantrel
