/*
 * Decides which buttons a document gets from its status, kind and party and from whether someone
 * is signed in. Actions are pushed in button order, so a new one belongs at its place in the
 * sequence. The read-only filter removes entries and keeps the order of the rest.
 */
#include "modules/documents/document_actions.h"

namespace vantrel {

// A final quote with a party, signed in, gives print, share, convert, cancel, close; a cancelled
// quote gives close alone.
std::vector<DocAction> documentActions(const db::Document& d, bool signedIn) {
    namespace k = db::documentKinds;
    const bool final = d.status == db::documentStatuses::final;
    const bool hasParty = d.partyId && !d.partyId->isEmpty();
    std::vector<DocAction> out;
    if (d.status != db::documentStatuses::cancelled) {
        out.push_back(DocAction::print);
        out.push_back(DocAction::share);
    }
    if (final && d.kind == k::order) out.push_back(DocAction::receive);
    if (final && hasParty && (d.kind == k::quote || d.kind == k::proforma || d.kind == k::delivery))
        out.push_back(DocAction::convert);
    if (final && (d.kind == k::invoice || d.kind == k::receipt)) out.push_back(DocAction::creditNote);
    if (final && signedIn) out.push_back(DocAction::cancel);
    out.push_back(DocAction::close);
    return out;
}

Permission documentRight(const QString& kind) {
    namespace k = db::documentKinds;
    if (kind == k::purchase || kind == k::order || kind == k::purchaseReturn) return Permission::manageProducts;
    return Permission::viewSales;
}

std::vector<DocAction> readOnlyActions(std::vector<DocAction> actions) {
    std::erase_if(actions, [](DocAction a) {
        return a == DocAction::receive || a == DocAction::convert || a == DocAction::creditNote;
    });
    return actions;
}

}  // namespace vantrel
