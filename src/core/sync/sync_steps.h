#pragma once
// What replication asks of the shop's own rules at set points of an exchange, without knowing
// them. Replication lies below the services (they may use its sealed box; it never includes
// them), so the services hand their steps in at start-up (registerShopSteps in
// core/services/shop_steps.h), before the first store is opened. A step left empty is
// passed over: the exchange then behaves as that of an older peer.

#include <QString>
#include <QStringList>

#include <functional>

namespace vantrel::db {
class Session;
}

namespace vantrel::sync {

struct SyncSteps {
    // In the transaction that applied rows received from another PC, once they are written, with
    // the ids of the batch's documents (written, or already held when they lost to the stored
    // version). What it does commits with the rows, or not at all.
    std::function<void(db::Session& s, const QStringList& documentIds)> afterApply;
    // In the same transaction, before afterApply: the rows just written that a PC of an earlier
    // version may have sent without their links (`olderDocuments`: documents that gave no sale;
    // `olderLines`: lines that gave no sold line) and the documents that came tied to a sale
    // (`linkedDocuments`), for the shop's links of older credit notes to look at.
    std::function<void(db::Session& s, const QStringList& olderDocuments, const QStringList& olderLines,
                       const QStringList& linkedDocuments)>
        linkOlderCreditNotes;
    // On the main PC, after a client's rows are applied and before its answer is read: the letter
    // the client `deviceId` asking for `asked` numbers under from now on.
    std::function<QString(db::Session& s, const QString& deviceId, const QString& asked)> grantLetter;
    // On the client, in the unit of work that applies the main PC's answer: the letter it gave.
    std::function<void(db::Session& s, const QString& given)> takeLetter;
};

// Replaces the steps; called at start-up, before any store work runs.
void setSyncSteps(SyncSteps steps);
const SyncSteps& syncSteps();

}  // namespace vantrel::sync
