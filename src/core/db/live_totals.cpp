#include "core/db/live_totals.h"

#include "core/db/party_sums.h"
#include "core/db/session.h"

namespace vantrel::db {

QHash<QString, qint64> LiveTotals::readAll(Session& s) const {
    QHash<QString, qint64> out;
    if (kind_ == Kind::Balances) {
        // The party sums the store keeps give the same balances as s.balances(), one row a party.
        s.forEach(balancesFromSumsSql(), {}, [&out](const ResultRow& r) {
            out.insert(r.text(QStringLiteral("id")), r.integer(QStringLiteral("balance")));
            return true;
        });
        return out;
    }
    // The stock sums the store keeps per product hold the same totals as s.stockLevels(), read
    // without adding up a million movements; a product without live movements has no total.
    s.forEach(QStringLiteral("SELECT product_id, qty FROM stock_sums WHERE moves > 0"), {}, [&out](const ResultRow& r) {
        out.insert(r.text(QStringLiteral("product_id")), r.integer(QStringLiteral("qty")));
        return true;
    });
    return out;
}

std::optional<qint64> LiveTotals::reread(Session& s, const QString& key) {
    if (kind_ == Kind::Balances) {
        // The balances narrowed to one party: a deleted or vanished party has no row.
        const auto row = s.queryOne(balancesFromSumsSql() + QStringLiteral(" AND p.id = ?"), {key});
        if (!row) return std::nullopt;
        return row->integer(QStringLiteral("balance"));
    }
    // A product without live movements has no group in the full query, so none here either.
    const auto row = s.queryOne(QStringLiteral("SELECT moves AS n, qty FROM stock_sums WHERE product_id = ?"), {key});
    if (!row || row->integer(QStringLiteral("n")) == 0) return std::nullopt;
    return row->integer(QStringLiteral("qty"));
}

LiveTotals::Update LiveTotals::refresh(Session& s) {
    const QString topic = kind_ == Kind::Balances ? QStringLiteral("party") : QStringLiteral("stock");
    const bool retracked = s.ensureTouchTriggers();
    if (!touched_ || retracked || touched_->all) {
        // Follow first, then read: a write between the two cannot be missed on one connection.
        if (!touched_) touched_ = s.followTouches(topic);
        touched_->all = false;
        touched_->keys.clear();
        totals_ = readAll(s);
        // The UI thread's value shares this map until the worker first changes its own (one copy);
        // from then on only changes travel.
        return [whole = totals_](std::optional<Totals>& value) { value = whole; };
    }
    std::vector<std::pair<QString, std::optional<qint64>>> changes;
    const QSet<QString> keys = std::exchange(touched_->keys, {});
    changes.reserve(static_cast<size_t>(keys.size()));
    for (const QString& key : keys) {
        const std::optional<qint64> total = reread(s, key);
        if (total)
            totals_.insert(key, *total);
        else
            totals_.remove(key);
        changes.emplace_back(key, total);
    }
    return [changes = std::move(changes)](std::optional<Totals>& value) {
        if (!value) value.emplace();
        for (const auto& [key, total] : changes) {
            if (total)
                value->insert(key, *total);
            else
                value->remove(key);
        }
    };
}

}  // namespace vantrel::db
