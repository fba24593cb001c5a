#pragma once
// Helpers shared by the test programs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QString>
#include <QTemporaryDir>

#include "core/db/table_sql.h"

#include <functional>
#include <utility>
#include <vector>

namespace vantrel::test {

// The INSERT of one row of a store table from column/value pairs, every value bound, so that a
// test writes ids and times of its own; created_at and updated_at that the table has and the
// pairs lack are `time`.
db::Statement rowInsert(const QString& table, std::vector<std::pair<QString, db::SqlValue>> columns,
                        int64_t time = 100);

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
