#pragma once
// A new store as its owner finds it after the first run, for the tests of a session's end: Amélie
// Benali its owner (PIN 1234), the preset's goods of its kind, the tour seen, locked after a minute
// left alone, and the customer Tom Reed known.
#include <gtest/gtest.h>

#include "app/scope/app_scope.h"
#include "core/db/session.h"
#include "core/services/presets.h"
#include "core/services/shop_service.h"
#include "support/test_support.h"

namespace vantrel::test {

// Sets up the store `scope` reads as a store of `profile`; returns its owner once the scope holds
// all of it.
inline db::User setUpAStoreLockedAfterAMinute(AppScope& scope, const QString& profile) {
    const db::User owner = await(scope.shopService().setup(QStringLiteral("Épicerie El Baraka"), QStringLiteral("en"),
                                                           QStringLiteral("Amélie Benali"), QStringLiteral("1234"), profile));
    await(applyPreset(scope.db(), profile, QStringLiteral("en"), scope.deviceId()));
    for (const auto& [key, value] : {std::pair{"tour_done", QStringLiteral("1")},
                                     std::pair{"last_version_seen", AppScope::appVersion()},
                                     std::pair{"auto_lock_minutes", QStringLiteral("1")}})
        await(scope.db().setSetting(QString::fromLatin1(key), value));
    await(scope.shopService().saveParty(
        db::PartiesCompanion::insert(db::partyKinds::customer, QStringLiteral("Tom Reed"))));
    EXPECT_TRUE(waitUntil([&] {
        return scope.setting(QStringLiteral("auto_lock_minutes")) == QLatin1String("1") &&
               !scope.products().value().empty() && !scope.parties(db::partyKinds::customer).value().empty();
    }));
    return owner;
}

}  // namespace vantrel::test
