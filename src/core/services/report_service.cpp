// ReportService: the period summary, takings per method, best products and sales per day.
#include "core/services/report_service.h"

#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"
#include "core/services/local_periods.h"
#include "core/services/more_reports.h"
#include "core/services/report_figures.h"
#include "core/services/report_recompute.h"

namespace vantrel {

using namespace vantrel::db;

namespace reportSql {

QString countedDocuments(const char* kinds) {
    return QStringLiteral("d.deleted_at IS NULL AND d.status = 'final' AND d.kind IN (") + QLatin1String(kinds) +
           QStringLiteral(") AND d.date >= ? AND d.date < ?");
}

std::vector<SqlValue> period(const QDateTime& from, const QDateTime& to) {
    return {epochSeconds(from), epochSeconds(to)};
}

}  // namespace reportSql

double ReportSummary::marginRate() const {
    const int64_t net = revenue - returns;
    if (net == 0) return 0.0;
    return static_cast<double>(margin()) / static_cast<double>(net);
}

ReportService::ReportService(AppDatabase& db) : db_(db) {}

template <class R>
QFuture<R> ReportService::onPeriod(R (ReportService::*op)(Session&, const QDateTime&, const QDateTime&),
                                   QDateTime from, QDateTime to) {
    return db_.run([self = *this, op, from = std::move(from), to = std::move(to)](Session& s) mutable {
        return (self.*op)(s, from, to);
    });
}

MoreReports ReportService::more() const { return MoreReports(db_); }

ReportSummary ReportService::summaryIn(Session& s, const QDateTime& from, const QDateTime& to) {
    const DocFigures docs = reportDocFigures(s, from, to);
    return {docs.revenue, docs.returns, reportCost(s, from, to), docs.vat, docs.sales};
}

std::vector<ReportSummary> ReportService::summariesIn(Session& s,
                                                     const std::vector<std::pair<QDateTime, QDateTime>>& periods) {
    return reportSummaries(s, periods);
}

ReportSummary reportRecompute::summary(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString totalsSql =
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN d.kind = 'credit_note' THEN 0 ELSE d.total END), 0) AS revenue, "
                       "COALESCE(SUM(CASE WHEN d.kind = 'credit_note' THEN d.total ELSE 0 END), 0) AS returns, "
                       "COALESCE(SUM(CASE WHEN d.kind = 'credit_note' THEN 0 ELSE d.tax END), 0) AS vat, "
                       "COALESCE(SUM(d.kind <> 'credit_note'), 0) AS sales "
                       "FROM documents d WHERE ") +
        reportSql::countedDocuments(reportSql::salesAndReturns);
    // Each line's cost is truncated on its own (SQLite's integer division), at the product's
    // present cost; a line whose product row is gone adds nothing. The lines are first gathered
    // per product and quantity (sales counted +1, credit notes −1), so that each product's cost
    // is looked up once per quantity instead of once per line: a gathering of n lines costs
    // exactly n times one of them.
    static const QString costSql =
        QStringLiteral("SELECT COALESCE(SUM(g.n * (g.q * p.cost / 1000)), 0) AS cost "
                       "FROM (SELECT l.product_id AS pid, l.qty AS q, "
                       "SUM(CASE WHEN d.kind = 'credit_note' THEN -1 ELSE 1 END) AS n "
                       "FROM documents d JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                       "WHERE l.product_id IS NOT NULL AND ") +
        reportSql::countedDocuments(reportSql::salesAndReturns) +
        QStringLiteral(" GROUP BY l.product_id, l.qty) g JOIN products p ON p.id = g.pid");

    const auto binds = reportSql::period(from, to);
    const auto totals = s.queryOne(totalsSql, binds);
    ReportSummary out;
    out.revenue = totals->integer(QStringLiteral("revenue"));
    out.returns = totals->integer(QStringLiteral("returns"));
    out.vat = totals->integer(QStringLiteral("vat"));
    out.sales = totals->integer(QStringLiteral("sales"));
    out.cost = s.queryOne(costSql, binds)->integer(QStringLiteral("cost"));
    return out;
}

QFuture<ReportSummary> ReportService::summary(QDateTime from, QDateTime to) {
    return onPeriod(&ReportService::summaryIn, std::move(from), std::move(to));
}

std::vector<MethodTotal> ReportService::paymentsByMethodIn(Session& s, const QDateTime& from, const QDateTime& to) {
    // A payment whose party row cannot be found counts like one without a party.
    // Each amount counts within the stored bound, the sum within the figures' bound (sum_sql.h).
    static const QString amount = boundedSql(QStringLiteral("pay.amount"));
    const auto rows = s.query(
        QStringLiteral("SELECT pay.method AS method, COALESCE(") +
        sumSql(QStringLiteral("CASE WHEN pay.direction = 'in' THEN ") + amount + QStringLiteral(" ELSE -") + amount +
               QStringLiteral(" END")) +
        QStringLiteral(", 0) AS net "
                       "FROM payments pay LEFT JOIN parties pa ON pa.id = pay.party_id "
                       "WHERE pay.deleted_at IS NULL AND pay.date >= ? AND pay.date < ? "
                       "AND (pa.id IS NULL OR pa.kind = 'customer') "
                       "GROUP BY pay.method ORDER BY net DESC, pay.method"),
        reportSql::period(from, to));
    std::vector<MethodTotal> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) out.push_back({r.text(QStringLiteral("method")), r.integer(QStringLiteral("net"))});
    return out;
}

