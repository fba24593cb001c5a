#pragma once
// The further sections of the period reports: VAT per rate with the stamp duty, discounts
// given, best customers, sales per product category, per local hour and per user. Counted
// documents as for ReportService.

#include "core/services/report_types.h"

#include <QDateTime>
#include <QFuture>

#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

class MoreReports {
public:
    explicit MoreReports(db::AppDatabase& db);

    // The VAT-inclusive line totals of each rate, scaled by each document's share after its
    // discount (credit notes negative), split into base and VAT; and the invoices' stamp duty.
    QFuture<VatByRate> vatByRate(QDateTime from, QDateTime to);
    VatByRate vatByRateIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // Document discounts plus line discounts of the sales.
    QFuture<int64_t> discounts(QDateTime from, QDateTime to);
    int64_t discountsIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // The 10 parties with the largest sales; count = their number of documents.
    QFuture<std::vector<Ranked>> topCustomers(QDateTime from, QDateTime to);
    std::vector<Ranked> topCustomersIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // Sales lines per category id ("" for no product or no category); count = quantity sold
    // in thousandths.
    QFuture<std::vector<Ranked>> salesByCategory(QDateTime from, QDateTime to);
    std::vector<Ranked> salesByCategoryIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // Sales per local hour of the day.
    QFuture<HourTotals> salesByHour(QDateTime from, QDateTime to);
    HourTotals salesByHourIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // Sales minus returns per user id ("" for none); count = number of sales.
    QFuture<std::vector<Ranked>> salesByUser(QDateTime from, QDateTime to);
    std::vector<Ranked> salesByUserIn(db::Session& s, const QDateTime& from, const QDateTime& to);

private:
    // op(Session&, from, to) as one unit of work on the worker.
    template <class R>
    QFuture<R> onPeriod(R (MoreReports::*op)(db::Session&, const QDateTime&, const QDateTime&), QDateTime from, QDateTime to);

    db::AppDatabase& db_;
};

}  // namespace vantrel
