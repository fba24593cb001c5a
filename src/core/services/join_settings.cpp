/*
 * Takes a copy of chosen settings and later puts it back, keeping a key that was absent apart from
 * one with a value: the first is deleted on the way back, the second rewritten only if it has
 * changed.
 */
#include "core/services/join_settings.h"

#include "core/db/session.h"

namespace vantrel {

const QStringList& joinSettingKeys() {
    static const QStringList keys = {QStringLiteral("sync_host"), QStringLiteral("sync_code"),
                                     QStringLiteral("sync_shop"), QStringLiteral("number_suffix"),
                                     QStringLiteral("sync_role")};
    return keys;
}

HeldSettings heldSettingsIn(db::Session& s, const QStringList& keys) {
    HeldSettings out;
    for (const QString& key : keys) out.emplace_back(key, s.setting(key));
    return out;
}

void putBackSettingsIn(db::Session& s, const HeldSettings& held) {
    bool removed = false;
    for (const auto& [key, value] : held) {
        if (value) {
            if (s.setting(key) != value) s.setSetting(key, *value);
        } else if (s.execute(QStringLiteral("DELETE FROM \"settings\" WHERE \"key\" = ?"), {key}) > 0) {
            removed = true;
        }
    }
    // The rows went by plain SQL, so the change is announced here, once for all keys removed.
    if (removed) s.announce({QStringLiteral("settings")});
}

}  // namespace vantrel
