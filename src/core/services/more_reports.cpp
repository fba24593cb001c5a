// MoreReports: VAT per rate, discounts, best customers, sales per category, hour and user.
#include "core/services/more_reports.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"
#include "core/money/money_math.h"
#include "core/services/local_periods.h"
#include "core/services/report_figures.h"
#include "core/services/report_recompute.h"
#include "core/services/report_service.h"

#include <map>
#include <stdexcept>

namespace vantrel {

using namespace vantrel::db;

namespace {

std::vector<Ranked> readRanked(const std::vector<ResultRow>& rows) {
    std::vector<Ranked> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows)
        out.push_back({r.text(QStringLiteral("k")), r.integer(QStringLiteral("total")), r.integer(QStringLiteral("n"))});
    return out;
}

// A document's share of a rate, a × (L − discount) ÷ L with L the sum of all its line totals, is
// the same pro-rating the document's own VAT got when it was saved (its total also holds stamp
// duty and shipping, which carry no VAT, so it cannot serve). The share is a fraction; the shares
// are added in fixed point with nine decimals of a hundredth so that a year of documents adds
// up without floating point and rounds once, at the end.
using Wide = __int128;
constexpr Wide kShareScale = 1000000000;

Wide roundDivWide(Wide num, Wide den) {
    if (den < 0) num = -num, den = -den;
    const Wide q = num / den;
    const Wide r = num % den;
    if (2 * (r < 0 ? -r : r) >= den) return num < 0 ? q - 1 : q + 1;
    return q;
}

// lines × (all − discount) ÷ all in fixed point. Refused when one share alone leaves the range of
// an amount, which also keeps any number of shares from overflowing their sum.
Wide proRated(int64_t lines, int64_t all, int64_t discount) {
    constexpr Wide kLimit = Wide(INT64_MAX) * kShareScale;
    Wide num = 0;
    Wide scaled = 0;
    if (__builtin_mul_overflow(Wide(lines), Wide(all) - discount, &num)) throw std::overflow_error("VAT base out of range");
    if (__builtin_mul_overflow(num / all, kShareScale, &scaled)) throw std::overflow_error("VAT base out of range");
    scaled += roundDivWide(num % all * kShareScale, all);
    if (scaled > kLimit || scaled < -kLimit) throw std::overflow_error("VAT base out of range");
    return scaled;
}

int64_t toMoney(Wide scaled) {
    const Wide v = roundDivWide(scaled, kShareScale);
    if (v > INT64_MAX || v < INT64_MIN) throw std::overflow_error("VAT base out of range");
    return static_cast<int64_t>(v);
}

}  // namespace

MoreReports::MoreReports(AppDatabase& db) : db_(db) {}

template <class R>
QFuture<R> MoreReports::onPeriod(R (MoreReports::*op)(Session&, const QDateTime&, const QDateTime&),
                                 QDateTime from, QDateTime to) {
    return db_.run([self = *this, op, from = std::move(from), to = std::move(to)](Session& s) mutable {
        return (self.*op)(s, from, to);
    });
}

