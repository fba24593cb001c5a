#include "modules/money/money_live.h"

#include <QLoggingCategory>
#include <QTimer>

#include <algorithm>

Q_LOGGING_CATEGORY(lcMoneyLive, "vantrel.money.live")

namespace vantrel {

const QStringList& moneyTables() {
    static const QStringList tables{QStringLiteral("payments"),        QStringLiteral("expenses"),
                                    QStringLiteral("cash_movements"),  QStringLiteral("money_transfers"),
                                    QStringLiteral("money_accounts"),  QStringLiteral("documents"),
                                    QStringLiteral("employees"),       QStringLiteral("attendance")};
    return tables;
}

QuietRuns::QuietRuns(db::AppDatabase& db, std::function<QFuture<void>(QObject*)> run, QObject* parent)
    : QObject(parent), run_(std::move(run)), timer_(new QTimer(this)) {
    timer_->setSingleShot(true);
    connect(timer_, &QTimer::timeout, this, &QuietRuns::start);
    // Only the notice travels through the worker here (an empty run); the load itself is ours.
    auto* notices = db.watch<int>(moneyTables(), [](db::Session&) { return 0; }, this);
    connect(notices, &db::LiveQueryBase::changed, this, &QuietRuns::changed);
    // Its holder ended the notices (the page stopped following): a run waiting to start, or a
    // result on its way, would hand the page a list of the time before (the months before midnight).
    connect(notices, &db::LiveQueryBase::ended, this, [this] {
        ended_ = true;
        timer_->stop();
    });
}

int QuietRuns::waitMs() const {
    return lastRunMs_ >= kSlowMs ? static_cast<int>(std::min<qint64>(lastRunMs_, kLongestWaitMs)) : 0;
}

void QuietRuns::changed() {
    dirty_ = true;
    if (running_ || timer_->isActive()) return;  // folded into the run under way or waiting
    if (first_) {
        first_ = false;
        start();
        return;
    }
    timer_->start(waitMs());
}

void QuietRuns::start() {
    if (running_ || ended_) return;
    running_ = true;
    dirty_ = false;
    clock_.start();
    continueOn(this, run_(this)).then([this](QFuture<void> done) {
        running_ = false;
        lastRunMs_ = clock_.elapsed();
        try {
            done.waitForFinished();
        } catch (const std::exception& e) {
            // The list keeps its last value; the next change tries again.
            qCWarning(lcMoneyLive) << "a money list failed to load:" << e.what();
        }
        if (dirty_) timer_->start(waitMs());
    });
}

}  // namespace vantrel
