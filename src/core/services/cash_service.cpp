// CashService: register sessions, drawer movements and expenses.
#include "core/services/cash_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/db_errors.h"
#include "core/db/letter_wait.h"
#include "core/db/live_query.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"
#include "core/db/tables/payments.h"
#include "core/money/money_math.h"
#include "core/money/stored_bound.h"
#include "core/services/local_periods.h"
#include "core/services/line_bounds_check.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"

#include <stdexcept>

namespace vantrel {

using namespace vantrel::db;

namespace {

// The direction of a movement is stored apart from its amount, so an amount starts at 1: a
// negative one would turn a payout into a deposit in the sums.
void requirePositive(int64_t amount) {
    if (amount < 1) throw RefusedException(Refusal::AmountNotPositive);
}

}  // namespace

// Float 10000, cash 25000, deposits 5000 and withdrawals 8000 give 32000. The checked steps throw
// std::overflow_error instead of wrapping round; closeIn and moveIn both catch it.
int64_t CashSummary::expectedCash() const {
    return checkedSub(checkedAdd(checkedAdd(session.openingFloat, cash), deposits), withdrawals);
}

CashService::CashService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

// --- sessions ---

std::optional<CashSession> CashService::currentIn(Session& s) {
    // Should several sessions be open, the one opened last counts, with rowid deciding between
    // equal times. Closing it makes the next older one current.
    return s.cashSessions().selectOne(QStringLiteral("\"closed_at\" IS NULL AND \"deleted_at\" IS NULL"), {},
                                      QStringLiteral("\"opened_at\" DESC, rowid DESC"));
}

QFuture<std::optional<CashSession>> CashService::current() {
    // The job holds a copy of the service, as the others below do, so it does not depend on the
    // caller's object still being there when it runs.
    return db_.run([self = *this](Session& s) mutable { return self.currentIn(s); });
}

LiveQuery<std::optional<CashSession>>* CashService::watchOpen(QObject* parent) {
    return db_.watch<std::optional<CashSession>>(
        {QStringLiteral("cash_sessions")}, [self = *this](Session& s) mutable { return self.currentIn(s); }, parent);
}

CashSession CashService::openIn(Session& outer, int64_t openingFloat, const std::optional<QString>& userId) {
    // The look-up and the insert share one transaction, so a second click cannot slip a
    // second session in between.
    return outer.transaction([&](Session& s) {
        // Stands before the look-up, so a refusal holds even when a session is already open.
        refuseWhileLetterWaitIn(s);
        // A session already open is returned unchanged: the float and the user passed in are then
        // ignored, and the caller has to read both from the result.
        if (auto open = currentIn(s)) return *open;
        CashSessionsCompanion row = CashSessionsCompanion::insert();
        row.openingFloat = openingFloat;
        row.openedBy = userId;
        row.deviceId = deviceId_;
        return s.cashSessions().insertReturning(row);
    });
}

QFuture<CashSession> CashService::open(int64_t openingFloat, std::optional<QString> userId) {
    return db_.transaction([self = *this, openingFloat, userId = std::move(userId)](Session& s) mutable {
        // Checked when the job runs, not when it is queued. openIn makes no such check itself, so
        // code that calls it directly has to see to the sign-in.
        requireSignedIn(self.db_);
        return self.openIn(s, openingFloat, userId);
    });
}

// Payments and documents are matched by time, from the opening up to but not including `to`,
// whereas drawer movements are matched by their session id.
CashSummary CashService::summaryIn(Session& s, const CashSession& session, const std::optional<QDateTime>& until) {
    const int64_t from = epochSeconds(session.openedAt);
    int64_t to = 0;
    // A given `until` wins over the session's own closing time. For an open session the end lies a
    // minute ahead, because the bound is exclusive and the current second would otherwise be left
    // out.
    if (until) to = epochSeconds(*until);
    else if (session.closedAt) to = epochSeconds(*session.closedAt);
    else to = epochSeconds(s.now()) + 60;

    CashSummary out;
    out.session = session;
    // Nets each method: cash of 5000 and 2000 in and 1500 out gives 5500. The result can be
    // negative when more was paid out than taken.
    const auto methods = s.query(
        QStringLiteral("SELECT method AS method, "
                       "COALESCE(SUM(CASE WHEN direction = 'in' THEN amount ELSE -amount END), 0) AS net "
                       "FROM payments WHERE deleted_at IS NULL AND date >= ? AND date < ? GROUP BY method"),
        {from, to});
    for (const ResultRow& r : methods) out.byMethod.insert(r.text(QStringLiteral("method")), r.integer(QStringLiteral("net")));
    // A method without payments has no group and so no entry, hence the default of 0.
    out.cash = out.byMethod.value(paymentMethods::cash, 0);

    // Without GROUP BY an aggregate query gives exactly one row, even when nothing matches, so the
    // result is used without a test; COALESCE turns the empty sums into 0.
    const auto moves = s.queryOne(
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN direction = 'in' THEN amount ELSE 0 END), 0) AS deposits, "
                       "COALESCE(SUM(CASE WHEN direction = 'out' THEN amount ELSE 0 END), 0) AS withdrawals "
                       "FROM cash_movements WHERE session_id = ? AND deleted_at IS NULL"),
        {session.id});
    out.deposits = moves->integer(QStringLiteral("deposits"));
    out.withdrawals = moves->integer(QStringLiteral("withdrawals"));

    // Counts documents, not money: only final receipts and invoices, so other kinds and states do
    // not raise the number.
    const auto sales = s.queryOne(
        QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE deleted_at IS NULL AND status = 'final' "
                       "AND kind IN ('receipt', 'invoice') AND date >= ? AND date < ?"),
        {from, to});
    out.sales = sales->integer(QStringLiteral("n"));
    return out;
}

