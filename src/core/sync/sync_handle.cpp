// The main PC's side of one exchange with a client.
#include "core/db/app_database.h"
#include "core/sync/sync_internal.h"
#include "core/sync/sync_service.h"
#include "core/sync/sync_steps.h"

#include <QJsonValue>

#include <cmath>
#include <limits>

namespace vantrel::sync {
namespace {

// "since" as a whole number: truncated, 0 when absent or null.
int64_t sinceOf(const QJsonObject& request) {
    const QJsonValue v = request.value(QLatin1String("since"));
    if (v.isUndefined() || v.isNull()) return 0;
    if (!v.isDouble()) throw SyncProtocolError(QStringLiteral("\"since\" is not a number"));
    const double d = std::trunc(v.toDouble());
    // Beyond the range of a log position anyway: clamp instead of an undefined conversion.
    if (d >= 9.2e18) return std::numeric_limits<int64_t>::max();
    if (d <= -9.2e18) return std::numeric_limits<int64_t>::min();
    return static_cast<int64_t>(d);
}

}  // namespace

QFuture<SyncMessage> SyncService::handle(QJsonObject request) {
    return db_.run([l = lookup_, request = std::move(request)](db::Session& s) {
        const int64_t since = sinceOf(request);  // before anything is applied
        // Not a list (or absent): nothing to apply.
        const int skipped = detail::applyIn(s, *l, request.value(QLatin1String("rows")).toArray(), true);
        // A client that names itself and the letter it asks for is given its letter, after its
        // rows (numbers it already issued count) and before the read (the shop's letters travel
        // back in this answer). Exchanges are served one at a time: two clients asking together
        // never get one letter.
        const QJsonValue device = request.value(QLatin1String("device"));
        const QJsonValue asked = request.value(QLatin1String("letter"));
        std::optional<QString> letter;
        const auto& grant = syncSteps().grantLetter;
        if (grant && device.isString() && !device.toString().isEmpty() && asked.isString())
            letter = grant(s, device.toString(), asked.toString());
        // Applied first, read second: the client's own rows come back to it in this very answer.
        return s.transaction([&](db::Session& s) {
            SyncBatch batch = detail::changesSinceIn(s, *l, since, 1000);
            const std::optional<QString> company = s.setting(QStringLiteral("company_name"));
            SyncMessage answer;
            answer.add(QStringLiteral("rows"), std::move(batch.rows))
                .add(QStringLiteral("cursor"), batch.cursor)
                .add(QStringLiteral("more"), batch.more)
                .add(QStringLiteral("skipped"), skipped)
                .add(QStringLiteral("company"), company ? QJsonValue(*company) : QJsonValue(QJsonValue::Null));
            if (letter) answer.add(QStringLiteral("letter"), *letter);
            // Set by each restore of this PC: a client that sees it change offers its rows again.
            if (const std::optional<QString> restored = s.setting(QStringLiteral("sync_restored")))
                answer.add(QStringLiteral("restored"), *restored);
            return answer;
        });
    });
}

}  // namespace vantrel::sync
