/*
 * Decides whether the store holds a business of its own and stops a write that would mix it into a
 * shop. ownBusinessIn first looks for the settings that mark a shop's data, and counts what is
 * held only when there are none. ownBusiness queues that check as a job of its own, while
 * refuseOwnBusinessIn runs it in the caller's session and throws what it found.
 */
#include "core/services/own_business.h"

#include "core/db/app_database.h"
#include "core/db/letter_wait.h"
#include "core/db/session.h"

namespace vantrel {

std::optional<OwnBusiness> ownBusinessIn(db::Session& s) {
    // Part of a shop: its data came from the shop, and what it adds is the shop's.
    const bool ofAShop =
        s.queryOne(QStringLiteral("SELECT 1 AS shop FROM \"settings\" WHERE (\"key\" = 'number_suffix' AND \"value\" <> '') "
                                  "OR \"key\" IN (?, 'sync_pulled') LIMIT 1"),
                   {QString::fromLatin1(db::kShopCopyKey)})
            .has_value();
    // An empty number_suffix does not make the store part of a shop; the other two keys do so by
    // being there, whatever their value.
    if (ofAShop) return std::nullopt;
    // The counts take live rows, but `rows` sees deleted ones too: a store whose one product was
    // deleted reports 0 products and is still a business to keep. Without a FROM the SELECT gives
    // exactly one row, so `held` has a value.
    const std::optional<db::ResultRow> held = s.queryOne(QStringLiteral(
        "SELECT (SELECT COUNT(*) FROM \"users\" WHERE \"deleted_at\" IS NULL) AS users, "
        "(SELECT COUNT(*) FROM \"products\" WHERE \"deleted_at\" IS NULL) AS products, "
        "(SELECT COUNT(*) FROM \"documents\" WHERE \"deleted_at\" IS NULL) AS documents, "
        "EXISTS (SELECT 1 FROM \"parties\") OR EXISTS (SELECT 1 FROM \"jobs\") OR "
        "EXISTS (SELECT 1 FROM \"users\") OR EXISTS (SELECT 1 FROM \"products\") OR "
        "EXISTS (SELECT 1 FROM \"documents\") AS rows"));
    OwnBusiness own;
    own.company = s.setting(QStringLiteral("company_name")).value_or(QString());
    own.users = held->integer(QStringLiteral("users"));
    own.products = held->integer(QStringLiteral("products"));
    own.documents = held->integer(QStringLiteral("documents"));
    if (held->integer(QStringLiteral("rows")) == 0 && own.company.isEmpty()) return std::nullopt;
    return own;
}

QFuture<std::optional<OwnBusiness>> ownBusiness(db::AppDatabase& db) {
    return db.run([](db::Session& s) { return ownBusinessIn(s); });
}

OwnBusinessException::OwnBusinessException(OwnBusiness held)
    : std::runtime_error("this PC holds a business of its own: connecting it to a shop would send its data into the shop"),
      held_(std::move(held)) {}

void refuseOwnBusinessIn(db::Session& s) {
    if (std::optional<OwnBusiness> own = ownBusinessIn(s)) throw OwnBusinessException(std::move(*own));
}

}  // namespace vantrel