QFuture<CashSummary> CashService::summary(CashSession session, std::optional<QDateTime> until) {
    return db_.run([self = *this, session = std::move(session), until = std::move(until)](Session& s) mutable {
        return self.summaryIn(s, session, until);
    });
}

LiveQuery<CashSummary>* CashService::watchSummary(CashSession session, QObject* parent) {
    // Each rerun takes a new end from the clock while the session is open, so a payment just
    // written falls inside it. The session itself is the copy given at the start: cash_sessions is
    // not watched, so its later closing does not reach this query.
    return db_.watch<CashSummary>(
        {QStringLiteral("payments"), QStringLiteral("cash_movements"), QStringLiteral("documents")},
        [self = *this, session = std::move(session)](Session& s) mutable { return self.summaryIn(s, session); },
        parent);
}

CashSummary CashService::closeIn(Session& outer, int64_t countedCash, const std::optional<QString>& userId) {
    return outer.transaction([&](Session& s) {
        refuseWhileLetterWaitIn(s);
        const auto open = currentIn(s);
        if (!open) throw StateException(QStringLiteral("no open session"));
        // One instant serves as closing time, as update time and as the base of the report's end.
        const QDateTime now = s.now();
        // The closing report counts the payments of the closing second too.
        CashSummary report = summaryIn(s, *open, now.addSecs(1));

        CashSessionsCompanion write;
        write.closedAt = std::optional<QDateTime>(now);
        write.closedBy = userId;
        write.countedCash = std::optional<int64_t>(countedCash);
        // The register always closes: an expected amount the store cannot keep (sales at the
        // bound add up past it) is left empty, and the count is kept. The caller tells the
        // cashier, and the report still shows the figure worked out from the session.
        std::optional<int64_t> expected;
        // Two cases leave the figure empty: a sum that overflows int64_t throws, and one that fits
        // int64_t but not the stored bound fails the test. Neither may escape, or the register
        // would stay open.
        try {
            const int64_t figure = report.expectedCash();
            if (withinStoredBound(figure)) expected = figure;
        } catch (const std::overflow_error&) {
        }
        write.expectedCash = expected;
        write.note = std::optional<QString>();
        write.updatedAt = now;
        s.cashSessions().update(write, kById, {open->id});

        // Read again so that the report carries the closing fields just written; its sums are
        // still those worked out before the update. The row was found in this same transaction, so
        // it is there.
        report.session = *s.cashSessions().byId(open->id);
        return report;
    });
}

QFuture<CashSummary> CashService::close(int64_t countedCash, std::optional<QString> userId) {
    return db_.transaction([self = *this, countedCash, userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.closeIn(s, countedCash, userId);
    });
}

LiveQuery<std::vector<CashSession>>* CashService::watchHistory(QObject* parent) {
    return db_.watch<std::vector<CashSession>>(
        {QStringLiteral("cash_sessions")},
        [](Session& s) {
            // Only the 60 closed sessions opened last.
            return s.cashSessions().select(QStringLiteral("\"closed_at\" IS NOT NULL AND \"deleted_at\" IS NULL"), {},
                                           QStringLiteral("\"opened_at\" DESC, rowid DESC"), 60);
        },
        parent);
}

