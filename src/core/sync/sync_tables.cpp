/*
 * Names the tables replication adds and decides by key whether a setting travels, with the lookup
 * set built from the one list of fixed keys plus two prefixes.
 */
#include "core/sync/sync_tables.h"

#include <QSet>

namespace vantrel::sync {

QStringList replicationTableNames() { return {syncLogTable, syncStateTable, syncGenerationTable}; }

const QStringList& sharedSettingKeys() {
    static const QStringList keys = {
        QStringLiteral("company_name"),    QStringLiteral("company_logo"),    QStringLiteral("currency"),
        QStringLiteral("invoice_color"),   QStringLiteral("invoice_notes"),   QStringLiteral("receipt_footer"),
        QStringLiteral("logo_on_receipt"), QStringLiteral("stamp_rate_bp"),   QStringLiteral("cashier_max_discount"),
        QStringLiteral("cash_rounding"),   QStringLiteral("role_perms"),      QStringLiteral("menu_options"),
        QStringLiteral("happy_hour"),      QStringLiteral("delivery_fee"),    QStringLiteral("profile"),
        QStringLiteral("recovery_hash"),   QStringLiteral("scale_mode"),      QStringLiteral("auto_lock_minutes"),
    };
    return keys;
}

// Matching is case-sensitive: company_phone passes by its prefix alone and currency by the list,
// while number_letter without the closing underscore matches neither and stays local.
bool isSharedSetting(const QString& key) {
    static const QSet<QString> keys(sharedSettingKeys().begin(), sharedSettingKeys().end());
    // "number_letter_B": the device that holds the letter B among the shop's letters.
    return key.startsWith(QLatin1String("company_")) || key.startsWith(QLatin1String("number_letter_")) ||
           keys.contains(key);
}

}  // namespace vantrel::sync

// A const at namespace scope would by itself be private to this file; the extern declarations in
// the header give these names external linkage.
const QString vantrel::sync::syncLogTable = QStringLiteral("sync_log");
const QString vantrel::sync::syncStateTable = QStringLiteral("sync_state");
const QString vantrel::sync::syncGenerationTable = QStringLiteral("sync_generation");
