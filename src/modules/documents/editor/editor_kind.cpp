/*
 * Turns a kind's key into a set of flags by comparing it with the known kinds, then picks the
 * party and payment wording from the result.
 */
#include "modules/documents/editor/editor_kind.h"

#include "core/db/tables/documents.h"
#include "l10n/document_editor_texts.h"

namespace vantrel {

EditorKind EditorKind::of(const QString& kind) {
    namespace k = db::documentKinds;
    EditorKind e;
    e.kind = kind;
    e.supplier = kind == k::purchase || kind == k::order || kind == k::purchaseReturn;
    e.sale = kind == k::invoice || kind == k::quote || kind == k::proforma || kind == k::delivery;
    // Set by exclusion, so a kind added to the table takes a payment until it is named here.
    e.payable = kind != k::quote && kind != k::proforma && kind != k::delivery && kind != k::order;
    e.partyRequired = kind != k::quote && kind != k::proforma;
    e.paymentTerms = kind == k::invoice;
    e.landing = kind == k::purchase;
    // Reads payable, so it has to come after it: an order has payable false and therefore no
    // remaining line.
    e.remaining = e.payable && kind != k::creditNote;
    return e;
}

QString EditorKind::partyLabel(const L& l) const {
    return l(supplier ? texts::editorSupplier : texts::editorCustomer);
}

QString EditorKind::paidLabel(const L& l) const {
    return l(kind == db::documentKinds::creditNote ? texts::editorAmountRefunded : texts::editorPaidNow);
}

QString EditorKind::pickPartyText(const L& l) const {
    return l(supplier ? texts::editorPickSupplier : texts::editorPickCustomer);
}

}  // namespace vantrel
