/*
 * Remembers when input last reached the application and compares that instant with the clock on a
 * repeating timer. The event filter only moves the instant forward; check alone decides, logs and
 * signs out. The setting is asked for at each check, so a changed value counts from the next one.
 */
#include "app/idle/idle_lock.h"

#include <QCoreApplication>
#include <QMouseEvent>

#include "app/platform/platform_services.h"
#include "app/scope/app_scope.h"
#include "core/db/tables/audit_log.h"

namespace vantrel {

IdleLock::IdleLock(AppScope* scope, std::function<QDateTime()> now) : QObject(scope), scope_(scope), now_(std::move(now)) {
    if (!now_) {
        PlatformServices* platform = &scope_->platform();
        now_ = [platform] { return platform->now(); };
    }
    // Construction counts as activity, and the clock must be chosen before this first reading.
    last_ = now_();
    if (QCoreApplication* app = QCoreApplication::instance()) app->installEventFilter(this);
    timer_.setInterval(kCheckMs);
    connect(&timer_, &QTimer::timeout, this, &IdleLock::check);
    timer_.start();
}

IdleLock::~IdleLock() {
    if (QCoreApplication* app = QCoreApplication::instance()) app->removeEventFilter(this);
}

// " 5 " gives 5; "", "abc" and "-3" give 0, which check takes as no locking.
int IdleLock::lockMinutes(const QString& setting) {
    bool ok = false;
    const int minutes = setting.trimmed().toInt(&ok);
    return ok && minutes > 0 ? minutes : 0;
}

bool IdleLock::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TabletPress:
        case QEvent::Wheel:
        case QEvent::KeyPress:
        case QEvent::KeyRelease:
            last_ = now_();
            break;
        case QEvent::MouseMove:
        case QEvent::TabletMove:
            // Only a drag counts; a mouse merely passing over the window does not.
            if (static_cast<QSinglePointEvent*>(event)->buttons() != Qt::NoButton) last_ = now_();
            break;
        default:
            break;
    }
    return QObject::eventFilter(watched, event);  // observed, never taken
}

void IdleLock::check() {
    const int minutes = lockMinutes(scope_->setting(QStringLiteral("auto_lock_minutes")));
    const std::optional<db::User> user = scope_->session().value();
    if (minutes <= 0 || !user) return;
    // With 5 minutes set, 299 seconds return here and 300 go on. The product is widened to 64 bits
    // so that a huge setting cannot overflow.
    if (last_.secsTo(now_()) < qint64(minutes) * 60) return;
    // The row is not awaited, and a failed write never keeps the counter open.
    scope_->userEvents().log(db::auditActions::autoLock, user->id);
    // From here the session has no user, so later checks return early until somebody signs in.
    scope_->signOut();
}

}  // namespace vantrel
