#pragma once
// What the document view offers for one document, in the order its buttons stand. Each action is
// offered only where the service would accept it, so a button never leads to a refusal.

#include <vector>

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

}  // namespace vantrel
