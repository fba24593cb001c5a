/*
 * Fills one table of replication callbacks and installs it in a single call; the callbacks capture
 * nothing and forward the caller's session, so their work goes through the session replication is
 * already using.
 */
#include "core/services/shop_sync_steps.h"

#include "core/services/device_letter.h"
#include "core/services/number_clash.h"
#include "core/sync/sync_steps.h"

namespace vantrel {

void registerShopSyncSteps() {
    sync::SyncSteps steps;
    steps.afterApply = [](db::Session& s, const QStringList& documentIds) { noteNumberClashesIn(s, documentIds); };
    steps.grantLetter = [](db::Session& s, const QString& deviceId, const QString& asked) {
        return DeviceLetterService::grantIn(s, deviceId, asked);
    };
    steps.takeLetter = [](db::Session& s, const QString& given) { DeviceLetterService::takeGrantIn(s, given); };
    sync::setSyncSteps(std::move(steps));
}

}  // namespace vantrel
