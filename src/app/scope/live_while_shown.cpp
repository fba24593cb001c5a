#include "app/scope/live_while_shown.h"

#include <QDateTime>
#include <QEvent>
#include <QTimer>
#include <QWidget>

#include <algorithm>

#include "app/dates/date_texts.h"
#include "core/db/live_query.h"

namespace vantrel {

LiveWhileShown::LiveWhileShown(QWidget* page, Start start) : QObject(page), page_(page), start_(std::move(start)) {
    page_->installEventFilter(this);
    if (page_->isVisible()) startNow();
}

bool LiveWhileShown::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_) {
        if (event->type() == QEvent::Show && !running()) startNow();
        if (event->type() == QEvent::Hide) stop();
    }
    return QObject::eventFilter(watched, event);
}

void LiveWhileShown::startNow() {
    holder_ = new QObject(this);
    start_(holder_);
}

void LiveWhileShown::stop() {
    if (!holder_) return;
    QObject* holder = holder_;
    holder_ = nullptr;
    // Ended first, so that no result still on its way is handed to the page.
    for (auto* live : holder->findChildren<db::LiveQueryBase*>()) live->end();
    holder->deleteLater();
}

void LiveWhileShown::restart() {
    stop();
    if (page_->isVisible()) startNow();
}

MidnightTimer::MidnightTimer(std::function<QDateTime()> now, QObject* parent)
    : QObject(parent), now_(std::move(now)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    timer_->setTimerType(Qt::VeryCoarseTimer);
    connect(timer_, &QTimer::timeout, this, &MidnightTimer::fireNow);
    arm();
}

void MidnightTimer::fireNow() {
    emit midnight();
    arm();
}

void MidnightTimer::arm() {
    const QDateTime now = now_();
    // A second past midnight, so the new day is surely the one read; at least a second apart.
    const qint64 ms = std::clamp<qint64>(now.msecsTo(nextLocalMidnight(now)) + 1000, 1000, 24LL * 3600 * 1000 + 1000);
    timer_->start(static_cast<int>(ms));
}

}  // namespace vantrel
