#pragma once
// Pieces the replication files share and nobody else needs: the synchronous forms of the change
// log's operations (for one unit of work that does several of them), and two small helpers for
// chains of asynchronous steps.

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/async/continue_on.h"
#include "core/async/off_thread.h"
#include "core/sync/cursor_generation.h"
#include "core/sync/sync_service.h"

#include <QFuture>
#include <QJsonArray>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>

#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <type_traits>

namespace vantrel::sync::detail {

void ensureSetupIn(db::Session& s, const SyncService::Lookup& l);
// Records every row and setting the store holds in the log again, after what it holds: all of
// them are offered to the peers once more (a main PC restored from a backup lost what they sent).
void logEveryRowIn(db::Session& s, const SyncService::Lookup& l);
// Reads inside a transaction of its own, so that the batch is one consistent picture.
SyncBatch changesSinceIn(db::Session& s, const SyncService::Lookup& l, int64_t after, int limit);
int applyIn(db::Session& s, const SyncService::Lookup& l, const QJsonArray& records, bool relog);

// A setting read as a whole number; `fallback` when absent or not a number.
int64_t integerSetting(db::Session& s, const QString& key, int64_t fallback = 0);

// Work off the calling thread, its typed exceptions kept: one helper for the whole program.
using vantrel::offThread;

// The value of a finished future, or none with its exception handed to `fail`.
template <class T, class Fail>
std::optional<T> valueOr(QFuture<T>& done, Fail&& fail) {
    try {
        return done.result();
    } catch (...) {
        fail(std::current_exception());
        return std::nullopt;
    }
}

template <class Fail>
bool succeeded(QFuture<void>& done, Fail&& fail) {
    try {
        done.waitForFinished();
        return true;
    } catch (...) {
        fail(std::current_exception());
        return false;
    }
}

// One sync under way (with the main PC or through the relay): a chain of asynchronous steps on
// the calling thread, ending in the number of rows received or a failure. Deletes itself once
// settled. The store may be closed meanwhile; the next step then fails instead of touching it.
class SyncRun : public QObject {
protected:
    SyncRun(db::AppDatabase& db, std::function<bool()> stopAsked) : db_(&db), stopAsked_(std::move(stopAsked)) {}

    QFuture<int> begin() {
        promise_.start();
        return promise_.future();
    }
    void finish(int received) {
        promise_.addResult(received);
        promise_.finish();
        deleteLater();
    }
    void fail(std::exception_ptr error) {
        promise_.setException(std::move(error));
        promise_.finish();
        deleteLater();
    }
    std::function<void(std::exception_ptr)> failWith() {
        return [this](std::exception_ptr e) { fail(std::move(e)); };
    }
    // True (and failed) when the store is gone.
    bool storeGone() {
        if (db_) return false;
        fail(std::make_exception_ptr(std::runtime_error("the store was closed during replication")));
        return true;
    }

    // True (and finished with what was received so far) when the caller asked the sync to stop.
    bool stopped(int received) {
        if (!stopAsked_ || !stopAsked_()) return false;
        finish(received);
        return true;
    }

    // Sets the change log up and notes the generation of the cursors this sync begins under
    // (cursor_generation.h), then goes on with `next`.
    template <class Next>
    void setUpThen(const SyncService::Lookup& lookup, Next next) {
        if (storeGone()) return;
        continueOn(this, db_->run([l = lookup](db::Session& s) {
                     ensureSetupIn(s, l);
                     return cursorGenerationIn(s);
                 })).then([this, next = std::move(next)](QFuture<std::optional<int64_t>> done) mutable {
                     auto generation = valueOr(done, failWith());
                     if (!generation) return;
                     generation_ = std::move(*generation);
                     next();
                 });
    }

    QPointer<db::AppDatabase> db_;
    // The cursors' generation when this sync began: a cursor is written only while the store
    // still holds it, in the unit of work of the write.
    std::optional<int64_t> generation_;

private:
    std::function<bool()> stopAsked_;
    QPromise<int> promise_;
};

}  // namespace vantrel::sync::detail
