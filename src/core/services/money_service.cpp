// MoneyService: accounts and balances, transfers, the day journal, profit and loss, staff pay.
#include "core/services/money_service.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/tables/expenses.h"
#include "core/db/tables/money_transfers.h"
#include "core/money/money_math.h"
#include "core/services/cash_service.h"
#include "core/services/local_periods.h"
#include "core/services/report_service.h"
#include "core/services/row_unchanged.h"
#include "core/services/line_bounds_check.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"
#include "core/services/sql_conditions.h"

#include <QSet>

#include <algorithm>

namespace vantrel {

using namespace vantrel::db;

namespace {

const QString kSeparator = QStringLiteral(" · ");

// Rows of (k, total) as a map.
QHash<QString, int64_t> sumsByKey(Session& s, const QString& sql, const std::vector<SqlValue>& binds = {}) {
    QHash<QString, int64_t> out;
    for (const ResultRow& r : s.query(sql, binds)) out.insert(r.text(QStringLiteral("k")), r.integer(QStringLiteral("total")));
    return out;
}

}  // namespace

MoneyService::MoneyService(AppDatabase& db, QString deviceId, Clock clock)
    : db_(db, std::move(clock)), deviceId_(std::move(deviceId)) {}

// --- accounts ---

std::vector<MoneyAccount> MoneyService::accountsIn(Session& outer) {
    // The defaults go in together, so a failure half-way leaves no partial set. Two PCs that
    // both create them before they first replicate still end up with both sets.
    return outer.transaction([&](Session& s) {
        const QString live = QStringLiteral("\"deleted_at\" IS NULL");
        auto accounts = s.moneyAccounts().select(live, {}, QStringLiteral("rowid"));
        // Tested on live rows, so when every account has been deleted the next call creates the
        // defaults again.
        if (!accounts.empty()) return accounts;
        for (const DefaultAccount& a : defaultAccounts) {
            MoneyAccountsCompanion row = MoneyAccountsCompanion::insert(QString::fromUtf8(a.name), a.kind);
            row.methods = QString::fromUtf8(a.methods);
            row.deviceId = deviceId_;
            s.moneyAccounts().insert(row);
        }
        // Read back instead of built from the defaults, so the caller gets the rows as stored, in
        // rowid order.
        return s.moneyAccounts().select(live, {}, QStringLiteral("rowid"));
    });
}

QFuture<std::vector<MoneyAccount>> MoneyService::accounts() {
    // A transaction even for a reading, because the first call may insert the default accounts.
    // The lambda holds its own copy of the service, so it does not depend on this object still
    // being there when it runs.
    return db_.transaction([self = *this](Session& s) mutable { return self.accountsIn(s); });
}

// Sums are taken once per method or account, then combined in memory for each account. A cash
// account opening at 1000, with 500 of cash payments in, 200 of expenses, a drawer sum of -50 and
// 100 transferred to it: 1000 + 500 - 200 - 50 + 100 = 1350. The result has an entry for each live
// account, also one without movements.
QHash<QString, int64_t> MoneyService::balancesIn(Session& s) {
    const auto accounts = accountsIn(s);
    // Net per method: 'in' adds and any other direction subtracts. Payments not marked cleared are
    // left out, though the journal lists them.
    const auto payments = sumsByKey(
        s, QStringLiteral("SELECT method AS k, SUM(CASE WHEN direction = 'in' THEN amount ELSE -amount END) AS total "
                          "FROM payments WHERE deleted_at IS NULL AND cleared = 1 GROUP BY method"));
    const auto expenses = sumsByKey(
        s, QStringLiteral("SELECT method AS k, SUM(amount) AS total FROM expenses WHERE deleted_at IS NULL GROUP BY method"));
    // Expense payouts are left out of the drawer here: the expenses already count them.
    const int64_t drawer =
        s.queryOne(QStringLiteral("SELECT COALESCE(SUM(CASE WHEN direction = 'in' THEN amount ELSE -amount END), 0) "
                                  "AS total FROM cash_movements WHERE deleted_at IS NULL AND kind <> 'expense'"))
            ->integer(QStringLiteral("total"));
    // Each transfer is split into two signed rows, one per end: 300 from the till to the bank
    // gives the bank +300 and the till -300. An end that is null gives no row, so money brought in
    // from outside or taken out changes one account only.
    const auto transfers = sumsByKey(
        s, QStringLiteral("SELECT k, SUM(delta) AS total FROM ("
                          "SELECT to_account AS k, amount AS delta FROM money_transfers "
                          "WHERE deleted_at IS NULL AND to_account IS NOT NULL "
                          "UNION ALL SELECT from_account AS k, -amount AS delta FROM money_transfers "
                          "WHERE deleted_at IS NULL AND from_account IS NOT NULL) GROUP BY k"));

    // Payments, expenses and drawer movements have no account of their own: each counts in
    // every account that lists its method.
    QHash<QString, int64_t> out;
    for (const MoneyAccount& a : accounts) {
        // A method listed twice counts once, as it would in SQL's IN.
        const QStringList methods = accountMethods(a.methods);
        const QSet<QString> keys(methods.begin(), methods.end());
        int64_t balance = a.openingBalance;
        if (!keys.isEmpty()) {
            for (const QString& m : keys) {
                // A method with no payments or no expenses is missing from its map and counts 0.
                balance = checkedAdd(balance, payments.value(m, 0));
                balance = checkedSub(balance, expenses.value(m, 0));
            }
            // Outside the loop over methods, so the drawer counts once however many methods the
            // cash account lists.
            if (a.kind == accountKinds::cash) balance = checkedAdd(balance, drawer);
            balance = checkedAdd(balance, transfers.value(a.id, 0));
        }
        out.insert(a.id, balance);
    }
    return out;
}

QFuture<QHash<QString, int64_t>> MoneyService::balances() {
    return db_.transaction([self = *this](Session& s) mutable { return self.balancesIn(s); });
}

// Changes the opening balance alone; `balancesIn` adds the movements to it each time, so nothing
// else needs rewriting. No row with that id is an error instead of a silent no-op.
void MoneyService::saveAccountIn(Session& s, const QString& accountId, int64_t openingBalance) {
    MoneyAccountsCompanion write;
    write.openingBalance = openingBalance;
    write.updatedAt = s.now();
    if (s.moneyAccounts().update(write, kById, {accountId}) == 0)
        throw StateException(QStringLiteral("account not found"));
}

QFuture<void> MoneyService::saveAccount(QString accountId, int64_t openingBalance,
                                        std::optional<MoneyAccount> read) {
    return db_.transaction([self = *this, accountId = std::move(accountId), openingBalance,
                            read = std::move(read)](Session& s) mutable {
        requireSignedIn(self.db_);
        // Compared inside the transaction that writes, so the row cannot change between the check
        // and the update. Without `read` nothing is compared and the save overwrites what is
        // there.
        if (read) requireRowUnchanged<MoneyAccountsTable>(s, *read);
        self.saveAccountIn(s, accountId, openingBalance);
    });
}

QFuture<std::optional<MoneyAccount>> MoneyService::account(QString accountId) {
    return db_.run([accountId = std::move(accountId)](Session& s) -> std::optional<MoneyAccount> {
        std::optional<MoneyAccount> row = s.moneyAccounts().byId(accountId);
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

// --- transfers ---

void MoneyService::transferIn(Session& s, int64_t amount, const std::optional<QString>& fromAccount,
                              const std::optional<QString>& note, const std::optional<QString>& toAccount,
                              const std::optional<QString>& userId) {
    // The two accounts tell the direction, never the sign, so zero and negative amounts are
    // refused. All three checks come before the insert: a refused transfer leaves no row.
    if (amount < 1) throw RefusedException(Refusal::AmountNotPositive);
    refusePaymentBeyondBound(amount);
    // Money moved from an account into itself changes nothing, yet would stand in the journal
    // as a movement of that amount.
    if (toAccount && fromAccount && *toAccount == *fromAccount) throw RefusedException(Refusal::SameAccount);
    MoneyTransfersCompanion row = MoneyTransfersCompanion::insert(amount);
    // Either end may be absent. A transfer without `toAccount` is what `journalIn` lists as a
    // withdrawal.
    row.fromAccount = fromAccount;
    row.toAccount = toAccount;
    row.note = note;
    row.userId = userId;
    row.deviceId = deviceId_;
    s.moneyTransfers().insert(row);
}

QFuture<void> MoneyService::transfer(int64_t amount, std::optional<QString> fromAccount, std::optional<QString> note,
                                     std::optional<QString> toAccount, std::optional<QString> userId) {
    return db_.run([self = *this, amount, fromAccount = std::move(fromAccount), note = std::move(note),
                    toAccount = std::move(toAccount), userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        self.transferIn(s, amount, fromAccount, note, toAccount, userId);
    });
}

// --- journal ---

std::vector<JournalEntry> MoneyService::journalIn(Session& s, const QDateTime& day) {
    // The local calendar day, which is 23 or 25 hours long where the clocks change.
    const QDate date = day.toLocalTime().date();
    // Both ends in seconds, the second excluded, so an entry at midnight belongs to one day only.
    // `from` is also the earliest date of a document whose number the first query shows.
    const int64_t from = epochSeconds(localDayStart(date));
    const int64_t to = epochSeconds(localDayStart(date.addDays(1)));
    auto localTime = [](const ResultRow& r) {
        return QDateTime::fromSecsSinceEpoch(r.integer(QStringLiteral("at")), Qt::LocalTime);
    };
    // For the rows that have a direction column, payments and drawer movements: 500 'in' stays
    // 500, any other direction gives -500.
    auto signedAmount = [](const ResultRow& r) {
        const int64_t amount = r.integer(QStringLiteral("amount"));
        return r.text(QStringLiteral("direction")) == QLatin1String("in") ? amount : checkedNeg(amount);
    };
    std::vector<JournalEntry> out;

    // A payment shows its document's number only when the document is of this day or later
    // (parties and documents are found even when deleted).
    for (const ResultRow& r : s.query(
             QStringLiteral("SELECT pay.date AS at, pay.amount AS amount, pay.direction AS direction, "
                            "pay.method AS method, pay.note AS note, doc.number AS number, pa.name AS party "
                            "FROM payments pay LEFT JOIN documents doc ON doc.id = pay.document_id AND doc.date >= ? "
                            "LEFT JOIN parties pa ON pa.id = pay.party_id "
                            "WHERE pay.deleted_at IS NULL AND pay.date >= ? AND pay.date < ?"),
             {from, from, to})) {
        // Number, party and note in that order, empty ones skipped so that no separator stands
        // alone: a payment with no party reads "number · note", one with none of the three has an
        // empty label.
        QStringList parts;
        for (const char* column : {"number", "party", "note"}) {
            const QString part = r.text(QLatin1String(column));
            if (!part.isEmpty()) parts << part;
        }
        out.push_back({localTime(r), parts.join(kSeparator), signedAmount(r), r.text(QStringLiteral("method"))});
    }

    for (const ResultRow& r : s.query(QStringLiteral("SELECT date AS at, category AS category, note AS note, "
                                                     "amount AS amount, method AS method FROM expenses "
                                                     "WHERE deleted_at IS NULL AND date >= ? AND date < ?"),
                                      {from, to})) {
        QString label = r.text(QStringLiteral("category"));
        const QString note = r.text(QStringLiteral("note"));
        if (!note.isEmpty()) label += kSeparator + note;
        // The query returns no direction for an expense: it is money out, so 250 is listed as
        // -250.
        out.push_back({localTime(r), label, checkedNeg(r.integer(QStringLiteral("amount"))),
                       r.text(QStringLiteral("method"))});
    }

    // A cash expense is listed once, from the expenses, not again from its drawer payout.
    for (const ResultRow& r : s.query(QStringLiteral("SELECT created_at AS at, reason AS reason, kind AS kind, "
                                                     "amount AS amount, direction AS direction FROM cash_movements "
                                                     "WHERE deleted_at IS NULL AND kind <> 'expense' "
                                                     "AND created_at >= ? AND created_at < ?"),
                                      {from, to})) {
        const QString reason = r.text(QStringLiteral("reason"));
        // Falls back on the kind when no reason was given. Drawer movements have no method column
        // in the query, so they are listed as cash.
        out.push_back({localTime(r), reason.isEmpty() ? r.text(QStringLiteral("kind")) : reason, signedAmount(r),
                       paymentMethods::cash});
    }

    // Only transfers without a destination are listed, null and empty text alike; one between two
    // accounts does not appear in the journal.
    for (const ResultRow& r : s.query(QStringLiteral("SELECT date AS at, note AS note, amount AS amount "
                                                     "FROM money_transfers WHERE deleted_at IS NULL "
                                                     "AND (to_account IS NULL OR to_account = '') "
                                                     "AND date >= ? AND date < ?"),
                                      {from, to})) {
        const QString note = r.text(QStringLiteral("note"));
        out.push_back({localTime(r), note.isEmpty() ? withdrawalLabel : note,
                       checkedNeg(r.integer(QStringLiteral("amount"))), ownerMethod});
    }

    // Stable, so entries of the same second keep the order in which they were appended: payments,
    // expenses, drawer movements, withdrawals.
    std::stable_sort(out.begin(), out.end(), [](const JournalEntry& a, const JournalEntry& b) { return a.at < b.at; });
    return out;
}

QFuture<std::vector<JournalEntry>> MoneyService::journal(QDateTime day) {
    return db_.run([self = *this, day = std::move(day)](Session& s) mutable { return self.journalIn(s, day); });
}

// --- profit and loss ---

std::vector<MonthPL> MoneyService::profitAndLossIn(Session& s, const std::optional<QDateTime>& until) {
    // Any instant of the last month wanted will do: months are taken whole, so expenses later in
    // that month than `until` still count.
    const QDateTime reference = until.value_or(s.now());
    ReportService reports(db_);
    std::vector<LocalMonth> months;
    std::vector<std::pair<QDateTime, QDateTime>> periods;
    // Oldest first: with a reference in March, n = 11 gives April of the year before and n = 0
    // March itself. `months` and `periods` grow together, and the summaries are matched to them by
    // index below.
    for (int n = 11; n >= 0; --n) {
        months.push_back(localMonth(reference, -n));
        periods.emplace_back(months.back().from, months.back().to);
    }
    // The sales of the twelve months in one reading of the sums.
    const std::vector<ReportSummary> summaries = reports.summariesIn(s, periods);
    std::vector<MonthPL> out;
    for (size_t i = 0; i < months.size(); ++i) {
        const LocalMonth& m = months[i];
        const ReportSummary& sales = summaries[i];
        // One row always comes back, as an aggregate without GROUP BY gives one even over no
        // expenses; COALESCE turns its null sums into 0. The category is written as text here and
        // must stay the one `payIn` uses, or pay would move to the other column.
        const auto spent = s.queryOne(
            QStringLiteral("SELECT COALESCE(SUM(CASE WHEN category = 'salaries' THEN amount ELSE 0 END), 0) AS salaries, "
                           "COALESCE(SUM(CASE WHEN category = 'salaries' THEN 0 ELSE amount END), 0) AS other "
                           "FROM expenses WHERE deleted_at IS NULL AND date >= ? AND date < ?"),
            {epochSeconds(m.from), epochSeconds(m.to)});
        // Month start, sales less returns, cost, other expenses, salaries: revenue 1000 with
        // returns 100 goes in as 900. The braces fill the entry by position, so the field order of
        // `MonthPL` matters.
        out.push_back({m.from, checkedSub(sales.revenue, sales.returns), sales.cost,
                       spent->integer(QStringLiteral("other")), spent->integer(QStringLiteral("salaries"))});
    }
    return out;
}

QFuture<std::vector<MonthPL>> MoneyService::profitAndLoss(std::optional<QDateTime> until) {
    return db_.run([self = *this, until = std::move(until)](Session& s) mutable { return self.profitAndLossIn(s, until); });
}

// --- staff ---

QString MoneyService::saveEmployeeIn(Session& s, const std::optional<QString>& id, const QString& name,
                                     const QString& payType, const std::optional<QString>& phone, int64_t rate,
                                     int64_t salary) {
    // One set of values serves both paths: without an id a row is inserted and its new id
    // returned, with one the row is updated and the same id returned.
    EmployeesCompanion row;
    row.name = name;
    row.phone = phone;
    row.salary = salary;
    row.payType = payType;
    row.rate = rate;
    if (!id) {
        row.deviceId = deviceId_;
        return s.employees().insertReturning(row).id;
    }
    // Saving an employee always leaves it active.
    row.active = true;
    row.updatedAt = s.now();
    if (s.employees().update(row, kById, {*id}) == 0) throw StateException(QStringLiteral("employee not found"));
    return *id;
}

QFuture<QString> MoneyService::saveEmployee(std::optional<QString> id, QString name, QString payType,
                                            std::optional<QString> phone, int64_t rate, int64_t salary,
                                            std::optional<Employee> read) {
    return db_.transaction([self = *this, id = std::move(id), name = std::move(name), payType = std::move(payType),
                            phone = std::move(phone), rate, salary, read = std::move(read)](Session& s) mutable {
        requireSignedIn(self.db_);
        // Same check as in `saveAccount`: done only when the caller passes the row it had read,
        // and in the transaction of the write.
        if (read) requireRowUnchanged<EmployeesTable>(s, *read);
        return self.saveEmployeeIn(s, id, name, payType, phone, rate, salary);
    });
}

QFuture<std::optional<Employee>> MoneyService::employee(QString employeeId) {
    return db_.run([employeeId = std::move(employeeId)](Session& s) -> std::optional<Employee> {
        std::optional<Employee> row = s.employees().byId(employeeId);
        if (row && row->deletedAt) return std::nullopt;
        return row;
    });
}

// Pay is stored as an expense of the salaries category with the employee's id: `profitAndLossIn`
// finds it by the first, `paidThisMonthIn` by the second. An advance differs in its note alone and
// counts in full in both.
QString MoneyService::payIn(Session& s, const Employee& employee, int64_t amount, bool advance, const QString& method,
                            const std::optional<QString>& userId) {
    const QString note = advance ? employee.name + QStringLiteral(" · avance") : employee.name;
    // Works on the caller's session, so the expense belongs to the caller's transaction; the
    // device and clock are passed on so that both services write alike.
    return CashService(db_, deviceId_, db_.clock())
        .addExpenseIn(s, amount, expenseCategories::salaries, method, note, userId, employee.id);
}

QFuture<QString> MoneyService::pay(Employee employee, int64_t amount, bool advance, QString method,
                                   std::optional<QString> userId) {
    // A transaction, so that whatever `addExpenseIn` writes is kept or dropped as a whole.
    return db_.transaction([self = *this, employee = std::move(employee), amount, advance, method = std::move(method),
                            userId = std::move(userId)](Session& s) mutable {
        requireSignedIn(self.db_);
        return self.payIn(s, employee, amount, advance, method, userId);
    });
}

QHash<QString, int64_t> MoneyService::paidThisMonthIn(Session& s, const QDateTime& month) {
    const LocalMonth m = localMonth(month);
    // Advances and pay add up: 500 and 1500 in one month give 2000. An employee paid nothing in
    // the month has no entry, so a reader must take a missing key as 0.
    return sumsByKey(s, QStringLiteral("SELECT employee_id AS k, SUM(amount) AS total FROM expenses "
                                       "WHERE deleted_at IS NULL AND employee_id IS NOT NULL AND employee_id <> '' "
                                       "AND date >= ? AND date < ? GROUP BY employee_id"),
                     {epochSeconds(m.from), epochSeconds(m.to)});
}

QFuture<QHash<QString, int64_t>> MoneyService::paidThisMonth(QDateTime month) {
    return db_.run([self = *this, month = std::move(month)](Session& s) mutable { return self.paidThisMonthIn(s, month); });
}

}  // namespace vantrel
