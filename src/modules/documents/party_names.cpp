/*
 * Merges customers and suppliers into one id-to-name map, held by a single child object of the
 * scope. A change in either list rebuilds the map and then emits changed.
 */
#include "modules/documents/party_names.h"

#include "app/scope/app_scope.h"

namespace vantrel {

SharedPartyNames::SharedPartyNames(AppScope* scope) : QObject(scope), scope_(scope) {
    setObjectName(QStringLiteral("sharedPartyNames"));
    for (const QString& kind : {db::partyKinds::customer, db::partyKinds::supplier})
        connect(&scope_->parties(kind), &ObservableBase::changed, this, &SharedPartyNames::rebuild);
    rebuild();
}

SharedPartyNames& SharedPartyNames::of(AppScope* scope) {
    // Found by object name, which must stay the one set in the constructor, or each call would
    // make another map.
    auto* names = scope->findChild<SharedPartyNames*>(QStringLiteral("sharedPartyNames"), Qt::FindDirectChildrenOnly);
    return names ? *names : *new SharedPartyNames(scope);
}

void SharedPartyNames::rebuild() {
    const auto& customers = scope_->parties(db::partyKinds::customer).value();
    const auto& suppliers = scope_->parties(db::partyKinds::supplier).value();
    PartyNames names;
    names.reserve(static_cast<qsizetype>(customers.size() + suppliers.size()));
    // Suppliers go in last, so a supplier's name replaces a customer's under the same id.
    for (const auto* list : {&customers, &suppliers})
        for (const db::Party& p : *list) names.insert(p.id, p.name);
    // Stored before the signal, so listeners already read the new names.
    names_ = std::move(names);
    emit changed();
}

}  // namespace vantrel
