#pragma once
// The business's money outside single sales: money accounts and their balances, transfers and
// owner withdrawals, the day journal, the monthly profit and loss, the staff list and staff pay.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker.

#include "core/db/clocked_database.h"
#include "core/db/tables/employees.h"
#include "core/db/tables/money_accounts.h"
#include "core/services/money_types.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// Operations copy the service into their closure, so a service built for one call may go out of
// scope before the call completes.
class MoneyService {
public:
    // `clock`: the time its work stamps and judges by; empty: the store's own clock.
    MoneyService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    // The accounts in table order; a store without any first gets "Caisse", "CCP" and "Banque".
    QFuture<std::vector<db::MoneyAccount>> accounts();
    std::vector<db::MoneyAccount> accountsIn(db::Session& s);

    // Account id → balance: the opening balance, plus the cleared payments, minus the expenses
    // paid by the account's methods, plus the transfers in and minus those out, and for the
    // cash account the drawer's movements but its expense payouts. An account without methods
    // holds its opening balance alone.
    QFuture<QHash<QString, int64_t>> balances();
    QHash<QString, int64_t> balancesIn(db::Session& s);

    // Sets an account's opening balance; an unknown id changes nothing. `read`: the account as the
    // form read it; when the store holds another row by now (a restore, a replicated change),
    // StaleFormException and nothing written.
    QFuture<void> saveAccount(QString accountId, int64_t openingBalance,
                              std::optional<db::MoneyAccount> read = std::nullopt);
    // The account's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::MoneyAccount>> account(QString accountId);
    void saveAccountIn(db::Session& s, const QString& accountId, int64_t openingBalance);

    // Money moved from one account to another, or out of the business to its owner when there
    // is no destination. Refused with "amount must be positive" below 1, and "the same account on
    // both sides" when the destination is the source.
    QFuture<void> transfer(int64_t amount, std::optional<QString> fromAccount, std::optional<QString> note,
                           std::optional<QString> toAccount, std::optional<QString> userId);
    void transferIn(db::Session& s, int64_t amount, const std::optional<QString>& fromAccount,
                    const std::optional<QString>& note, const std::optional<QString>& toAccount,
                    const std::optional<QString>& userId);

    // Everything that moved money on the local calendar day of `day`, oldest first.
    QFuture<std::vector<JournalEntry>> journal(QDateTime day);
    std::vector<JournalEntry> journalIn(db::Session& s, const QDateTime& day);

    // Twelve local months, oldest first, ending with the month of `until` (default: now).
    QFuture<std::vector<MonthPL>> profitAndLoss(std::optional<QDateTime> until = std::nullopt);
    std::vector<MonthPL> profitAndLossIn(db::Session& s, const std::optional<QDateTime>& until = std::nullopt);

    // Inserts an employee (no id) or updates one; either way the employee is active. Returns the id.
    // `read`: the employee as the form read it; when the store holds another row by now (a restore,
    // a replicated change), StaleFormException and nothing written.
    QFuture<QString> saveEmployee(std::optional<QString> id, QString name, QString payType,
                                  std::optional<QString> phone, int64_t rate, int64_t salary,
                                  std::optional<db::Employee> read = std::nullopt);
    // The employee's stored row, none when it is gone or deleted.
    QFuture<std::optional<db::Employee>> employee(QString employeeId);
    QString saveEmployeeIn(db::Session& s, const std::optional<QString>& id, const QString& name,
                           const QString& payType, const std::optional<QString>& phone, int64_t rate, int64_t salary);

    // Pays an employee: an expense of category "salaries" noted with the name (and " · avance"
    // for an advance), taken from the drawer when paid cash in an open session. Returns its id.
    QFuture<QString> pay(db::Employee employee, int64_t amount, bool advance, QString method,
                         std::optional<QString> userId);
    QString payIn(db::Session& s, const db::Employee& employee, int64_t amount, bool advance, const QString& method,
                  const std::optional<QString>& userId);

    // Employee id → what was paid to the employee in the local month of `month`.
    QFuture<QHash<QString, int64_t>> paidThisMonth(QDateTime month);
    QHash<QString, int64_t> paidThisMonthIn(db::Session& s, const QDateTime& month);

private:
    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