namespace {

// The discounted documents' shares per rate, added to `shares`: each document's lines scaled by
// its own share after discount, one by one.
void addDiscountedShares(Session& s, const std::vector<SqlValue>& binds, std::map<int64_t, Wide>& shares) {
    // Each document's lines are read once: the total of all its lines is the sum of its rates'
    // groups, added up over the document.
    // Amounts count within the stored bound and add up within the figures' bound (sum_sql.h); a
    // document has a line total per rate, a handful at most, so their window sum stays within 64 bits.
    static const QString lineTotal = boundedSql(QStringLiteral("l.line_total"));
    static const QString sharedSql =
        QStringLiteral("SELECT rate, discount, lines, SUM(plain) OVER (PARTITION BY id) AS all_lines FROM ("
                       "SELECT d.id AS id, l.tax_rate AS rate, ") +
        boundedSql(QStringLiteral("d.discount")) + QStringLiteral(" AS discount, ") +
        sumSql(QStringLiteral("CASE WHEN d.kind = 'credit_note' THEN -") + lineTotal + QStringLiteral(" ELSE ") + lineTotal +
               QStringLiteral(" END")) +
        QStringLiteral(" AS lines, ") + sumSql(lineTotal) +
        QStringLiteral(" AS plain "
                       "FROM documents d JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                       "WHERE d.discount <> 0 AND ") +
        reportSql::countedDocuments(reportSql::salesAndReturns) + QStringLiteral(" GROUP BY d.id, l.tax_rate)");
    for (const ResultRow& r : s.query(sharedSql, binds)) {
        const int64_t lines = r.integer(QStringLiteral("lines"));
        const int64_t all = r.integer(QStringLiteral("all_lines"));
        // Lines adding up to nothing leave nothing to pro-rate, as when the document was saved.
        shares[r.integer(QStringLiteral("rate"))] +=
            all == 0 ? Wide(lines) * kShareScale : proRated(lines, all, r.integer(QStringLiteral("discount")));
    }
}

VatByRate vatFromShares(Session& s, const std::vector<SqlValue>& binds, const std::map<int64_t, Wide>& shares) {
    static const QString stampSql =
        QStringLiteral("SELECT COALESCE(") + sumSql(boundedSql(QStringLiteral("d.stamp"))) +
        QStringLiteral(", 0) AS stamp FROM documents d WHERE ") +
        reportSql::countedDocuments("'invoice'");
    VatByRate out;
    for (const auto& [rate, share] : shares) {
        const int64_t t = toMoney(share);
        const int64_t vat = rate == 0 ? 0 : mulDiv(rate, t, checkedAdd(rate, 10000));
        out.lines.push_back({rate, t - vat, vat});
    }
    out.stamp = s.queryOne(stampSql, binds)->integer(QStringLiteral("stamp"));
    return out;
}

}  // namespace

VatByRate MoreReports::vatByRateIn(Session& s, const QDateTime& from, const QDateTime& to) {
    // A document without discount keeps its line totals whole: those come from the report sums.
    // Only discounted documents need their share worked out one by one.
    const auto binds = reportSql::period(from, to);
    std::map<int64_t, Wide> shares;  // by rate ascending
    for (const auto& [rate, lines] : reportUndiscountedLinesByRate(s, from, to)) shares[rate] += Wide(lines) * kShareScale;
    addDiscountedShares(s, binds, shares);
    return vatFromShares(s, binds, shares);
}

VatByRate reportRecompute::vatByRate(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString wholeSql =
        QStringLiteral("SELECT l.tax_rate AS rate, "
                       "COALESCE(SUM(CASE WHEN d.kind = 'credit_note' THEN -l.line_total ELSE l.line_total END), 0) "
                       "AS lines FROM documents d JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                       "WHERE d.discount = 0 AND ") +
        reportSql::countedDocuments(reportSql::salesAndReturns) + QStringLiteral(" GROUP BY l.tax_rate");
    const auto binds = reportSql::period(from, to);
    std::map<int64_t, Wide> shares;
    for (const ResultRow& r : s.query(wholeSql, binds))
        shares[r.integer(QStringLiteral("rate"))] += Wide(r.integer(QStringLiteral("lines"))) * kShareScale;
    addDiscountedShares(s, binds, shares);
    return vatFromShares(s, binds, shares);
}

QFuture<VatByRate> MoreReports::vatByRate(QDateTime from, QDateTime to) {
    return onPeriod(&MoreReports::vatByRateIn, std::move(from), std::move(to));
}

int64_t MoreReports::discountsIn(Session& s, const QDateTime& from, const QDateTime& to) {
    return reportDocFigures(s, from, to).discounts + reportLineFigures(s, from, to).discounts;
}

int64_t reportRecompute::discounts(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sql =
        QStringLiteral("SELECT (SELECT COALESCE(SUM(d.discount), 0) FROM documents d WHERE ") +
        reportSql::countedDocuments(reportSql::sales) +
        QStringLiteral(") + (SELECT COALESCE(SUM(l.discount), 0) FROM documents d "
                       "JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL WHERE ") +
        reportSql::countedDocuments(reportSql::sales) + QStringLiteral(") AS total");
    const auto binds = reportSql::period(from, to);
    return s.queryOne(sql, {binds[0], binds[1], binds[0], binds[1]})->integer(QStringLiteral("total"));
}

QFuture<int64_t> MoreReports::discounts(QDateTime from, QDateTime to) {
    return onPeriod(&MoreReports::discountsIn, std::move(from), std::move(to));
}

std::vector<Ranked> MoreReports::topCustomersIn(Session& s, const QDateTime& from, const QDateTime& to) {
    return reportDocFigures(s, from, to).topCustomers;
}

std::vector<Ranked> reportRecompute::topCustomers(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sql =
        QStringLiteral("SELECT d.party_id AS k, COALESCE(SUM(d.total), 0) AS total, COUNT(*) AS n "
                       "FROM documents d WHERE d.party_id IS NOT NULL AND ") +
        reportSql::countedDocuments(reportSql::sales) +
        QStringLiteral(" GROUP BY d.party_id ORDER BY total DESC, k LIMIT 10");
    return readRanked(s.query(sql, reportSql::period(from, to)));
}

QFuture<std::vector<Ranked>> MoreReports::topCustomers(QDateTime from, QDateTime to) {
    return onPeriod(&MoreReports::topCustomersIn, std::move(from), std::move(to));
}

std::vector<Ranked> MoreReports::salesByCategoryIn(Session& s, const QDateTime& from, const QDateTime& to) {
    return reportLineFigures(s, from, to).byCategory;
}

std::vector<Ranked> reportRecompute::salesByCategory(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sql =
        QStringLiteral("SELECT COALESCE(p.category_id, '') AS k, COALESCE(SUM(l.line_total), 0) AS total, "
                       "COALESCE(SUM(l.qty), 0) AS n "
                       "FROM documents d JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                       "LEFT JOIN products p ON p.id = l.product_id WHERE ") +
        reportSql::countedDocuments(reportSql::sales) + QStringLiteral(" GROUP BY k ORDER BY total DESC, k");
    return readRanked(s.query(sql, reportSql::period(from, to)));
}

QFuture<std::vector<Ranked>> MoreReports::salesByCategory(QDateTime from, QDateTime to) {
    return onPeriod(&MoreReports::salesByCategoryIn, std::move(from), std::move(to));
}

HourTotals MoreReports::salesByHourIn(Session& s, const QDateTime& from, const QDateTime& to) {
    return reportDocFigures(s, from, to).byHour;
}

HourTotals reportRecompute::salesByHour(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sql = QStringLiteral("SELECT d.date AS date, d.total AS total FROM documents d WHERE ") +
                               reportSql::countedDocuments(reportSql::sales);
    HourTotals out{};
    const LocalDays days(from, to);
    for (const ResultRow& r : s.query(sql, reportSql::period(from, to))) {
        const int hour = days.hourOf(r.integer(QStringLiteral("date")));
        out[static_cast<size_t>(hour)] += r.integer(QStringLiteral("total"));
    }
    return out;
}

QFuture<HourTotals> MoreReports::salesByHour(QDateTime from, QDateTime to) {
    return onPeriod(&MoreReports::salesByHourIn, std::move(from), std::move(to));
}

std::vector<Ranked> MoreReports::salesByUserIn(Session& s, const QDateTime& from, const QDateTime& to) {
    return reportDocFigures(s, from, to).byUser;
}

std::vector<Ranked> reportRecompute::salesByUser(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sql =
        QStringLiteral("SELECT COALESCE(d.user_id, '') AS k, "
                       "COALESCE(SUM(CASE WHEN d.kind = 'credit_note' THEN -d.total ELSE d.total END), 0) AS total, "
                       "COALESCE(SUM(d.kind <> 'credit_note'), 0) AS n FROM documents d WHERE ") +
        reportSql::countedDocuments(reportSql::salesAndReturns) + QStringLiteral(" GROUP BY k ORDER BY total DESC, k");
    return readRanked(s.query(sql, reportSql::period(from, to)));
}

QFuture<std::vector<Ranked>> MoreReports::salesByUser(QDateTime from, QDateTime to) {
    return onPeriod(&MoreReports::salesByUserIn, std::move(from), std::move(to));
}

}  // namespace vantrel
