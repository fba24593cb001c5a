#pragma once
// The calls of ClockedDatabase: each hands the work to the store with the session on the
// service's clock.

#include "core/db/app_database.h"
#include "core/db/clocked_database.h"
#include "core/db/session_clock.h"

namespace vantrel::db {

template <class F>
auto ClockedDatabase::run(F f) const {
    return db_->run(onClock(clock_, std::move(f)));
}

template <class F>
auto ClockedDatabase::transaction(F f) const {
    return db_->transaction(onClock(clock_, std::move(f)));
}

template <class T>
LiveQuery<T>* ClockedDatabase::watch(QStringList tables, std::function<T(Session&)> query, QObject* parent) const {
    return db_->watch<T>(std::move(tables), onClock(clock_, std::move(query)), parent);
}

template <class T, class Updater>
LiveQuery<T>* ClockedDatabase::watchByUpdates(QStringList tables, Updater updater, QObject* parent) const {
    return db_->watchByUpdates<T>(std::move(tables), onClock(clock_, std::move(updater)), parent);
}

}  // namespace vantrel::db
