#pragma once
// The live lists of the money screen's tabs. A change of any table that moves money makes the
// tab's loader run again on the store's worker; a loader that takes long (the twelve months of
// profit and loss) waits first for as long as it last ran, and a run never starts while one is
// under way, so a burst of sales at the till passes before the list is computed once for all of
// them and the worker is never kept busy by one list more than half the time. A quick list
// follows at once.

#include <QElapsedTimer>
#include <QFuture>
#include <QObject>
#include <QStringList>

#include <functional>

#include "core/async/continue_on.h"
#include "core/db/app_database.h"

class QTimer;

namespace vantrel {

// payments, expenses, cash_movements, money_transfers, money_accounts, documents, employees,
// attendance.
const QStringList& moneyTables();

class QuietRuns : public QObject {
    Q_OBJECT
public:
    // `run` starts one load and hands its result on; it is given this object as the context.
    QuietRuns(db::AppDatabase& db, std::function<QFuture<void>(QObject* context)> run, QObject* parent);

    // Loaders that take at least this long wait before running again.
    static constexpr int kSlowMs = 150;
    static constexpr int kLongestWaitMs = 1000;
    bool running() const { return running_; }
    // Its page stopped following the store (hidden, or started again at midnight): no run starts
    // any more and no result still on its way is handed on.
    bool hasEnded() const { return ended_; }
    int waitMs() const;

private:
    void changed();
    void start();

    std::function<QFuture<void>(QObject*)> run_;
    QTimer* timer_;
    QElapsedTimer clock_;
    qint64 lastRunMs_ = 0;
    bool running_ = false;
    bool dirty_ = false;
    bool first_ = true;
    bool ended_ = false;
};

// Runs `loader` now and after every change of the money tables as above, handing each result to
// `onValue` on the UI thread. Owned by `holder`.
template <class T, class OnValue>
QuietRuns* followMoney(db::AppDatabase& db, std::function<T(db::Session&)> loader, QObject* holder, OnValue onValue) {
    return new QuietRuns(
        db,
        [&db, loader = std::move(loader), onValue = std::move(onValue)](QObject* context) -> QFuture<void> {
            return continueOn(context, db.run(loader)).then([onValue, context](const T& value) {
                if (!static_cast<QuietRuns*>(context)->hasEnded()) onValue(value);
            });
        },
        holder);
}

}  // namespace vantrel
