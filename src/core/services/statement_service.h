#pragma once
// What the customer and supplier screens ask about one party: its account statement with a
// running balance, its latest sales documents and the items it buys most. Reads only.
//
// Each public operation is one closure on the store's worker and returns a future; the
// `…In(Session&, …)` forms are the same steps for a caller already on the worker.

#include "core/db/tables/documents.h"
#include "core/db/tables/parties.h"
#include "core/services/whatsapp_number.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

// One line of a statement.
struct StatementEntry {
    QDateTime date;  // local time of the document, payment or opening
    QString label;   // the document's number, the payment's method key, or "opening"
    int64_t debit = 0;    // hundredths added to the balance
    int64_t credit = 0;   // hundredths taken off it
    int64_t balance = 0;  // the running balance after this entry

    bool operator==(const StatementEntry&) const = default;
};

// One of a party's most bought items.
struct ProductCount {
    QString label;
    int64_t qty = 0;  // thousandths bought

    bool operator==(const ProductCount&) const = default;
};

// The label of a statement's opening entry.
extern const QString statementOpeningLabel;  // "opening"

class StatementService {
public:
    explicit StatementService(db::AppDatabase& db);

    // Oldest first, the opening balance (when not 0) first: final documents (receipts, invoices
    // and purchases as debits; credit notes and purchase returns as credits) and payments (in
    // the party's settling direction as credits, refunds as debits). Entries of one date keep
    // the order they were recorded in (created_at, then id). The last balance is the party's
    // live balance.
    QFuture<std::vector<StatementEntry>> statement(db::Party party);
    std::vector<StatementEntry> statementIn(db::Session& s, const db::Party& party);

    // The party's row as stored now, deleted or not; none for an unknown id. A statement prints
    // from it, so an edit made after the screen read its list still shows.
    QFuture<std::optional<db::Party>> party(QString partyId);

    // The party's 20 newest receipts and invoices, cancelled ones included.
    QFuture<std::vector<db::Document>> history(QString partyId);
    std::vector<db::Document> historyIn(db::Session& s, const QString& partyId);

    // The 5 items the party bought most on final receipts and invoices, by product (by label for
    // lines without one), most bought first.
    QFuture<std::vector<ProductCount>> favourites(QString partyId);
    std::vector<ProductCount> favouritesIn(db::Session& s, const QString& partyId);

private:
    db::AppDatabase& db_;
};

}  // namespace vantrel
