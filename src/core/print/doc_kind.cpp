/*
 * Finds the label of a document kind by walking a fixed table and translating the first match.
 */
#include "core/print/doc_kind.h"

#include "core/db/tables/documents.h"
#include "l10n/print_texts.h"

namespace vantrel {

QString kindLabel(const L& l, const QString& kind) {
    struct Entry {
        const QString& kind;
        const Text& text;
    };
    namespace k = db::documentKinds;
    static const Entry entries[] = {
        {k::invoice, texts::kindInvoice},   {k::quote, texts::kindQuote},
        {k::purchase, texts::kindPurchase}, {k::creditNote, texts::kindCreditNote},
        {k::delivery, texts::kindDelivery}, {k::proforma, texts::kindProforma},
        {k::order, texts::kindOrder},       {k::purchaseReturn, texts::kindPurchaseReturn},
    };
    for (const Entry& e : entries)
        if (e.kind == kind) return l(e.text);
    // Receipts have no entry in the table and get their label here, so a new kind that is not
    // added above would be printed as a receipt.
    return l(texts::kindReceipt);
}

}  // namespace vantrel