// --- movements ---

void CashService::moveIn(Session& outer, int64_t amount, bool in, const QString& kind,
                         const std::optional<QString>& reason, const std::optional<QString>& userId,
                         const std::optional<QString>& expenseId) {
    // Both checks come before the transaction, so a bad amount is refused before the store is
    // touched. The first also makes the negation of the amount further down free of overflow.
    requirePositive(amount);
    refusePaymentBeyondBound(amount);
    // Read the open session and write in one transaction, so the movement lands in the session
    // that was open when it was written.
    outer.transaction([&](Session& s) {
        // Asked inside the transaction, together with the read of the open session and the insert.
        refuseWhileLetterWaitIn(s);
        const auto open = currentIn(s);
        // What the drawer should hold after it must stay an amount the closing can store and the
        // cashier can type as counted: otherwise "Close the register" could never be done.
        if (open) {
            // Stays false unless the new figure is proved to fit, so an overflow is refused in the
            // same way as a figure beyond the bound. With 32000 expected, a payout of 8000 is
            // tested as 24000.
            bool countable = false;
            try {
                countable = withinStoredBound(checkedAdd(summaryIn(s, *open).expectedCash(), in ? amount : -amount));
            } catch (const std::overflow_error&) {
            }
            if (!countable) throw StoredBoundException(QStringLiteral("cash_sessions"), QStringLiteral("expected_cash"));
        }
        CashMovementsCompanion row =
            CashMovementsCompanion::insert(amount, in ? cashDirections::in : cashDirections::out);
        // Without an open session the movement is still written, but with no session id. No
        // session's summary counts it then, which is why the check above is skipped in that case.
        row.sessionId = open ? std::optional<QString>(open->id) : std::nullopt;
        row.kind = kind;
        row.reason = reason;
        row.expenseId = expenseId;
        row.userId = userId;
        row.deviceId = deviceId_;
        s.cashMovements().insert(row);
    });
}

QFuture<void> CashService::move(int64_t amount, bool in, QString kind, std::optional<QString> reason,
                                std::optional<QString> userId, std::optional<QString> expenseId) {
    // A plain run is enough here, since moveIn opens its own transaction around everything it
    // reads and writes.
    return db_.run([self = *this, amount, in, kind = std::move(kind), reason = std::move(reason),
                    userId = std::move(userId), expenseId = std::move(expenseId)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.moveIn(s, amount, in, kind, reason, userId, expenseId);
    });
}

LiveQuery<std::vector<CashMovement>>* CashService::watchMovements(QString sessionId, QObject* parent) {
    return db_.watch<std::vector<CashMovement>>(
        {QStringLiteral("cash_movements")},
        [sessionId = std::move(sessionId)](Session& s) {
            // Newest first; rowid orders movements that share the same creation time.
            return s.cashMovements().select(QStringLiteral("\"session_id\" = ? AND \"deleted_at\" IS NULL"),
                                            {sessionId}, QStringLiteral("\"created_at\" DESC, rowid DESC"));
        },
        parent);
}

// --- expenses ---

QString CashService::addExpenseIn(Session& outer, int64_t amount, const QString& category, const QString& method,
                                  const std::optional<QString>& note, const std::optional<QString>& userId,
                                  const std::optional<QString>& employeeId) {
    requirePositive(amount);
    refusePaymentBeyondBound(amount);
    // The expense and its payout share one transaction, so an exception from moveIn, such as a
    // drawer figure beyond the bound, takes the expense back as well.
    return outer.transaction([&](Session& s) {
        ExpensesCompanion row = ExpensesCompanion::insert(category, amount);
        row.date = s.now();
        row.method = method;
        row.note = note;
        row.userId = userId;
        row.employeeId = employeeId;
        row.deviceId = deviceId_;
        // The expense goes in first because the payout stores its id; setExpenseDeleted later
        // finds the payout by that id.
        const QString id = s.expenses().insertReturning(row).id;
        // Only cash comes out of the drawer, and only while a session is open.
        if (method == paymentMethods::cash && currentIn(s)) {
            // The payout's reason is the note, or the category when the note is missing or empty.
            // The expense row keeps the note exactly as given.
            const bool hasNote = note && !note->isEmpty();
            moveIn(s, amount, false, cashMovementKinds::expense, hasNote ? *note : category, userId, id);
        }
        return id;
    });
}

