#pragma once
// A store seen through a service's clock: every unit of work and live query started through it
// runs with that clock lent to the session (SessionClock), so a service built on the program's clock
// stamps, dates, numbers and judges by it. Without a clock, the store's own clock holds.
// Services keep one in place of the plain AppDatabase and call it the same way. The bodies of
// its calls are in clocked_database_calls.h, for the sources that start work (headers stay light).

#include "core/db/clock.h"

#include <QStringList>

#include <functional>
#include <utility>

class QObject;

namespace vantrel::db {

class AppDatabase;
class Session;
template <class T>
class LiveQuery;

class ClockedDatabase {
public:
    ClockedDatabase(AppDatabase& db, Clock clock) : db_(&db), clock_(std::move(clock)) {}

    AppDatabase& database() const { return *db_; }
    operator AppDatabase&() const { return *db_; }  // NOLINT: passed on to services built inside
    // The service's clock, empty when it runs on the store's.
    const Clock& clock() const { return clock_; }

    template <class F>
    auto run(F f) const;
    template <class F>
    auto transaction(F f) const;
    template <class T>
    LiveQuery<T>* watch(QStringList tables, std::function<T(Session&)> query, QObject* parent) const;
    template <class T, class Updater>
    LiveQuery<T>* watchByUpdates(QStringList tables, Updater updater, QObject* parent) const;

private:
    AppDatabase* db_;
    Clock clock_;
};

}  // namespace vantrel::db
