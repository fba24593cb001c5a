/*
 * Builds the SQL that keeps one row of running sums per party, so that a balance is read without
 * adding up its documents and payments. Triggers on both tables take a row's old amounts away and
 * add its new ones, while the rebuild sums the rows already there. Both are put together from the
 * same measures and conditions, so they count the same rows the same way. The balance query then
 * joins the sums to the parties and their opening balances.
 */
#include "core/db/party_sums.h"

#include "core/db/derived_triggers.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"

#include <vector>

namespace vantrel::db {

namespace {

// The inner quotes belong to the values, which go into the SQL text as literals. The first list
// feeds `debit`, the second `credit`; a document of a kind in neither is not counted at all.
const QStringList kOwed = {QStringLiteral("'invoice'"), QStringLiteral("'receipt'"), QStringLiteral("'purchase'")};
const QStringList kOwing = {QStringLiteral("'credit_note'"), QStringLiteral("'purchase_return'")};

// `x.kind` among `kinds`.
QString kindIn(const QString& x, const QStringList& kinds, bool inTrigger) {
    return oneOf(x + QStringLiteral(".kind"), kinds, inTrigger);
}

// A row's measure, added up over the rows for the rebuild.
QString measure(const QString& sign, const QString& expr, bool summed) {
    // For a trigger the expression is put in parentheses, so the sign applies to the whole CASE.
    return sign + QStringLiteral(" * ") + (summed ? sumSql(expr) : QLatin1Char('(') + expr + QLatin1Char(')'));
}

// The columns a document or a payment adds (sign "1") or takes away ("-1"); `x` is NEW or OLD,
// or a table's prefix for the rebuild (which adds each measure up over the rows). Each amount
// counts within the stored bound, so that no sum can overflow (sum_sql.h).
QString documentMeasures(const QString& x, const QString& sign, bool summed) {
    // Gives two columns in the order debit, credit. A new invoice of 500 yields 500 and 0; the
    // same row as OLD with sign "-1" yields -500 and 0, which cancels it.
    const QString total = boundedSql(x + QStringLiteral(".total"));
    return measure(sign, QStringLiteral("CASE WHEN ") + kindIn(x, kOwed, !summed) + QStringLiteral(" THEN ") + total +
                             QStringLiteral(" ELSE 0 END"),
                   summed) +
           QStringLiteral(", ") +
           measure(sign, QStringLiteral("CASE WHEN ") + kindIn(x, kOwing, !summed) + QStringLiteral(" THEN ") + total +
                             QStringLiteral(" ELSE 0 END"),
                   summed);
}

QString documentCounted(const QString& x, bool inTrigger) {
    // A draft that becomes final fails this test as OLD and passes it as NEW, so its total is only
    // added; a deletion works the other way round. The party test also keeps a NULL out of the
    // table's key, which would make the write fail.
    return QStringLiteral("%1.party_id IS NOT NULL AND %1.deleted_at IS NULL AND %1.status = 'final' AND ").arg(x) +
           kindIn(x, kOwed + kOwing, inTrigger);
}

// Gives three columns in the order paid_in, paid_out, paid_other. Each payment lands in exactly
// one: a NULL direction matches neither comparison and falls through to the last ELSE.
QString paymentMeasures(const QString& x, const QString& sign, bool summed) {
    const QString amount = boundedSql(x + QStringLiteral(".amount"));
    return measure(sign, QStringLiteral("CASE WHEN %1.direction = 'in' THEN %2 ELSE 0 END").arg(x, amount), summed) +
           QStringLiteral(", ") +
           measure(sign, QStringLiteral("CASE WHEN %1.direction = 'out' THEN %2 ELSE 0 END").arg(x, amount), summed) +
           QStringLiteral(", ") +
           measure(sign, QStringLiteral("CASE WHEN %1.direction IN ('in', 'out') THEN 0 ELSE %2 END").arg(x, amount),
                   summed);
}

QString paymentCounted(const QString& x) {
    return QStringLiteral("%1.party_id IS NOT NULL AND %1.deleted_at IS NULL").arg(x);
}

// `column = column + excluded.column` for each column, held within the figures' bound.
QString adding(std::initializer_list<const char*> columns) {
    // Only the named columns are set, so a document's upsert leaves the payment sums of the party
    // alone, and the reverse.
    QStringList sets;
    for (const char* c : columns) {
        const QString column = QLatin1String(c);
        sets << column + QStringLiteral(" = ") + addSql(column, QStringLiteral("excluded.") + column);
    }
    return QStringLiteral(" ON CONFLICT (party_id) DO UPDATE SET ") + sets.join(QStringLiteral(", ")) + QStringLiteral("; ");
}

const QString kDocumentUpsert = adding({"debit", "credit"});
const QString kPaymentUpsert = adding({"paid_in", "paid_out", "paid_other"});

QString partyDocumentDelta(const QString& x, const QString& sign) {
    // The WHERE is needed for the syntax too: without one after the SELECT, SQLite could read the
    // ON of the upsert as a join condition. A party without a row yet gets one, its payment
    // columns starting at the default 0.
    return QStringLiteral("INSERT INTO party_sums (party_id, debit, credit) SELECT %1.party_id, ").arg(x) +
           documentMeasures(x, sign, false) + QStringLiteral(" WHERE ") + documentCounted(x, true) + kDocumentUpsert;
}

QString partyPaymentDelta(const QString& x, const QString& sign) {
    return QStringLiteral("INSERT INTO party_sums (party_id, paid_in, paid_out, paid_other) SELECT %1.party_id, ").arg(x) +
           paymentMeasures(x, sign, false) + QStringLiteral(" WHERE ") + paymentCounted(x) + kPaymentUpsert;
}

using Trigger = DerivedTrigger;

const std::vector<Trigger>& partyTriggerList() {
    static const std::vector<Trigger> list = [] {
        const QString one = QStringLiteral("1");
        const QString minus = QStringLiteral("-1");
        const QString oldRow = QStringLiteral("OLD");
        const QString newRow = QStringLiteral("NEW");
        std::vector<Trigger> out;
        // The condition names the columns that the measures and the counted test read; one they
        // come to read must be added here, or updating it alone leaves the sums stale. IS NOT is
        // used because `<>` gives NULL when one side is NULL, which would miss `deleted_at` being
        // set for the first time.
        addRowTriggers(out, QStringLiteral("ps_doc"), QStringLiteral("documents"),
                       QStringLiteral("OLD.party_id IS NOT NEW.party_id OR OLD.kind IS NOT NEW.kind "
                                      "OR OLD.status IS NOT NEW.status OR OLD.total IS NOT NEW.total OR "
                                      "OLD.deleted_at IS NOT NEW.deleted_at"),
                       partyDocumentDelta(oldRow, minus), partyDocumentDelta(newRow, one));
        addRowTriggers(out, QStringLiteral("ps_pay"), QStringLiteral("payments"),
                       QStringLiteral("OLD.party_id IS NOT NEW.party_id OR "
                                      "OLD.direction IS NOT NEW.direction OR OLD.amount IS NOT NEW.amount OR "
                                      "OLD.deleted_at IS NOT NEW.deleted_at"),
                       partyPaymentDelta(oldRow, minus), partyPaymentDelta(newRow, one));
        return out;
    }();
    return list;
}

}  // namespace

void createPartySums(Session& s) {
    s.execute(QStringLiteral(
        "CREATE TABLE party_sums (party_id TEXT PRIMARY KEY, debit INTEGER NOT NULL DEFAULT 0, "
        "credit INTEGER NOT NULL DEFAULT 0, paid_in INTEGER NOT NULL DEFAULT 0, paid_out INTEGER NOT NULL DEFAULT 0, "
        "paid_other INTEGER NOT NULL DEFAULT 0) WITHOUT ROWID"));
    // No conflict clause is needed: the table was just created and the grouping gives one row per
    // party.
    s.execute(QStringLiteral("INSERT INTO party_sums (party_id, debit, credit) SELECT d.party_id, ") +
              documentMeasures(QStringLiteral("d"), QStringLiteral("1"), true) + QStringLiteral(" FROM documents d WHERE ") +
              documentCounted(QStringLiteral("d"), false) + QStringLiteral(" GROUP BY d.party_id"));
    // Parties with documents already have a row by now, so the payments are merged into it by the
    // upsert.
    s.execute(QStringLiteral("INSERT INTO party_sums (party_id, paid_in, paid_out, paid_other) SELECT y.party_id, ") +
              paymentMeasures(QStringLiteral("y"), QStringLiteral("1"), true) + QStringLiteral(" FROM payments y WHERE ") +
              paymentCounted(QStringLiteral("y")) + QStringLiteral(" GROUP BY y.party_id") + kPaymentUpsert);
    createTriggers(s, partyTriggerList());
}

void dropPartySums(Session& s) {
    // Triggers left in place would make later writes to documents and payments fail, as they
    // insert into the dropped table.
    dropTriggers(s, partyTriggerList());
    for (const QString& t : partySumsTables()) s.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
}

const QStringList& partySumsTables() {
    static const QStringList names = {QStringLiteral("party_sums")};
    return names;
}

QStringList partySumsTriggers() {
    return triggerNames(partyTriggerList());
}

// The text ends inside its WHERE clause, so a caller can narrow it by appending " AND p.id = ?",
// as LiveTotals does. For a customer with opening balance 1000, debit 5000, credit 500, paid_in
// 3000 and paid_out 200, the balance is 1000 + 5000 - 500 - (3000 - 200) = 2700. A party without a
// row of sums keeps its opening balance, through the LEFT JOIN and the COALESCE calls.
const QString& balancesFromSumsSql() {
    // Payments in the party's settling direction settle the balance; every other payment (a
    // refund, or a direction that is neither "in" nor "out", as replication and restore keep it)
    // is money going the other way and re-opens it. Each sum lies within the figures' bound, so
    // the six terms add up within 64 bits; the balance is held within that bound too.
    static const QString sql =
        QStringLiteral("SELECT p.id AS id, ") +
        addSql(boundedSql(QStringLiteral("p.opening_balance")),
               QStringLiteral(
                   "COALESCE(ps.debit, 0) - COALESCE(ps.credit, 0) - CASE "
                   "WHEN p.kind = 'supplier' THEN COALESCE(ps.paid_out, 0) - COALESCE(ps.paid_in, 0) "
                   "ELSE COALESCE(ps.paid_in, 0) - COALESCE(ps.paid_out, 0) END + COALESCE(ps.paid_other, 0)")) +
        QStringLiteral(" AS balance FROM parties p LEFT JOIN party_sums ps ON ps.party_id = p.id WHERE p.deleted_at IS NULL");
    return sql;
}

}  // namespace vantrel::db
