#pragma once
// What the upgrade of a store file asks of the shop's own rules, without knowing them. The store
// (core/db) lies below the services, which hold those rules; so the services hand their steps in
// at start-up (registerShopSteps in core/services/shop_steps.h), before the first store is opened.
// Unlike replication's steps, none may be left out: an upgrade that needs a step no one handed in
// refuses to run (the file stays at its version), since the rows it must fill would be left as an
// earlier version wrote them under this version's number.

#include <functional>

namespace vantrel::db {

class Session;

struct UpgradeSteps {
    // In the upgrade's transaction, once the file has this version's tables and indexes: links the
    // credit notes that earlier versions left naming no sale or tied to a sale by a guess.
    std::function<void(Session& s)> linkOlderCreditNotes;
    // The same, once the file has this version's tables and indexes: looks again at the links a PC
    // of schema 16 made on its own after users' answers about such credit notes.
    std::function<void(Session& s)> lookAgainAtTiesAfterAnswers;
};

// Replaces the steps; called at start-up, before any store is opened.
void setUpgradeSteps(UpgradeSteps steps);
const UpgradeSteps& upgradeSteps();

}  // namespace vantrel::db
