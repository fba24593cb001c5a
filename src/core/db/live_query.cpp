/*
 * Holds what a live query does whatever its result type: it owns the link shared with the worker,
 * ends the query and passes failures on. Results and errors are posted under the link's mutex, so
 * each post either precedes the end or finds the query inactive.
 */
#include "core/db/live_query.h"

#include "core/db/db_errors.h"

namespace vantrel::db {

LiveQueryBase::LiveQueryBase(QStringList tables, QObject* parent)
    : QObject(parent), link_(std::make_shared<detail::LiveLink>()) {
    link_->tables = std::move(tables);
    link_->target = this;
}

LiveQueryBase::~LiveQueryBase() {
    // The worker may be about to post a result: after this it finds no target.
    std::lock_guard lock(link_->m);
    link_->target = nullptr;
    link_->active = false;
}

bool LiveQueryBase::isActive() const {
    std::lock_guard lock(link_->m);
    return link_->active;
}

std::exception_ptr LiveQueryBase::endedError() {
    return std::make_exception_ptr(
        StateException(QStringLiteral("the live query has ended; its database is closed or it was stopped")));
}

void LiveQueryBase::end() {
    {
        // The lock is gone before `ended` is emitted: a slot that calls isActive() locks the same
        // non-recursive mutex and would deadlock.
        std::lock_guard lock(link_->m);
        link_->active = false;
    }
    failWaiting(endedError());
    if (!endedEmitted_) {
        endedEmitted_ = true;
        emit ended();
    }
}

void LiveQueryBase::deliverError(std::exception_ptr error) {
    // A failure queued before end() can arrive after it.
    if (!isActive()) return;
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        lastError_ = QString::fromUtf8(e.what());
    } catch (...) {
        lastError_ = QStringLiteral("unknown error");
    }
    failWaiting(error);
    emit failed(lastError_);
}

}  // namespace vantrel::db
