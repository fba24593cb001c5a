#include "core/db/live_totals.h"

#include "core/db/session.h"

namespace vantrel::db {

QHash<QString, qint64> LiveTotals::readAll(Session& s) const {
    return kind_ == Kind::Balances ? s.balances() : s.stockLevels();
}

void LiveTotals::reread(Session& s, const QString& key) {
    if (kind_ == Kind::Balances) {
        // The full query narrowed to one party: a deleted or vanished party has no row.
        const auto row = s.queryOne(balancesSql() + QStringLiteral(" AND p.id = ?"), {key});
        if (row)
            totals_.insert(key, row->integer(QStringLiteral("balance")));
        else
            totals_.remove(key);
        return;
    }
    // A product without live movements has no group in the full query, so none here either.
    const auto row = s.queryOne(
        QStringLiteral("SELECT count(*) AS n, SUM(qty) AS qty FROM stock_movements "
                       "WHERE deleted_at IS NULL AND product_id = ?"),
        {key});
    if (row && row->integer(QStringLiteral("n")) > 0)
        totals_.insert(key, row->integer(QStringLiteral("qty")));
    else
        totals_.remove(key);
}

QHash<QString, qint64> LiveTotals::refresh(Session& s) {
    const QString topic = kind_ == Kind::Balances ? QStringLiteral("party") : QStringLiteral("stock");
    const bool retracked = s.ensureTouchTriggers();
    if (!touched_) {
        // Follow first, then read: a write between the two cannot be missed on one connection.
        touched_ = s.followTouches(topic);
        totals_ = readAll(s);
        return totals_;
    }
    if (retracked || touched_->all) {
        touched_->all = false;
        touched_->keys.clear();
        totals_ = readAll(s);
        return totals_;
    }
    const QSet<QString> keys = std::exchange(touched_->keys, {});
    for (const QString& key : keys) reread(s, key);
    return totals_;
}

}  // namespace vantrel::db
