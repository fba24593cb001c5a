#pragma once
// What the document editor shows and asks for each of its eight kinds.

#include <QString>

#include "l10n/l10n.h"

namespace vantrel {

struct EditorKind {
    QString kind;
    bool sale = false;           // invoice, quote, proforma, delivery: discount and delivery fees
    bool supplier = false;       // purchase, order, purchase return: suppliers, priced at cost
    bool payable = false;        // a payment is taken (or refunded) with the save
    bool partyRequired = false;  // saving without a party is refused
    bool paymentTerms = false;   // invoice only
    bool landing = false;        // purchase only: costs spread over the lines
    bool remaining = false;      // the payment section's "Remaining" line (not on a credit note)

    // The row of `kind`; a kind outside the eight gets no sales fields but asks for a party and a payment.
    static EditorKind of(const QString& kind);

    QString partyLabel(const L& l) const;
    QString paidLabel(const L& l) const;
    // The refusal when no party is chosen and one is required.
    QString pickPartyText(const L& l) const;
};

}  // namespace vantrel
