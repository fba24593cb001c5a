#pragma once
// What the document view offers for one document, in the order its buttons stand. Each action is
// offered only where the service would accept it, so a button never leads to a refusal.

#include <vector>

#include "core/auth/permission.h"
#include "core/db/tables/documents.h"

namespace vantrel {

enum class DocAction {
    print,       // not cancelled
    share,       // not cancelled
    receive,     // a final purchase order
    convert,     // a final quote, proforma or delivery note with a party
    creditNote,  // a final invoice or receipt
    cancel,      // a final document, with someone signed in
    close,       // always
};

std::vector<DocAction> documentActions(const db::Document& document, bool signedIn);

// The right of the screen that lists documents of `kind`: purchases, supplier orders and their
// returns belong to the purchases' screen (managing products and stock), every other kind to the
// sales' screen (seeing sales). Reached another way (the search, a customer's last purchases, a
// tile), a document whose screen the user may not open offers no receiving, invoicing or credit
// note (readOnlyActions); printing and sharing stay, and cancelling keeps its own right, for which
// a manager may approve on the spot.
Permission documentRight(const QString& kind);
std::vector<DocAction> readOnlyActions(std::vector<DocAction> actions);

}  // namespace vantrel
