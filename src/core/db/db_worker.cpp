/*
 * Runs a store's work on one thread, from two queues that share the mutex m_ with the closing
 * flags, the state copy and the list of live links. Before a submitted task runs, the session is
 * made ready, or the task is handed the error instead. Tables announced by the session are matched
 * against the live links, and each match is queued for a re-run. Closing refuses new work, then a
 * last queued item closes the session and lets the loop end. Where both locks are held, m_ is
 * taken before a link's own.
 */
#include "core/db/db_worker.h"

#include "core/async/thread_crypto.h"
#include "core/db/db_errors.h"
#include "core/db/live_query.h"

#include <QSet>

namespace vantrel::db {
namespace {

std::exception_ptr closedError() {
    return std::make_exception_ptr(StateException(
        QStringLiteral("a closed database cannot be opened again; create a new database object")));
}

}  // namespace

DbWorker::DbWorker(QString filePath, Clock clock, LongSetUp longSetUp, std::function<void()> replaced)
    : path_(std::move(filePath)), clock_(std::move(clock)), longSetUp_(std::move(longSetUp)),
      replaced_(std::move(replaced)) {
    setObjectName(QStringLiteral("store-db"));
}

// Waits for the loop to end before the members it uses are destroyed, even if closing had already
// begun. Must run on another thread, since a thread cannot wait for itself.
DbWorker::~DbWorker() {
    close({});
    wait();
}

bool DbWorker::enqueue(Task task, bool live) {
    {
        std::lock_guard lock(m_);
        if (closing_) return false;
        (live ? liveQueue_ : queue_).push_back(Item{std::move(task)});
    }
    cv_.notify_one();
    return true;
}

// enqueue() gets a copy, so a refused task can still be called, on the caller's thread.
void DbWorker::submit(Task task) {
    if (!enqueue(task)) task(nullptr, closedError());
}

void DbWorker::runTask(Task& task) {
    std::exception_ptr error;
    try {
        session_->ensureReady();
    } catch (...) {
        error = std::current_exception();
    }
    {
        std::lock_guard lock(m_);
        state_ = session_->state();
    }
    // Called with m_ released, so the task may itself submit work or read the state.
    if (error) {
        task(nullptr, error);
    } else {
        task(session_, nullptr);
    }
}

bool DbWorker::isClosing() const {
    std::lock_guard lock(m_);
    return closing_;
}

DatabaseState DbWorker::state() const {
    std::lock_guard lock(m_);
    return state_;
}

void DbWorker::close(std::function<void()> done) {
    std::vector<std::shared_ptr<detail::LiveLink>> links;
    {
        std::lock_guard lock(m_);
        if (closing_) return;  // closing once is enough; the owner keeps the first close's future
        closing_ = true;
        for (auto& w : live_)
            if (auto l = w.lock()) links.push_back(std::move(l));
        live_.clear();
        if (!isRunning() && !isFinished()) {
            // Never started: no connection to close.
            stop_ = true;
            state_ = DatabaseState::Closed;
        } else {
            // The last item: after the work already queued, close the connection and stop.
            queue_.push_back(Item{[this, done](Session*, std::exception_ptr) {
                                      if (session_) session_->close();
                                      {
                                          std::lock_guard lock(m_);
                                          state_ = DatabaseState::Closed;
                                          stop_ = true;
                                      }
                                      if (done) done();
                                  },
                                  false});
            // The queued item holds its own copy; clearing this one keeps `done` from also being
            // called below, before the connection is closed.
            done = nullptr;
        }
    }
    cv_.notify_one();
    // Live queries end first: no result is posted to them from now on.
    for (auto& link : links) {
        std::lock_guard lock(link->m);
        link->active = false;
        if (QObject* target = link->target)
            QMetaObject::invokeMethod(
                target, [target] { static_cast<LiveQueryBase*>(target)->end(); }, Qt::QueuedConnection);
    }
    if (done) done();
}

bool DbWorker::addLive(const std::shared_ptr<detail::LiveLink>& link) {
    {
        std::lock_guard lock(m_);
        if (closing_) {
            std::lock_guard linkLock(link->m);
            link->active = false;
            return false;
        }
        std::erase_if(live_, [](const auto& w) { return w.expired(); });
        // Registered before the first run is queued, so a change announced in between still finds
        // the link.
        live_.push_back(link);
    }
    scheduleLive(link);
    return true;
}

void DbWorker::scheduleLive(const std::shared_ptr<detail::LiveLink>& link) {
    {
        std::lock_guard lock(link->m);
        if (!link->active || link->scheduled) return;
        link->scheduled = true;
    }
    // The link's lock is released before enqueue() takes m_: addLive() takes the two in the other
    // order, and holding both here could deadlock.
    std::weak_ptr<detail::LiveLink> weak = link;
    const bool queued = enqueue(
        [weak](Session* s, std::exception_ptr error) {
        auto l = weak.lock();
        if (!l) return;
        {
            std::lock_guard lock(l->m);
            // Cleared before the query runs, so that a change arriving during the run queues
            // another one.
            l->scheduled = false;
            if (!l->active) return;
        }
        if (error) {
            l->postError(error);
            return;
        }
        try {
            l->runOnce(*s);
        } catch (...) {
            l->postError(std::current_exception());
        }
        },
        true);
    if (!queued) {
        std::lock_guard lock(link->m);
        link->scheduled = false;
    }
}

void DbWorker::onAnnounced(const QStringList& tables) {
    const QSet<QString> changed(tables.begin(), tables.end());
    // Links are gathered first and scheduled once m_ is released, because scheduleLive() locks it
    // again through enqueue() and a std::mutex cannot be taken twice by one thread.
    std::vector<std::shared_ptr<detail::LiveLink>> hit;
    {
        std::lock_guard lock(m_);
        std::erase_if(live_, [](const auto& w) { return w.expired(); });
        for (auto& w : live_) {
            auto l = w.lock();
            if (!l) continue;
            for (const auto& t : l->tables)
                if (changed.contains(t)) {
                    hit.push_back(std::move(l));
                    break;
                }
        }
    }
    for (auto& l : hit) scheduleLive(l);
    if (replaced_ && changed.contains(Session::contentsReplacedTopic())) replaced_();
}

void DbWorker::run() {
    Session session(path_, clock_, [this](const QStringList& tables) { onAnnounced(tables); });
    if (longSetUp_) session.onLongSetUp([this, &session](bool running) { longSetUp_(session, running); });
    session_ = &session;
    for (;;) {
        Item item;
        {
            std::unique_lock lock(m_);
            cv_.wait(lock, [this] { return stop_ || !queue_.empty() || !liveQueue_.empty(); });
            // With A in queue_ and L in liveQueue_, A runs first, and a B submitted during A still
            // goes ahead of L.
            if (!queue_.empty()) {
                item = std::move(queue_.front());
                queue_.pop_front();
            } else if (!stop_ && !liveQueue_.empty()) {
                item = std::move(liveQueue_.front());
                liveQueue_.pop_front();
            } else {
                break;  // stop_ with no work left; live re-runs are moot once closed
            }
        }
        if (item.needsSession)
            runTask(item.task);
        else
            item.task(session_, nullptr);
        // Declared after `item`, so m_ is unlocked before the task and what it captured are
        // destroyed.
        std::lock_guard lock(m_);
        if (stop_ && queue_.empty()) break;
    }
    session_ = nullptr;
    releaseThreadCrypto();  // work on this store may have drawn random bytes through OpenSSL
}

}  // namespace vantrel::db
