#pragma once
// Helpers shared by the test programs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QString>
#include <QTemporaryDir>

#include <functional>

namespace vantrel::test {

// Runs the event loop until pred() holds or the timeout passes; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = 5000);

// Waits for a future while still delivering queued events to this thread
// (continuations and live-query signals land here).
template <class T>
T await(QFuture<T> f, int timeoutMs = 10000) {
    waitUntil([&] { return f.isFinished(); }, timeoutMs);
    if constexpr (std::is_void_v<T>) {
        f.waitForFinished();  // rethrows a stored exception
    } else {
        return f.result();  // rethrows a stored exception
    }
}

}  // namespace vantrel::test
