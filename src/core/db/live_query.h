#pragma once
// LiveQuery<T>: a query that follows the tables it reads. It runs on the store's worker when
// created and again after each announced change of one of its tables, and hands every new
// result to the thread that created it (the UI thread), where `changed` is emitted.

#include <QFuture>
#include <QObject>
#include <QPromise>
#include <QString>
#include <QStringList>

#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace vantrel::db {

class Session;

namespace detail {

// What the worker knows of a live query. `target` is cleared (under the mutex) when the
// query ends or its object is destroyed, so the worker never posts to a dead object.
struct LiveLink {
    QStringList tables;
    std::function<void(Session&)> runOnce;                    // on the worker: query, then post the result
    std::function<void(std::exception_ptr)> postError;        // on the worker: post a failure
    std::mutex m;
    QObject* target = nullptr;
    bool active = true;
    bool scheduled = false;  // a run is queued already: announcements coalesce into it
};

}  // namespace detail

class LiveQueryBase : public QObject {
    Q_OBJECT
public:
    ~LiveQueryBase() override;

    const QStringList& tables() const { return link_->tables; }
    bool isActive() const;
    bool hasValue() const { return hasValue_; }
    const QString& lastError() const { return lastError_; }

    // Stops following: no further results; `ended` is emitted once, and a first() still
    // waiting fails with a state error instead of waiting for ever.
    void end();

signals:
    void changed();  // a new result is in value()
    void failed(const QString& message);
    void ended();

protected:
    explicit LiveQueryBase(QStringList tables, QObject* parent);
    static std::exception_ptr endedError();
    void markValue() { hasValue_ = true; }
    // A run failed: `failed` is emitted and a first() still waiting fails with the same error.
    void deliverError(std::exception_ptr error);
    // Finishes every future of first() still waiting, with `error`.
    virtual void failWaiting(std::exception_ptr error) = 0;

    std::shared_ptr<detail::LiveLink> link_;

private:
    friend class AppDatabase;
    bool hasValue_ = false;
    bool endedEmitted_ = false;
    QString lastError_;
};

template <class T>
class LiveQuery : public LiveQueryBase {
public:
    // A change to the value held on the object's thread, made on the worker and applied there:
    // large results (a stock level per product) travel as the few entries that changed instead
    // of a copy of the whole.
    using Update = std::function<void(std::optional<T>&)>;
    struct ByUpdates {};

    LiveQuery(QStringList tables, std::function<Update(Session&)> updater, QObject* parent, ByUpdates)
        : LiveQueryBase(std::move(tables), parent) {
        std::weak_ptr<detail::LiveLink> weak = link_;
        link_->runOnce = [weak, updater = std::move(updater)](Session& s) {
            Update update = updater(s);
            auto link = weak.lock();
            if (!link) return;
            std::lock_guard lock(link->m);
            if (!link->target || !link->active) return;
            auto* self = static_cast<LiveQuery<T>*>(link->target);
            QMetaObject::invokeMethod(
                self, [self, u = std::move(update)]() mutable { self->apply(std::move(u)); }, Qt::QueuedConnection);
        };
        setErrorPoster();
    }

    LiveQuery(QStringList tables, std::function<T(Session&)> query, QObject* parent)
        : LiveQueryBase(std::move(tables), parent) {
        std::weak_ptr<detail::LiveLink> weak = link_;
        link_->runOnce = [weak, query = std::move(query)](Session& s) {
            T value = query(s);
            auto link = weak.lock();
            if (!link) return;
            std::lock_guard lock(link->m);
            if (!link->target || !link->active) return;
            auto* self = static_cast<LiveQuery<T>*>(link->target);
            // Queued to the object's own thread; dropped by Qt if the object is gone by then.
            QMetaObject::invokeMethod(
                self, [self, v = std::move(value)]() mutable { self->deliver(std::move(v)); }, Qt::QueuedConnection);
        };
        setErrorPoster();
    }

private:
    void setErrorPoster() {
        std::weak_ptr<detail::LiveLink> weak = link_;
        link_->postError = [weak](std::exception_ptr error) {
            auto link = weak.lock();
            if (!link) return;
            std::lock_guard lock(link->m);
            if (!link->target || !link->active) return;
            auto* self = static_cast<LiveQuery<T>*>(link->target);
            QMetaObject::invokeMethod(self, [self, error] { self->deliverError(error); }, Qt::QueuedConnection);
        };
    }

public:
    // The latest result; valid once hasValue().
    const T& value() const { return *value_; }

    // Calls fn(value) on ctx's thread with every new result.
    template <class Ctx, class Fn>
    QMetaObject::Connection onValue(Ctx* ctx, Fn fn) {
        return QObject::connect(this, &LiveQueryBase::changed, ctx, [this, fn = std::move(fn)] { fn(*value_); });
    }

    // The next result (the current one when there is one already): the way to read it once.
    // Fails with the query's error, or with a state error once the query has ended.
    QFuture<T> first() {
        auto promise = std::make_shared<QPromise<T>>();
        promise->start();
        QFuture<T> f = promise->future();
        if (value_) {
            promise->addResult(*value_);
            promise->finish();
        } else {
            waiting_.push_back(promise);
            if (!isActive()) failWaiting(endedError());
        }
        return f;
    }

private:
    void failWaiting(std::exception_ptr error) override {
        auto waiting = std::move(waiting_);
        waiting_.clear();
        for (auto& p : waiting) {
            p->setException(error);
            p->finish();
        }
    }

    void deliver(T v) {
        apply([&v](std::optional<T>& value) { value = std::move(v); });
    }

    void apply(const Update& update) {
        if (!isActive()) return;
        update(value_);
        if (!value_) return;
        markValue();
        for (auto& p : waiting_) {
            p->addResult(*value_);
            p->finish();
        }
        waiting_.clear();
        emit changed();
    }

    std::optional<T> value_;
    std::vector<std::shared_ptr<QPromise<T>>> waiting_;
};

}  // namespace vantrel::db
