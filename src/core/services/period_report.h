#pragma once
// Everything the reports screen shows for one period, read together: the summary, the extra
// sections, the expenses, the sales per day of the chart, the best sellers, the takings per
// method and the previous period's net sales.
//
// The documents' figures and the lines' figures are read from the report sums, one pass each;
// each part is its own unit of work on the store's worker, queued one after another, so a sale
// waiting behind a report waits for one part at most, never for the whole report.

#include "core/services/report_types.h"

#include <QDateTime>
#include <QFuture>

#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

struct PeriodExtra {
    std::vector<Ranked> byUser;
    std::vector<Ranked> byCategory;
    std::vector<Ranked> topCustomers;
    HourTotals byHour{};
    int64_t discounts = 0;
    int64_t previousNetSales = 0;
    VatByRate vat;
};

struct PeriodReport {
    QDateTime from;
    QDateTime to;
    QDateTime chartFrom;
    ReportSummary summary;
    PeriodExtra extra;
    int64_t expenses = 0;
    std::vector<DayTotal> salesByDay;
    std::vector<ProductStat> topProducts;
    std::vector<MethodTotal> paymentsByMethod;
};

// The start of the day chart of [from, to): `from` when the range spans fewer than 32 whole
// days, else to − 31 days.
QDateTime reportChartStart(const QDateTime& from, const QDateTime& to);

// Revenue − returns of [from, to), from the documents' sums alone (no lines, no cost): what the
// comparison with the previous period needs, at a fraction of a full summary's price.
int64_t reportNetSalesIn(db::Session& s, const QDateTime& from, const QDateTime& to);

// The report of [from, to). Runs off the calling thread; each query is queued on the worker
// only once the one before it has finished.
QFuture<PeriodReport> computePeriodReport(db::AppDatabase& db, QDateTime from, QDateTime to);

}  // namespace vantrel
