/*
 * Fills two tables of callbacks, one for replication and one for the store upgrade, and hands each
 * over complete, so that the layers below reach service code through them. The callbacks capture
 * nothing and work on the session passed in, so their reads and writes go through the caller's own
 * session.
 */
#include "core/services/shop_steps.h"

#include "core/db/upgrade_steps.h"
#include "core/services/device_letter.h"
#include "core/services/number_clash.h"
#include "core/services/undecided_credit_notes.h"
#include "core/sync/sync_steps.h"

namespace vantrel {

void registerShopSteps() {
    sync::SyncSteps steps;
    steps.afterApply = [](db::Session& s, const QStringList& documentIds) { noteNumberClashesIn(s, documentIds); };
    steps.linkOlderCreditNotes = [](db::Session& s, const QStringList& olderDocuments, const QStringList& olderLines,
                                    const QStringList& linkedDocuments) {
        linkOlderCreditNotesIn(s, olderDocuments, olderLines, linkedDocuments);
    };
    steps.grantLetter = [](db::Session& s, const QString& deviceId, const QString& asked) {
        return DeviceLetterService::grantIn(s, deviceId, asked);
    };
    steps.takeLetter = [](db::Session& s, const QString& given) { DeviceLetterService::takeGrantIn(s, given); };
    sync::setSyncSteps(std::move(steps));

    db::UpgradeSteps upgrade;
    // This overload takes no id lists: replication names the documents and lines concerned, the
    // upgrade names none.
    upgrade.linkOlderCreditNotes = [](db::Session& s) { linkOlderCreditNotesIn(s); };
    upgrade.lookAgainAtTiesAfterAnswers = [](db::Session& s) { lookAgainAtTiesAfterAnswersIn(s); };
    db::setUpgradeSteps(std::move(upgrade));
}

}  // namespace vantrel
