#pragma once
// Tells when the local date changes. Figures "of today" and days counted to a date go stale at
// midnight on a screen left open overnight; their owners follow `dayChanged` and compute again.
//
// The clock is the platform's, read again at each check: the timer is armed for the next local
// midnight but never sleeps longer than a few minutes, so a suspended PC or a moved clock is
// noticed soon after.

#include <QDate>
#include <QDateTime>
#include <QObject>

#include <functional>

class QTimer;

namespace vantrel {

class LocalDayTimer : public QObject {
    Q_OBJECT
public:
    using Now = std::function<QDateTime()>;

    explicit LocalDayTimer(Now now, QObject* parent = nullptr);

    // The local date seen at the last check.
    QDate today() const { return today_; }
    // The local midnight that starts today().
    QDateTime startOfToday() const;

    // The first local midnight after `now`.
    static QDateTime nextMidnight(const QDateTime& now);

public slots:
    // Reads the clock now: emits `dayChanged` when the local date is not today() any more.
    void check();

signals:
    void dayChanged();

private:
    void arm();

    Now now_;
    QDate today_;
    QTimer* timer_;
};

}  // namespace vantrel
