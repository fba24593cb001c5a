/*
 * Reads one party's account from documents, payments and document lines. The statement merges
 * documents and payments in SQL and runs the balance over them here, starting from the opening
 * balance; history and favourites leave order and limit to their queries. The methods that return
 * a future queue their `…In` twin with a copy of the service and the arguments, so the caller's
 * arguments may go, but the database behind db_ must outlive the work.
 */
#include "core/services/statement_service.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/tables/payments.h"
#include "core/money/money_math.h"

namespace vantrel {

using namespace vantrel::db;

namespace {

// Documents and payments of one party as statement items, in the order they happened. A
// purchase return takes its total off the supplier's balance exactly as the live balance does,
// so the statement ends on that balance.
const QString kStatementSql = QStringLiteral(
    "SELECT date, created_at, id, number AS label, "
    "CASE WHEN kind IN ('credit_note', 'purchase_return') THEN 0 ELSE total END AS debit, "
    "CASE WHEN kind IN ('credit_note', 'purchase_return') THEN total ELSE 0 END AS credit "
    "FROM documents WHERE party_id = ? AND deleted_at IS NULL AND status = 'final' "
    "AND kind IN ('receipt', 'invoice', 'purchase', 'credit_note', 'purchase_return') "
    "UNION ALL "
    "SELECT date, created_at, id, method AS label, "
    "CASE WHEN direction = ? THEN 0 ELSE amount END AS debit, "
    "CASE WHEN direction = ? THEN amount ELSE 0 END AS credit "
    "FROM payments WHERE party_id = ? AND deleted_at IS NULL "
    "ORDER BY date, created_at, id");

}  // namespace

StatementService::StatementService(AppDatabase& db) : db_(db) {}

std::vector<StatementEntry> StatementService::statementIn(Session& s, const Party& party) {
    // The party's kind decides which payment direction lowers the balance; a payment in the other
    // direction raises it.
    const QString& settling = settlingDirection(party.kind);
    // Bound in placeholder order: the party for the documents, the direction for debit and for
    // credit, then the party again for the payments.
    const auto rows = s.query(kStatementSql, {party.id, settling, settling, party.id});
    std::vector<StatementEntry> out;
    out.reserve(rows.size() + 1);
    int64_t balance = party.openingBalance;
    // A negative opening balance is shown as a positive credit: -500 gives debit 0, credit 500,
    // balance -500. A zero one gets no row.
    if (balance != 0) {
        out.push_back(StatementEntry{party.createdAt.toLocalTime(), statementOpeningLabel,
                                     balance > 0 ? balance : 0, balance < 0 ? checkedNeg(balance) : 0, balance});
    }
    for (const ResultRow& r : rows) {
        StatementEntry e;
        e.date = QDateTime::fromSecsSinceEpoch(r.integer(QStringLiteral("date")), Qt::LocalTime);
        e.label = r.text(QStringLiteral("label"));
        e.debit = r.integer(QStringLiteral("debit"));
        e.credit = r.integer(QStringLiteral("credit"));
        // Relies on the query's order. An opening of 1000, an invoice of 5000 and a settling
        // payment of 2000 run 1000, 6000, 4000.
        balance = checkedSub(checkedAdd(balance, e.debit), e.credit);
        e.balance = balance;
        out.push_back(std::move(e));
    }
    return out;
}

QFuture<std::vector<StatementEntry>> StatementService::statement(Party party) {
    return db_.run([self = *this, party = std::move(party)](Session& s) mutable { return self.statementIn(s, party); });
}

std::vector<Document> StatementService::historyIn(Session& s, const QString& partyId) {
    // The id as last sort key decides which documents make the cut at 20 when dates and creation
    // times tie.
    return s.documents().select(
        QStringLiteral("\"party_id\" = ? AND \"deleted_at\" IS NULL AND \"kind\" IN ('receipt', 'invoice')"),
        {partyId}, QStringLiteral("\"date\" DESC, \"created_at\" DESC, \"id\" DESC"), 20);
}

QFuture<std::vector<Document>> StatementService::history(QString partyId) {
    return db_.run([self = *this, partyId = std::move(partyId)](Session& s) mutable {
        return self.historyIn(s, partyId);
    });
}

// A product whose lines carry different labels is shown under the first of them in sort order,
// while their quantities are summed. The last sort key settles equal quantities and labels, so the
// cut at five does not vary between runs.
std::vector<ProductCount> StatementService::favouritesIn(Session& s, const QString& partyId) {
    // Lines without a product are grouped by label, kept apart from product ids by the first key.
    const auto rows = s.query(QStringLiteral(
        "SELECT MIN(l.label) AS label, COALESCE(SUM(l.qty), 0) AS qty "
        "FROM document_lines l JOIN documents d ON d.id = l.document_id "
        "WHERE d.party_id = ? AND d.deleted_at IS NULL AND d.status = 'final' "
        "AND d.kind IN ('receipt', 'invoice') AND l.deleted_at IS NULL "
        "GROUP BY l.product_id IS NULL, COALESCE(l.product_id, l.label) "
        "ORDER BY qty DESC, label, MIN(COALESCE(l.product_id, '')) LIMIT 5"),
        {partyId});
    std::vector<ProductCount> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) out.push_back(ProductCount{r.text(QStringLiteral("label")), r.integer(QStringLiteral("qty"))});
    return out;
}

QFuture<std::vector<ProductCount>> StatementService::favourites(QString partyId) {
    return db_.run([self = *this, partyId = std::move(partyId)](Session& s) mutable {
        return self.favouritesIn(s, partyId);
    });
}

}  // namespace vantrel

// The header's extern declaration gives this constant external linkage; a namespace-scope const
// would otherwise be private to this source.
const QString vantrel::statementOpeningLabel = QStringLiteral("opening");
