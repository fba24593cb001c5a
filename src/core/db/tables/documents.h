#pragma once
// documents: the store's commercial documents (receipts, invoices, quotes, purchases …)
// with their number, party, date, status and money totals.
// sale_id: on a credit note made against a sale, that sale's id (numbers issued on two PCs can
// meet; ids cannot); none on every other document.

#include "core/db/table_macros.h"

#include <optional>

namespace vantrel::db {

#define VANTREL_DOCUMENTS_COLUMNS(X)                                                          \
    VANTREL_SYNC_COLUMNS(X)                                                                   \
    X(kind, "kind", Text, NotNull)                                                            \
    X(number, "number", Text, NotNull)                                                        \
    X(partyId, "party_id", Text, Nullable, .references = "parties")                           \
    X(date, "date", DateTime, NotNull, .onInsert = ::vantrel::db::OnInsert::NowUtc)           \
    X(status, "status", Text, NotNull, .schemaDefault = "'final'")                            \
    X(subtotal, "subtotal", Integer, NotNull, .schemaDefault = "0")                           \
    X(tax, "tax", Integer, NotNull, .schemaDefault = "0")                                     \
    X(stamp, "stamp", Integer, NotNull, .schemaDefault = "0")                                 \
    X(discount, "discount", Integer, NotNull, .schemaDefault = "0")                           \
    X(total, "total", Integer, NotNull, .schemaDefault = "0")                                 \
    X(userId, "user_id", Text, Nullable)                                                      \
    X(note, "note", Text, Nullable)                                                           \
    X(dueDate, "due_date", DateTime, Nullable)                                                \
    X(saleId, "sale_id", Text, Nullable)

VANTREL_TABLE(Document, DocumentsCompanion, DocumentsTable, "documents", VANTREL_DOCUMENTS_COLUMNS,
              static DocumentsCompanion insert(QString kind, QString number, DocumentsCompanion rest = {}) {
                  rest.kind = std::move(kind);
                  rest.number = std::move(number);
                  return rest;
              })

namespace documentKinds {
extern const QString receipt;  // "receipt"
extern const QString invoice;  // "invoice"
extern const QString quote;  // "quote"
extern const QString proforma;  // "proforma"
extern const QString delivery;  // "delivery"
extern const QString creditNote;  // "credit_note"
extern const QString purchase;  // "purchase"
extern const QString order;  // "order"
extern const QString purchaseReturn;  // "purchase_return"
}  // namespace documentKinds

namespace documentStatuses {
extern const QString final;  // "final": the only status that counts anywhere
extern const QString cancelled;  // "cancelled"
extern const QString converted;  // "converted"
}  // namespace documentStatuses

// The number series of a document kind ("invoice" → "FA"); none for a kind not listed.
inline std::optional<QString> numberPrefix(const QString& kind) {
    struct Entry {
        const QString& kind;
        const char* prefix;
    };
    static const Entry entries[] = {
        {documentKinds::receipt, "TK"},  {documentKinds::invoice, "FA"},    {documentKinds::quote, "DV"},
        {documentKinds::proforma, "FP"}, {documentKinds::delivery, "BL"},   {documentKinds::creditNote, "AV"},
        {documentKinds::purchase, "BA"}, {documentKinds::order, "BC"},      {documentKinds::purchaseReturn, "RF"},
    };
    for (const Entry& e : entries)
        if (e.kind == kind) return QString::fromLatin1(e.prefix);
    return std::nullopt;
}

}  // namespace vantrel::db
