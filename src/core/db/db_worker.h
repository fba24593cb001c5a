#pragma once
// The worker thread of one store: it owns the Session (and so the only sqlite3 connection)
// and runs queued work on it one item at a time, in submission order.

#include "core/db/clock.h"
#include "core/db/session.h"

#include <QThread>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>

namespace vantrel::db {

namespace detail {
struct LiveLink;
}

class DbWorker : public QThread {
public:
    // Receives the ready session, or the error that kept it from being ready (session is then null).
    using Task = std::function<void(Session* session, std::exception_ptr error)>;

    // `longSetUp` hears the store's opening start and end work that grows with the store
    // (Session::onLongSetUp), on this thread, with the session being opened: as the work starts,
    // the store's file is open and may be read.
    using LongSetUp = std::function<void(Session& session, bool running)>;
    // `replaced` is called (on this thread) once a unit of work that replaced the store's contents
    // has committed (Session::announceContentsReplaced).
    DbWorker(QString filePath, Clock clock, LongSetUp longSetUp = {}, std::function<void()> replaced = {});
    ~DbWorker() override;

    // Queues `task`; once closing has begun it is refused and called at once with a state error.
    void submit(Task task);
    bool isCurrentThread() const { return QThread::currentThread() == this; }

    // Ends live queries, refuses later work and queues the closing of the connection behind
    // the work already queued; `done` runs on the worker once the connection is closed.
    void close(std::function<void()> done);
    bool isClosing() const;
    DatabaseState state() const;

    // Registers a live query and queues its first run; false once closing has begun.
    bool addLive(const std::shared_ptr<detail::LiveLink>& link);
    void scheduleLive(const std::shared_ptr<detail::LiveLink>& link);

protected:
    void run() override;

private:
    void onAnnounced(const QStringList& tables);  // on the worker
    void runTask(Task& task);
    struct Item {
        Task task;
        bool needsSession = true;  // false: runs without opening the file (closing)
    };
    [[nodiscard]] bool enqueue(Task task, bool live = false);

    QString path_;
    Clock clock_;
    LongSetUp longSetUp_;
    std::function<void()> replaced_;
    Session* session_ = nullptr;  // valid while run() is executing, only on the worker

    mutable std::mutex m_;
    std::condition_variable cv_;
    std::deque<Item> queue_;
    // Live-query re-runs wait until no other work is queued: a sale never waits behind a list
    // refreshing, and announcements that arrive meanwhile coalesce into the one queued re-run.
    std::deque<Item> liveQueue_;
    bool closing_ = false;
    bool stop_ = false;
    DatabaseState state_ = DatabaseState::Created;  // a copy for other threads
    std::vector<std::weak_ptr<detail::LiveLink>> live_;
};

}  // namespace vantrel::db
