#pragma once
// Helpers shared by the test programs.

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFuture>
#include <QSemaphore>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include "core/db/table_sql.h"

#include <functional>
#include <ostream>
#include <memory>
#include <initializer_list>
#include <utility>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}

// A text in a failed expectation as the text itself, not as its UTF-16 code units.
inline void PrintTo(const QString& text, std::ostream* out) { *out << '"' << text.toStdString() << '"'; }

namespace vantrel::test {

// The INSERT of one row of a store table from column/value pairs, every value bound, so that a
// test writes ids and times of its own; created_at and updated_at that the table has and the
// pairs lack are `time`.
db::Statement rowInsert(const QString& table, std::vector<std::pair<QString, db::SqlValue>> columns,
                        int64_t time = 100);

// Text written as UTF-8 in the test's source (Arabic, accented French).
inline QString u(const char* s) { return QString::fromUtf8(s); }

// A sentence as a reader sees it: no-break spaces as plain ones, and none of the marks that keep an
// amount or a quantity left to right inside it (U+2066, U+2069, U+200E).
inline QString withoutBidiMarks(QString text) {
    text.replace(QChar(0xA0), QLatin1Char(' '));
    for (const QChar c : {QChar(0x2066), QChar(0x2069), QChar(0x200E)}) text.remove(c);
    return text;
}

// A row of cells written as UTF-8.
inline QStringList row(std::initializer_list<const char*> cells) {
    QStringList out;
    for (const char* c : cells) out << QString::fromUtf8(c);
    return out;
}

// The shop code of the sync tests' stores.
inline const QString kSyncCode = QStringLiteral("ABCD2345");

// Bounds of the waits for an outcome. A passing test stops waiting as soon as the outcome is there,
// so a bound only decides how long a failing test takes to say so: they are set for a loaded
// two-core machine (the whole suite beside other builds), never for a quiet one.
inline constexpr int kOutcomeMs = 60000;  // the store's work, a screen's reaction, a live list's refresh
inline constexpr int kToolMs = 120000;    // an outside tool: python3, sqlite3, poppler-utils, zbarimg, openssl
inline constexpr int kOfficeMs = 240000;  // LibreOffice converting a file with a fresh profile

// For a check that something did NOT happen: returns once the work already queued on the store
// has run and what it posted back to this thread (continuations, live lists, deferred deletes)
// has been handled, for a few rounds of reactions. No fixed time: on a loaded machine it simply
// takes longer, and a reaction that was coming has come.
void drain(db::AppDatabase& db);

// Holds the store's worker with a job that waits until release() (or the end of the hold): the
// work queued after it waits too. How a test keeps a main PC's answer in flight without a sleep.
class WorkerHold {
public:
    explicit WorkerHold(db::AppDatabase& db);
    ~WorkerHold();
    WorkerHold(const WorkerHold&) = delete;
    WorkerHold& operator=(const WorkerHold&) = delete;
    void release();

private:
    std::shared_ptr<QSemaphore> gate_;
    QFuture<void> held_;
    bool released_ = false;
};

// Drops the store's guard of the stored bound until the store opens again: how a test puts in the
// values an earlier program, a peer of another make or an edit of the file left there.
void dropStoredBoundGuard(db::Session& s);
void dropStoredBoundGuard(db::AppDatabase& db);

// Runs the event loop until pred() holds or the timeout passes; returns pred().
bool waitUntil(const std::function<bool()>& pred, int timeoutMs = kOutcomeMs);

// A TCP port nothing listens on right now, on any address, for a server a test starts. Taken below
// the range the system hands out to outgoing connections: a probed port of that range can become
// another test program's connection's own port before the server listens on it, and the server then
// never starts.
quint16 freePort();

// Waits for a future while still delivering queued events to this thread
// (continuations and live-query signals land here).
template <class T>
T await(QFuture<T> f, int timeoutMs = kOutcomeMs) {
    waitUntil([&] { return f.isFinished(); }, timeoutMs);
    if constexpr (std::is_void_v<T>) {
        f.waitForFinished();  // rethrows a stored exception
    } else {
        return f.result();  // rethrows a stored exception
    }
}

}  // namespace vantrel::test