QFuture<QString> CashService::addExpense(int64_t amount, QString category, QString method,
                                         std::optional<QString> note, std::optional<QString> userId,
                                         std::optional<QString> employeeId) {
    return db_.transaction([self = *this, amount, category = std::move(category), method = std::move(method),
                            note = std::move(note), userId = std::move(userId),
                            employeeId = std::move(employeeId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.addExpenseIn(s, amount, category, method, note, userId, employeeId);
    });
}

// The period excludes `to`, so an expense dated exactly there belongs to the next period and
// adjoining periods count nothing twice. A period without expenses gives 0.
int64_t CashService::expensesTotalIn(Session& s, const QDateTime& from, const QDateTime& to) {
    // Read by the period report: held within the figures' bound like the report's other sums.
    static const QString sql = QStringLiteral("SELECT COALESCE(") + sumSql(boundedSql(QStringLiteral("amount"))) +
                               QStringLiteral(", 0) AS total FROM expenses WHERE deleted_at IS NULL AND date >= ? AND date < ?");
    return s
        .queryOne(sql,
                  {epochSeconds(from), epochSeconds(to)})
        ->integer(QStringLiteral("total"));
}

QFuture<int64_t> CashService::expensesTotal(QDateTime from, QDateTime to) {
    return db_.run([self = *this, from = std::move(from), to = std::move(to)](Session& s) mutable {
        return self.expensesTotalIn(s, from, to);
    });
}

// Deleting and restoring are the same two updates; only the deletion time differs, an instant for
// deleting and none for restoring. Both rows stay in the store.
void CashService::setExpenseDeleted(Session& outer, const QString& expenseId, bool deleted) {
    outer.transaction([&](Session& s) {
        // One instant for every row the call touches.
        const QDateTime now = s.now();
        const std::optional<QDateTime> deletedAt = deleted ? std::optional<QDateTime>(now) : std::nullopt;
        ExpensesCompanion expense;
        expense.deletedAt = deletedAt;
        expense.updatedAt = now;
        // The update reports how many rows it matched, so an unknown id shows here as 0 and stops
        // the call before the drawer is touched.
        if (s.expenses().update(expense, kById, {expenseId}) == 0)
            throw StateException(QStringLiteral("expense not found"));
        // Its payout from the drawer goes or comes back with it: a change of the drawer.
        if (s.queryOne(QStringLiteral("SELECT 1 AS paid FROM \"cash_movements\" WHERE \"expense_id\" = ? LIMIT 1"), {expenseId}))
            refuseWhileLetterWaitIn(s);
        CashMovementsCompanion payout;
        payout.deletedAt = deletedAt;
        payout.updatedAt = now;
        // An expense not paid from the drawer matches no row, which is no error. A payout keeps
        // its session id throughout, so once restored it counts in the same session as before.
        s.cashMovements().update(payout, QStringLiteral("\"expense_id\" = ?"), {expenseId});
    });
}

void CashService::deleteExpenseIn(Session& s, const QString& expenseId) { setExpenseDeleted(s, expenseId, true); }
void CashService::restoreExpenseIn(Session& s, const QString& expenseId) { setExpenseDeleted(s, expenseId, false); }

QFuture<void> CashService::deleteExpense(QString expenseId) {
    return db_.transaction(
        [self = *this, expenseId = std::move(expenseId)](Session& s) mutable {
            requireSignedIn(self.db_);
            self.deleteExpenseIn(s, expenseId);
        });
}

QFuture<void> CashService::restoreExpense(QString expenseId) {
    return db_.transaction(
        [self = *this, expenseId = std::move(expenseId)](Session& s) mutable {
            requireSignedIn(self.db_);
            self.restoreExpenseIn(s, expenseId);
        });
}

LiveQuery<std::vector<Expense>>* CashService::watchExpenses(QDateTime from, QDateTime to, QObject* parent) {
    // The period is fixed when the watch starts: reruns see new expenses within it, but it does
    // not move on with the clock.
    const int64_t fromS = epochSeconds(from);
    const int64_t toS = epochSeconds(to);
    return db_.watch<std::vector<Expense>>(
        {QStringLiteral("expenses")},
        [fromS, toS](Session& s) {
            // The same bounds as in expensesTotalIn, so a list and a total for the same period
            // cover the same rows.
            return s.expenses().select(QStringLiteral("\"deleted_at\" IS NULL AND \"date\" >= ? AND \"date\" < ?"),
                                       {fromS, toS}, QStringLiteral("\"date\" DESC, rowid DESC"));
        },
        parent);
}

}  // namespace vantrel
