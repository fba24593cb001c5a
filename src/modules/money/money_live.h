#pragma once
// The live lists of the money screen's tabs: a loader re-run on the store's worker after every
// change of the tables that move money (coalesced behind work already queued, so a busy till is
// never kept waiting by a backlog of re-runs), delivered to the tab on the UI thread.

#include <QStringList>

#include <functional>

#include "core/db/app_database.h"

namespace vantrel {

// payments, expenses, cash_movements, money_transfers, money_accounts, documents, employees,
// attendance.
const QStringList& moneyTables();

template <class T>
db::LiveQuery<T>* watchMoney(db::AppDatabase& db, std::function<T(db::Session&)> loader, QObject* holder) {
    return db.watch<T>(moneyTables(), std::move(loader), holder);
}

}  // namespace vantrel
