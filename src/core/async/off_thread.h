#pragma once
// Work that leaves the calling thread for the global thread pool (key derivations, long file
// reads) and comes back as a QFuture.

#include "core/async/thread_crypto.h"

#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace vantrel {

// Runs f on the global thread pool; the future carries its result or whatever it threw, as thrown
// (QtConcurrent::run passes on only QException types and wraps the rest, so callers could not
// catch a typed exception such as BackupException or SyncRefused).
template <class F>
auto offThread(F f) -> QFuture<std::invoke_result_t<F&>> {
    using R = std::invoke_result_t<F&>;
    auto promise = std::make_shared<QPromise<R>>();
    promise->start();
    QFuture<R> future = promise->future();
    QThreadPool::globalInstance()->start([promise, f = std::move(f)]() mutable {
        try {
            if constexpr (std::is_void_v<R>) {
                f();
            } else {
                promise->addResult(f());
            }
        } catch (...) {
            promise->setException(std::current_exception());
        }
        // A pool thread may end at any time after its last task; it ends holding nothing of OpenSSL's.
        releaseThreadCrypto();
        promise->finish();
    });
    return future;
}

}  // namespace vantrel
