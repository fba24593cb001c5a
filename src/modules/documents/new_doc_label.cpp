/*
 * Picks the localized caption for starting a document by comparing its kind with the known
 * constants one after another.
 */
#include "modules/documents/new_doc_label.h"

#include "core/db/tables/documents.h"
#include "l10n/document_list_texts.h"

namespace vantrel {

QString newDocLabel(const L& l, const QString& kind) {
    namespace k = db::documentKinds;
    if (kind == k::quote) return l(texts::newDocQuote);
    if (kind == k::purchase) return l(texts::newDocPurchase);
    if (kind == k::creditNote) return l(texts::newDocCreditNote);
    if (kind == k::delivery) return l(texts::newDocDelivery);
    if (kind == k::proforma) return l(texts::newDocProforma);
    if (kind == k::order) return l(texts::newDocOrder);
    if (kind == k::purchaseReturn) return l(texts::newDocPurchaseReturn);
    // Invoices have no test of their own: they land here together with any kind not matched above.
    return l(texts::newDocInvoice);
}

}  // namespace vantrel