QFuture<std::vector<MethodTotal>> ReportService::paymentsByMethod(QDateTime from, QDateTime to) {
    return onPeriod(&ReportService::paymentsByMethodIn, std::move(from), std::move(to));
}

std::vector<ProductStat> ReportService::topProductsIn(Session& s, const QDateTime& from, const QDateTime& to) {
    return reportLineFigures(s, from, to).topProducts;
}

std::vector<ProductStat> reportRecompute::topProducts(Session& s, const QDateTime& from, const QDateTime& to) {
    // Lines without a product group by their label; a group is named by the label of its latest
    // line (SQLite takes a bare column from the row of MAX). The lines are first gathered per
    // product and quantity, so that each product's cost is looked up once per quantity rather
    // than once per line; the cost of such a gathering is exactly that of its lines, each
    // truncated on its own.
    static const QString sql =
        QStringLiteral("SELECT g.label AS label, MAX(g.latest) AS latest, SUM(g.qty) AS qty, SUM(g.revenue) AS revenue, "
                       "SUM(CASE WHEN p.id IS NULL THEN 0 ELSE g.n * (g.q * p.cost / 1000) END) AS cost "
                       "FROM (SELECT l.product_id AS pid, CASE WHEN l.product_id IS NULL THEN l.label END AS free, "
                       "l.qty AS q, COUNT(*) AS n, l.label AS label, MAX(d.date) AS latest, SUM(l.qty) AS qty, "
                       "SUM(l.line_total) AS revenue "
                       "FROM documents d JOIN document_lines l ON l.document_id = d.id AND l.deleted_at IS NULL "
                       "WHERE ") +
        reportSql::countedDocuments(reportSql::sales) +
        QStringLiteral(" GROUP BY pid, free, q) g LEFT JOIN products p ON p.id = g.pid "
                       "GROUP BY g.pid, g.free ORDER BY revenue DESC, label LIMIT 10");
    const auto rows = s.query(sql, reportSql::period(from, to));
    std::vector<ProductStat> out;
    out.reserve(rows.size());
    for (const ResultRow& r : rows) {
        const int64_t revenue = r.integer(QStringLiteral("revenue"));
        out.push_back({r.text(QStringLiteral("label")), r.integer(QStringLiteral("qty")), revenue,
                       revenue - r.integer(QStringLiteral("cost"))});
    }
    return out;
}

QFuture<std::vector<ProductStat>> ReportService::topProducts(QDateTime from, QDateTime to) {
    return onPeriod(&ReportService::topProductsIn, std::move(from), std::move(to));
}

std::vector<DayTotal> ReportService::salesByDayIn(Session& s, const QDateTime& from, const QDateTime& to) {
    // The local days' starts are worked out once, here (a day is 23 or 25 hours long where the
    // clocks change), and handed to SQL as a JSON list, so that SQLite adds each day up and
    // hands back one row a day instead of one a document.
    static const QString sql =
        QStringLiteral("WITH days(i, start, next) AS ("
                       "SELECT key, value, LEAD(value) OVER (ORDER BY key) FROM json_each(?)) "
                       "SELECT i AS i, (SELECT COALESCE(") +
        sumSql(QStringLiteral("CASE WHEN d.kind = 'credit_note' THEN -") + boundedSql(QStringLiteral("d.total")) +
               QStringLiteral(" ELSE ") + boundedSql(QStringLiteral("d.total")) + QStringLiteral(" END")) +
        QStringLiteral(", 0) FROM documents d WHERE d.deleted_at IS NULL AND d.status = 'final' "
                       "AND d.kind IN (") +
        QLatin1String(reportSql::salesAndReturns) +
        QStringLiteral(") AND d.date >= MAX(days.start, ?) AND d.date < MIN(days.next, ?)) AS total "
                       "FROM days WHERE next IS NOT NULL ORDER BY i");
    const LocalDays days(from, to);
    std::vector<DayTotal> out;
    if (days.size() == 0) return out;
    out.reserve(static_cast<size_t>(days.size()));
    QStringList starts;  // every day's start, then the end of the last day
    for (int i = 0; i < days.size(); ++i) {
        out.push_back({days.start(i), 0});
        starts << QString::number(days.startSeconds(i));
    }
    starts << QString::number(days.startSeconds(days.size()));
    const QString list = QLatin1Char('[') + starts.join(QLatin1Char(',')) + QLatin1Char(']');
    const auto window = reportSql::period(from, to);
    for (const ResultRow& r : s.query(sql, {list, window[0], window[1]})) {
        const int64_t i = r.integer(QStringLiteral("i"));
        if (i >= 0 && i < days.size()) out[static_cast<size_t>(i)].total = r.integer(QStringLiteral("total"));
    }
    return out;
}

QFuture<std::vector<DayTotal>> ReportService::salesByDay(QDateTime from, QDateTime to) {
    return onPeriod(&ReportService::salesByDayIn, std::move(from), std::move(to));
}

}  // namespace vantrel
