#include "core/db/invoice_dues.h"

#include "core/db/derived_triggers.h"
#include "core/db/sale_returns_sql.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"

#include <vector>

namespace vantrel::db {

namespace {

// The final credit notes `c` made against the invoice `i`.
const QString kCreditNotesOfI =
    countsAgainstSaleSql(QStringLiteral("c"), QStringLiteral("i.id")) + QStringLiteral(" AND c.party_id IS i.party_id");

// The row of the invoices picked by `where` (over `i`), when they are due something: its total
// less the payments it received and less what its credit notes took off the debt (their totals
// less what they paid out).
// The total and the payments count within the stored bound and their sum within the figures'
// bound (sum_sql.h), so that no write of an invoice or a payment can fail on it.
QString duesOf(const QString& where) {
    return QStringLiteral(
               "INSERT INTO invoice_dues (document_id, due_date, left_to_pay) SELECT id, due_date, left_to_pay FROM "
               "(SELECT i.id AS id, i.due_date AS due_date, ") +
           boundedSql(QStringLiteral("i.total")) + QStringLiteral(" - COALESCE((SELECT ") +
           sumSql(boundedSql(QStringLiteral("p.amount"))) +
           QStringLiteral(" FROM payments p WHERE p.document_id = i.id AND p.deleted_at IS NULL AND p.direction = 'in'), 0) "
                          " - COALESCE((SELECT ") +
           sumSql(boundedSql(QStringLiteral("c.total"))) + QStringLiteral(" FROM documents c WHERE ") + kCreditNotesOfI +
           QStringLiteral("), 0) + COALESCE((SELECT ") + sumSql(boundedSql(QStringLiteral("r.amount"))) +
           QStringLiteral(" FROM documents c JOIN payments r ON r.document_id = c.id WHERE ") + kCreditNotesOfI +
           QStringLiteral(" AND r.deleted_at IS NULL AND r.direction = 'out'), 0) "
                          "AS left_to_pay FROM documents i WHERE ") +
           where +
           QStringLiteral(" AND i.kind = 'invoice' AND i.status = 'final' AND i.deleted_at IS NULL "
                          "AND i.due_date IS NOT NULL) WHERE left_to_pay >= 1; ");
}

// One document's row made again from the store as it now is (the triggers run after the write).
QString again(const QString& id) {
    return QStringLiteral("DELETE FROM invoice_dues WHERE document_id = ") + id + QStringLiteral("; ") +
           duesOf(QStringLiteral("i.id = ") + id);
}

// The sale `saleId` made again: a credit note made against an invoice takes off what it did not
// pay out. One row by its key, as every other trigger here writes.
QString againSale(const QString& saleId) { return again(saleId); }

// Whether the payment's document `paymentDocument` is a credit note.
QString isCreditNote(const QString& paymentDocument) {
    return QStringLiteral("EXISTS (SELECT 1 FROM documents WHERE id = ") + paymentDocument +
           QStringLiteral(" AND kind = 'credit_note')");
}

// The sale of the credit note that a payment belongs to.
QString creditNoteOf(const QString& paymentDocument) {
    return QStringLiteral("(SELECT sale_id FROM documents WHERE id = ") + paymentDocument +
           QStringLiteral(" AND kind = 'credit_note')");
}

using Trigger = DerivedTrigger;

const std::vector<Trigger>& dueTriggerList() {
    static const std::vector<Trigger> list = [] {
        std::vector<Trigger> out;
        const auto add = [&out](const char* name, const QString& head, const QString& body) {
            out.push_back(derivedTrigger(name, head, body));
        };
        add("id_doc_insert", QStringLiteral("AFTER INSERT ON documents WHEN NEW.kind = 'invoice'"),
            again(QStringLiteral("NEW.id")));
        add("id_doc_delete", QStringLiteral("AFTER DELETE ON documents"),
            QStringLiteral("DELETE FROM invoice_dues WHERE document_id = OLD.id; "));
        add("id_doc_update",
            QStringLiteral("AFTER UPDATE ON documents WHEN (OLD.kind = 'invoice' OR NEW.kind = 'invoice') AND "
                           "(OLD.id IS NOT NEW.id OR OLD.kind IS NOT NEW.kind OR OLD.status IS NOT NEW.status OR "
                           "OLD.deleted_at IS NOT NEW.deleted_at OR OLD.due_date IS NOT NEW.due_date OR "
                           "OLD.total IS NOT NEW.total)"),
            QStringLiteral("DELETE FROM invoice_dues WHERE document_id = OLD.id; ") + again(QStringLiteral("NEW.id")));
        add("id_pay_insert", QStringLiteral("AFTER INSERT ON payments WHEN NEW.document_id IS NOT NULL"),
            again(QStringLiteral("NEW.document_id")));
        add("id_pay_delete", QStringLiteral("AFTER DELETE ON payments WHEN OLD.document_id IS NOT NULL"),
            again(QStringLiteral("OLD.document_id")));
        add("id_pay_update",
            QStringLiteral("AFTER UPDATE ON payments WHEN (OLD.document_id IS NOT NULL OR NEW.document_id IS NOT NULL) "
                           "AND (OLD.document_id IS NOT NEW.document_id OR OLD.amount IS NOT NEW.amount OR "
                           "OLD.direction IS NOT NEW.direction OR OLD.deleted_at IS NOT NEW.deleted_at)"),
            again(QStringLiteral("OLD.document_id")) + again(QStringLiteral("NEW.document_id")));
        // What a credit note did not pay out comes off its invoice.
        add("id_cn_insert", QStringLiteral("AFTER INSERT ON documents WHEN NEW.kind = 'credit_note' AND NEW.sale_id IS NOT NULL"),
            againSale(QStringLiteral("NEW.sale_id")));
        add("id_cn_delete", QStringLiteral("AFTER DELETE ON documents WHEN OLD.kind = 'credit_note' AND OLD.sale_id IS NOT NULL"),
            againSale(QStringLiteral("OLD.sale_id")));
        add("id_cn_update",
            QStringLiteral("AFTER UPDATE ON documents WHEN (OLD.kind = 'credit_note' OR NEW.kind = 'credit_note') AND "
                           "(OLD.kind IS NOT NEW.kind OR OLD.sale_id IS NOT NEW.sale_id OR OLD.status IS NOT NEW.status OR "
                           "OLD.deleted_at IS NOT NEW.deleted_at OR OLD.total IS NOT NEW.total OR "
                           "OLD.party_id IS NOT NEW.party_id)"),
            againSale(QStringLiteral("OLD.sale_id")) + againSale(QStringLiteral("NEW.sale_id")));
        // Only a credit note's payments: a sale's payment (every checkout) passes by with one look-up.
        add("id_cnpay_insert", QStringLiteral("AFTER INSERT ON payments WHEN ") + isCreditNote(QStringLiteral("NEW.document_id")),
            againSale(creditNoteOf(QStringLiteral("NEW.document_id"))));
        add("id_cnpay_delete", QStringLiteral("AFTER DELETE ON payments WHEN ") + isCreditNote(QStringLiteral("OLD.document_id")),
            againSale(creditNoteOf(QStringLiteral("OLD.document_id"))));
        add("id_cnpay_update",
            QStringLiteral("AFTER UPDATE ON payments WHEN (") + isCreditNote(QStringLiteral("OLD.document_id")) +
                QStringLiteral(" OR ") + isCreditNote(QStringLiteral("NEW.document_id")) +
                QStringLiteral(") AND (OLD.document_id IS NOT NEW.document_id OR OLD.amount IS NOT NEW.amount OR "
                               "OLD.direction IS NOT NEW.direction OR OLD.deleted_at IS NOT NEW.deleted_at)"),
            againSale(creditNoteOf(QStringLiteral("OLD.document_id"))) +
                againSale(creditNoteOf(QStringLiteral("NEW.document_id"))));
        return out;
    }();
    return list;
}

}  // namespace

void createInvoiceDues(Session& s) {
    s.execute(QStringLiteral("CREATE TABLE invoice_dues (document_id TEXT PRIMARY KEY, due_date INTEGER NOT NULL, "
                             "left_to_pay INTEGER NOT NULL) WITHOUT ROWID"));
    s.execute(duesOf(QStringLiteral("1")));
    createTriggers(s, dueTriggerList());
}

void dropInvoiceDues(Session& s) {
    dropTriggers(s, dueTriggerList());
    for (const QString& t : invoiceDuesTables()) s.execute(QStringLiteral("DROP TABLE IF EXISTS ") + t);
}

const QStringList& invoiceDuesTables() {
    static const QStringList names = {QStringLiteral("invoice_dues")};
    return names;
}

QStringList invoiceDuesTriggers() {
    return triggerNames(dueTriggerList());
}

}  // namespace vantrel::db
