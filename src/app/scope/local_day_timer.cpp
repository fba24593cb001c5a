/*
 * Each timeout runs check(), which compares the clock's local date with the stored one and arms
 * the single-shot timer again, so the chain keeps itself going.
 */
#include "app/scope/local_day_timer.h"

#include <QTimer>

#include <algorithm>

namespace vantrel {

namespace {
constexpr qint64 kLongestSleepMs = 5 * 60 * 1000;
constexpr qint64 kPastMidnightMs = 250;  // so the check lands on the new date, not just before it
}  // namespace

LocalDayTimer::LocalDayTimer(Now now, QObject* parent)
    : QObject(parent), now_(std::move(now)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::PreciseTimer);
    connect(timer_, &QTimer::timeout, this, &LocalDayTimer::check);
    today_ = now_().toLocalTime().date();
    arm();
}

QDateTime LocalDayTimer::startOfToday() const { return today_.startOfDay(Qt::LocalTime); }

QDateTime LocalDayTimer::nextMidnight(const QDateTime& now) {
    return now.toLocalTime().date().addDays(1).startOfDay(Qt::LocalTime);
}

void LocalDayTimer::check() {
    const QDate date = now_().toLocalTime().date();
    const bool changed = date != today_;
    // Stored and re-armed before the signal goes out, so a slot on dayChanged already reads the
    // new today().
    today_ = date;
    arm();
    if (changed) emit dayChanged();
}

void LocalDayTimer::arm() {
    const QDateTime now = now_();
    // At 23:58:00 this gives 120250 ms; at noon the clamp below cuts it to 300000.
    const qint64 ms = now.msecsTo(nextMidnight(now)) + kPastMidnightMs;
    timer_->start(static_cast<int>(std::clamp<qint64>(ms, kPastMidnightMs, kLongestSleepMs)));
}

}  // namespace vantrel
