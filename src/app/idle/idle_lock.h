#pragma once
// Signs the user out after `auto_lock_minutes` without any use of mouse, touch or keyboard, so
// that the next person at an unattended counter must sign in. It watches the application's input
// without taking any of it, and checks every 15 seconds.

#include <QDateTime>
#include <QObject>
#include <QTimer>

#include <functional>

namespace vantrel {

class AppScope;

class IdleLock : public QObject {
    Q_OBJECT
public:
    // `now` gives the current instant (the scope's platform clock when empty).
    explicit IdleLock(AppScope* scope, std::function<QDateTime()> now = {});
    ~IdleLock() override;

    static constexpr int kCheckMs = 15000;

    // One check, as the timer runs it.
    void check();
    // The whole minutes of `auto_lock_minutes`, 0 when absent, unreadable or not positive.
    static int lockMinutes(const QString& setting);

    QDateTime lastActivity() const { return last_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    AppScope* scope_;
    std::function<QDateTime()> now_;
    QDateTime last_;
    QTimer timer_;
};

}  // namespace vantrel
