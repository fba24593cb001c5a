#pragma once
// The cash register: its sessions (opened with a float, closed with a count), the movements of
// cash into and out of the drawer, and the store's expenses. The register is one per store, not
// per PC: its rows replicate like every other, so every PC sees the same open session.
//
// A PC that waits for its letter from its shop (a copy of a shop's PC not joined yet,
// core/db/letter_wait.h) sees that session as the file it came from held it, not as the shop
// holds it now: opening, closing, cash put in or taken out and an expense's payout from the
// drawer are refused there with db::LetterWaitException, and nothing is written.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker, so another
// service can join them to its own transaction.

#include "core/db/clocked_database.h"
#include "core/db/tables/cash_movements.h"
#include "core/db/tables/cash_sessions.h"
#include "core/db/tables/expenses.h"
#include "core/services/cash_types.h"

#include <QDateTime>
#include <QFuture>
#include <QObject>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
template <class T>
class LiveQuery;
}  // namespace vantrel::db

namespace vantrel {

// Operations copy the service into their closure, so a service built for one call may go out of
// scope before the call completes.
class CashService {
public:
    // `deviceId` is stamped on every row the service inserts; a service that only reads may
    // take the empty text. `clock`: the time its work stamps and judges by; empty: the store's own.
    CashService(db::AppDatabase& db, QString deviceId, Clock clock = {});

    // The open session, or a new one with this float. Opening while a session is open gives
    // that session back unchanged, whatever float is asked: a double click opens one session.
    QFuture<db::CashSession> open(int64_t openingFloat, std::optional<QString> userId);
    db::CashSession openIn(db::Session& s, int64_t openingFloat, const std::optional<QString>& userId);

    // The open session (the newest, should two PCs have opened one before replicating).
    QFuture<std::optional<db::CashSession>> current();
    std::optional<db::CashSession> currentIn(db::Session& s);
    db::LiveQuery<std::optional<db::CashSession>>* watchOpen(QObject* parent);

    // Closes the open session with the counted cash and returns its closing report, which
    // counts the payments of the closing second. Refused with StateException "no open
    // session" when none is open; nothing is written then. An expected cash beyond the stored
    // bound does not stop the close: the session closes with its count and no expected cash
    // (the returned report's expectedCash() still gives the figure).
    QFuture<CashSummary> close(int64_t countedCash, std::optional<QString> userId);
    CashSummary closeIn(db::Session& s, int64_t countedCash, const std::optional<QString>& userId);

    // The session's figures over [opened_at, end): end = `until`, else the closing time of a
    // closed session, else now + 60 s. Payments count by time, whatever session they fell in;
    // movements count by session, whatever their time.
    QFuture<CashSummary> summary(db::CashSession session, std::optional<QDateTime> until = std::nullopt);
    CashSummary summaryIn(db::Session& s, const db::CashSession& session,
                          const std::optional<QDateTime>& until = std::nullopt);
    // The summary of `session`, computed again after every change of payments, cash movements
    // and documents.
    db::LiveQuery<CashSummary>* watchSummary(db::CashSession session, QObject* parent);

    // Cash put in (`in`) or taken out of the drawer, in the open session (or in none when no
    // session is open). Refused with "amount must be positive" below 1.
    QFuture<void> move(int64_t amount, bool in, QString kind, std::optional<QString> reason,
                       std::optional<QString> userId, std::optional<QString> expenseId = std::nullopt);
    void moveIn(db::Session& s, int64_t amount, bool in, const QString& kind, const std::optional<QString>& reason,
                const std::optional<QString>& userId, const std::optional<QString>& expenseId = std::nullopt);

    // Closed sessions, newest first, at most 60.
    db::LiveQuery<std::vector<db::CashSession>>* watchHistory(QObject* parent);
    // A session's movements, newest first.
    db::LiveQuery<std::vector<db::CashMovement>>* watchMovements(QString sessionId, QObject* parent);

    // Records an expense dated now and returns its id. Paid "cash" while a session is open, it
    // also takes the amount out of the drawer (a movement of kind "expense" linked to it).
    // Refused with "amount must be positive" below 1; nothing is written then.
    QFuture<QString> addExpense(int64_t amount, QString category, QString method, std::optional<QString> note,
                                std::optional<QString> userId, std::optional<QString> employeeId = std::nullopt);
    QString addExpenseIn(db::Session& s, int64_t amount, const QString& category, const QString& method,
                         const std::optional<QString>& note, const std::optional<QString>& userId,
                         const std::optional<QString>& employeeId = std::nullopt);

    // Sum of the expenses dated in [from, to).
    QFuture<int64_t> expensesTotal(QDateTime from, QDateTime to);
    int64_t expensesTotalIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // Soft-deletes an expense together with its drawer payout, or restores both. StateException
    // when no expense has the id.
    QFuture<void> deleteExpense(QString expenseId);
    void deleteExpenseIn(db::Session& s, const QString& expenseId);
    QFuture<void> restoreExpense(QString expenseId);
    void restoreExpenseIn(db::Session& s, const QString& expenseId);

    // Expenses dated in [from, to), newest first.
    db::LiveQuery<std::vector<db::Expense>>* watchExpenses(QDateTime from, QDateTime to, QObject* parent);

private:
    void setExpenseDeleted(db::Session& s, const QString& expenseId, bool deleted);

    db::ClockedDatabase db_;
    QString deviceId_;
};

}  // namespace vantrel
