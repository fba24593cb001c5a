#pragma once
// The one hand-off from a future to a QObject's thread. Every continuation after a store's work,
// a network exchange, a dialog or a pool job goes through it:
//
//   continueOn(this, shop.checkout(sale))
//       .then([this](const Document& d) { showDone(d); })
//       .onFailed([this](const StockException& e) { toast(tr_notEnoughStock(e.product)); });
//
// Each step runs exactly once, on the context's thread, after the step before it has finished, and
// never once the context is gone (the rest of the chain is then canceled). A step may return a
// QFuture: the chain goes on with that future's value once it has finished.
//
// Why not QFuture::then(context, …): in Qt 6.4 a continuation attached while another thread finishes
// the future can be started twice, which crashes inside Qt (seen under load). Here each step is
// continued by a QFutureWatcher that the context owns, connected before setFuture: the watcher is
// told of the finished future through the future's own locked list of watchers and delivers a
// posted event, so the step cannot run twice, runs on the context's thread, and dies with the
// context.
//
// A failure that reaches the end of a chain (nothing after it: no onFailed that takes it, no caller
// that took the future) goes to the unhandled-failure reporter, which the program points at its
// error notice, so that a thrown exception is never lost. Build a chain in one expression: a step
// followed later, from another turn of the event loop, may already have reported its failure.

#include <QFuture>
#include <QFutureWatcher>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QPromise>
#include <QThread>

#include <atomic>
#include <exception>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>

namespace vantrel {

// Told of a failure that no step after it handled; `context` may be null when it was gone.
using UnhandledFailureReporter = std::function<void(QObject* context, std::exception_ptr error)>;
// Replaces the reporter (the default writes the failure to the log). Set once at start-up.
void setUnhandledFailureReporter(UnhandledFailureReporter reporter);
void reportUnhandledFailure(QObject* context, std::exception_ptr error);

template <class T>
class Continued;

namespace async_detail {

template <class T>
struct Unwrap {
    using type = T;
    static constexpr bool isFuture = false;
};
template <class T>
struct Unwrap<QFuture<T>> {
    using type = T;
    static constexpr bool isFuture = true;
};

// The first parameter of a handler (void when it takes none), for onFailed's exception type.
template <class F>
struct FirstParam : FirstParam<decltype(&std::decay_t<F>::operator())> {};
template <class R, class C, class... A>
struct FirstParam<R (C::*)(A...) const> : FirstParam<R (*)(A...)> {};
template <class R, class C, class... A>
struct FirstParam<R (C::*)(A...)> : FirstParam<R (*)(A...)> {};
template <class R>
struct FirstParam<R (*)()> {
    using type = void;
};
template <class R, class A0, class... A>
struct FirstParam<R (*)(A0, A...)> {
    using type = std::decay_t<A0>;
};

// What a then-step is called with: the value (nothing for void), or the finished future itself.
template <class T, class F>
constexpr bool takesFuture() {
    if constexpr (std::is_void_v<T>)
        return std::is_invocable_v<F&, QFuture<void>>;
    else
        return !std::is_invocable_v<F&, T> && std::is_invocable_v<F&, QFuture<T>>;
}

template <class T, class F>
decltype(auto) call(F& f, QFuture<T>& in) {
    if constexpr (takesFuture<T, F>()) {
        return f(in);
    } else if constexpr (std::is_void_v<T>) {
        return f();
    } else if constexpr (std::is_copy_constructible_v<T>) {
        return f(in.result());
    } else {
        return f(in.takeResult());
    }
}

template <class T, class F>
struct CallResult {
    using type = decltype(call<T>(std::declval<F&>(), std::declval<QFuture<T>&>()));
};

// The exception a finished future holds, if any.
template <class T>
std::exception_ptr errorOf(QFuture<T>& f) {
    try {
        f.waitForFinished();
    } catch (...) {
        return std::current_exception();
    }
    return nullptr;
}

// done(future) once, on context's thread, after future has finished, failed or been canceled;
// never when context is gone first.
template <class T, class Done>
void whenFinished(QObject* context, QFuture<T> future, Done done) {
    if (!context) return;
    if (context->thread() != QThread::currentThread()) {
        // The watcher must be made on its owner's thread.
        QPointer<QObject> guard(context);
        QMetaObject::invokeMethod(
            context,
            [guard, future = std::move(future), done = std::move(done)]() mutable {
                if (guard) whenFinished(guard.data(), std::move(future), std::move(done));
            },
            Qt::QueuedConnection);
        return;
    }
    auto* watcher = new QFutureWatcher<T>(context);  // owned by context: gone with it, step and all
    QObject::connect(watcher, &QFutureWatcherBase::finished, watcher,
                     [watcher, ran = false, done = std::move(done)]() mutable {
                         if (std::exchange(ran, true)) return;
                         QFuture<T> finished = watcher->future();
                         watcher->deleteLater();
                         done(std::move(finished));
                     });
    watcher->setFuture(std::move(future));
}

// The outcome of one step: its promise, and whether anything follows it.
template <class R>
struct Step {
    explicit Step(QObject* c) : context(c) { promise.start(); }
    Step(const Step&) = delete;
    Step& operator=(const Step&) = delete;

    QPromise<R> promise;
    QPointer<QObject> context;
    std::atomic<bool> followed{false};

