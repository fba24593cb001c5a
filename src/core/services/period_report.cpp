/*
 * Gathers the figures of one period by queuing small reads on the database and waiting for each
 * before the next. computePeriodReport takes the document figures in one read and the line figures
 * through lineFiguresInSteps, then merges the two and adds the parts the report services give. Net
 * sales can be had in two ways: reportNetSalesIn takes them from reportDocFigures,
 * reportRecompute::netSales adds up the documents themselves.
 */
#include "core/services/period_report.h"

#include "core/async/off_thread.h"
#include "core/db/app_database.h"
#include "core/db/session.h"
#include "core/services/cash_service.h"
#include "core/services/more_reports.h"
#include "core/services/report_figures.h"
#include "core/services/report_recompute.h"
#include "core/services/report_service.h"

namespace vantrel {

QDateTime reportChartStart(const QDateTime& from, const QDateTime& to) {
    constexpr qint64 day = 24 * 3600;
    const qint64 wholeDays = from.secsTo(to) / day;
    // Part days are dropped: 31 days and 23 hours still start at `from`, while exactly 32 days
    // start one day after it.
    return wholeDays < 32 ? from : to.addSecs(-31 * day);
}

int64_t reportNetSalesIn(db::Session& s, const QDateTime& from, const QDateTime& to) {
    return reportDocFigures(s, from, to).net();
}

// Credit notes are subtracted, so a sale of 10000 and a credit note of 2500 give 7500; a period
// without documents gives 0 through COALESCE.
int64_t reportRecompute::netSales(db::Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sql =
        QStringLiteral("SELECT COALESCE(SUM(CASE WHEN d.kind = 'credit_note' THEN -d.total ELSE d.total END), 0) AS net "
                       "FROM documents d WHERE ") +
        reportSql::countedDocuments(reportSql::salesAndReturns);
    return s.queryOne(sql, reportSql::period(from, to))->integer(QStringLiteral("net"));
}

namespace {

// Each step its own unit of work: a checkout queued during the report waits for one step only.
LineFigures lineFiguresInSteps(db::AppDatabase& db, const QDateTime& from, const QDateTime& to) {
    LineFigureSteps steps(from, to);
    const auto each = [&db, &steps](size_t count, void (LineFigureSteps::*step)(db::Session&, size_t)) {
        // The wait keeps the steps in order and keeps `steps`, a local the job holds by reference,
        // alive until the job is done.
        for (size_t i = 0; i < count; ++i) db.run([&steps, step, i](db::Session& s) { (steps.*step)(s, i); }).waitForFinished();
    };
    each(steps.sumSteps(), &LineFigureSteps::readSums);
    steps.rank();
    // The first label step tells how many more there are.
    for (size_t i = 0; i < steps.labelSteps(); ++i)
        db.run([&steps, i](db::Session& s) { steps.readLabels(s, i); }).waitForFinished();
    return steps.finish();
}

}  // namespace

QFuture<PeriodReport> computePeriodReport(db::AppDatabase& db, QDateTime from, QDateTime to) {
    // `db` is captured by reference, so it must outlive the returned future; the dates are copied.
    return offThread([&db, from, to]() {
        // Waiting here (a pool thread, never the worker) keeps one query queued at a time.
        ReportService reports(db);
        MoreReports more(db);
        CashService cash(db, QString());
        PeriodReport r;
        r.from = from;
        r.to = to;
        r.chartFrom = reportChartStart(from, to);
        // The previous period has the same length and ends where this one starts: for the 8th to
        // the 15th it is the 1st to the 8th.
        const QDateTime previousFrom = from.addSecs(-from.secsTo(to));
        // The documents' figures and the lines' figures are one pass each over the report sums.
        const DocFigures docs = db.run([from, to](db::Session& s) { return reportDocFigures(s, from, to); }).result();
        const LineFigures lines = lineFiguresInSteps(db, from, to);
        // Filled by position, so the order must match ReportSummary; the cost comes from the
        // lines, the other four from the documents.
        r.summary = {docs.revenue, docs.returns, lines.cost, docs.vat, docs.sales};
        r.extra.byUser = docs.byUser;
        r.extra.byHour = docs.byHour;
        r.extra.topCustomers = docs.topCustomers;
        r.extra.byCategory = lines.byCategory;
        // Discounts are held apart for documents and for lines, and the report shows their sum.
        r.extra.discounts = docs.discounts + lines.discounts;
        r.topProducts = lines.topProducts;
        r.extra.vat = more.vatByRate(from, to).result();
        r.extra.previousNetSales =
            db.run([previousFrom, from](db::Session& s) { return reportNetSalesIn(s, previousFrom, from); }).result();
        // Reads from chartFrom, not `from`, so for a long period the days shown add up to less
        // than the summary covers.
        r.salesByDay = reports.salesByDay(r.chartFrom, to).result();
        r.paymentsByMethod = reports.paymentsByMethod(from, to).result();
        r.expenses = cash.expensesTotal(from, to).result();
        return r;
    });
}

}  // namespace vantrel