    void fail(std::exception_ptr error) {
        promise.setException(error);
        promise.finish();
        if (!followed.load()) reportUnhandledFailure(context.data(), error);
    }
    void cancel() {
        promise.future().cancel();
        promise.finish();
    }
    template <class... V>
    void succeed(V&&... value) {
        if constexpr (!std::is_void_v<R>) promise.addResult(std::forward<V>(value)...);
        promise.finish();
    }
    // Settles this step as `from` settled: its value, its exception or its cancellation.
    void settleAs(QFuture<R>& from) {
        if (std::exception_ptr error = errorOf(from)) return fail(error);
        if (from.isCanceled()) return cancel();
        if constexpr (std::is_void_v<R>) {
            succeed();
        } else if constexpr (std::is_copy_constructible_v<R>) {
            succeed(from.result());
        } else {
            succeed(from.takeResult());
        }
    }
    // A step's own result; a future is waited for (on the context's thread) and its value taken.
    template <class V>
    void deliver(V&& value) {
        if constexpr (Unwrap<std::decay_t<V>>::isFuture) {
            auto self = shared();
            whenFinished(context.data(), std::forward<V>(value), [self](QFuture<R> inner) { self->settleAs(inner); });
        } else {
            succeed(std::forward<V>(value));
        }
    }

    std::weak_ptr<Step> weakSelf;
    std::shared_ptr<Step> shared() { return weakSelf.lock(); }
};

template <class R>
std::shared_ptr<Step<R>> makeStep(QObject* context) {
    auto step = std::make_shared<Step<R>>(context);
    step->weakSelf = step;
    return step;
}

}  // namespace async_detail

// A future continued on a context's thread; see the top of this file.
template <class T>
class Continued {
public:
    Continued(QObject* context, QFuture<T> future) : context_(context), future_(std::move(future)) {}

    Continued(Continued&&) noexcept = default;
    Continued& operator=(Continued&&) noexcept = default;
    Continued(const Continued&) = delete;
    Continued& operator=(const Continued&) = delete;

    // f(value), f() after a void future, or f(finished future). Taking the value, f is skipped when
    // the future failed (the failure goes on down the chain); taking the future, it is called with
    // the failed future too. After a cancellation f is skipped and the chain stays canceled.
    template <class F>
    auto then(F f) && {
        using Raw = typename async_detail::CallResult<T, F>::type;
        using R = typename async_detail::Unwrap<std::decay_t<Raw>>::type;
        auto step = async_detail::makeStep<R>(context_);
        follow();
        async_detail::whenFinished(context_, std::move(future_), [step, f = std::move(f)](QFuture<T> in) mutable {
            const std::exception_ptr error = async_detail::errorOf(in);
            if (error && !async_detail::takesFuture<T, F>()) return step->fail(error);
            if (!error && in.isCanceled()) return step->cancel();
            try {
                if constexpr (std::is_void_v<Raw>) {
                    async_detail::call<T>(f, in);
                    step->succeed();
                } else {
                    step->deliver(async_detail::call<T>(f, in));
                }
            } catch (...) {
                step->fail(std::current_exception());
            }
        });
        return Continued<R>(context_, step->promise.future(), step);
    }

    // f(const E& e) or f() for a failure (f() sees it through std::current_exception()): its result
    // takes the failure's place. A failure of another type, a value and a cancellation pass on.
    template <class F>
    Continued<T> onFailed(F f) && {
        using E = typename async_detail::FirstParam<F>::type;
        auto step = async_detail::makeStep<T>(context_);
        follow();
        async_detail::whenFinished(context_, std::move(future_), [step, f = std::move(f)](QFuture<T> in) mutable {
            const std::exception_ptr error = async_detail::errorOf(in);
            if (!error) return step->settleAs(in);
            try {
                std::rethrow_exception(error);
            } catch (const std::conditional_t<std::is_void_v<E>, Anything, E>& e) {
                handle(*step, f, e);
            } catch (...) {
                if constexpr (std::is_void_v<E>) {
                    handle(*step, f, Anything{});
                } else {
                    step->fail(error);
                }
            }
        });
        return Continued<T>(context_, step->promise.future(), step);
    }

    // The future of the chain so far, for a caller to continue (itself through continueOn).
    QFuture<T> future() && {
        follow();
        return std::move(future_);
    }
    operator QFuture<T>() && { return std::move(*this).future(); }

private:
    template <class>
    friend class Continued;
    struct Anything {};  // never thrown: stands for "any failure" in onFailed's catch

    // What produced this future learns that a step follows it, so its failure is not reported.
    void follow() {
        if (followed_) followed_->store(true);
    }

    template <class F, class Caught>
    static void handle(async_detail::Step<T>& step, F& f, const Caught& e) {
        try {
            if constexpr (std::is_void_v<T>) {
                if constexpr (std::is_same_v<Caught, Anything>)
                    f();
                else
                    f(e);
                step.succeed();
            } else if constexpr (std::is_same_v<Caught, Anything>) {
                step.succeed(f());
            } else {
                step.succeed(f(e));
            }
        } catch (...) {
            step.fail(std::current_exception());
        }
    }

    QObject* context_ = nullptr;
    QFuture<T> future_;
    std::shared_ptr<void> origin_;
    std::atomic<bool>* followed_ = nullptr;

public:
    // Internal: a chain whose future is a step's (set by the step constructor below).
    template <class R>
    Continued(QObject* context, QFuture<T> future, const std::shared_ptr<async_detail::Step<R>>& step)
        : context_(context), future_(std::move(future)), origin_(step), followed_(&step->followed) {}
};

// Continues `future` on `context`'s thread: see the top of this file.
template <class T>
[[nodiscard]] Continued<T> continueOn(QObject* context, QFuture<T> future) {
    return Continued<T>(context, std::move(future));
}

// Goes on with a chain on another context: continueOn(this, continueOn(scope, work).then(f)).onFailed(g)
// runs f while scope lives and g while this lives.
template <class T>
[[nodiscard]] Continued<T> continueOn(QObject* context, Continued<T>&& chain) {
    return Continued<T>(context, std::move(chain).future());
}

}  // namespace vantrel
