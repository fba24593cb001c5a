#pragma once
// The figures of a period, read from the store's final documents: sales, returns, cost and
// margin, takings per payment method, best products and sales per local day. MoreReports adds
// the other sections of the reports screen. Nothing here writes.
//
// Every operation takes the period as [from, to) and counts only documents that are final and
// not deleted: receipts and invoices as sales, credit notes as returns, no other kind.

#include "core/db/sql_value.h"
#include "core/services/report_types.h"

#include <QDateTime>
#include <QFuture>
#include <QString>

#include <utility>
#include <vector>

namespace vantrel::db {
class AppDatabase;
class Session;
}  // namespace vantrel::db

namespace vantrel {

class MoreReports;

class ReportService {
public:
    explicit ReportService(db::AppDatabase& db);

    // Revenue, returns, VAT and number of sales; the cost of the lines at the products'
    // present cost (credit-note lines subtracted, lines without a product left out).
    QFuture<ReportSummary> summary(QDateTime from, QDateTime to);
    ReportSummary summaryIn(db::Session& s, const QDateTime& from, const QDateTime& to);
    // The summary of each period, the store read once for all of them (the months of a year).
    std::vector<ReportSummary> summariesIn(db::Session& s, const std::vector<std::pair<QDateTime, QDateTime>>& periods);

    // Net takings per method of the payments of customers and of payments without a party
    // (suppliers' payments left out), largest first.
    QFuture<std::vector<MethodTotal>> paymentsByMethod(QDateTime from, QDateTime to);
    std::vector<MethodTotal> paymentsByMethodIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // The 10 best-selling products (lines without a product grouped by label), by revenue.
    QFuture<std::vector<ProductStat>> topProducts(QDateTime from, QDateTime to);
    std::vector<ProductStat> topProductsIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    // Sales minus returns per local calendar day, every day of the period listed.
    QFuture<std::vector<DayTotal>> salesByDay(QDateTime from, QDateTime to);
    std::vector<DayTotal> salesByDayIn(db::Session& s, const QDateTime& from, const QDateTime& to);

    MoreReports more() const;

private:
    // op(Session&, from, to) as one unit of work on the worker.
    template <class R>
    QFuture<R> onPeriod(R (ReportService::*op)(db::Session&, const QDateTime&, const QDateTime&), QDateTime from, QDateTime to);

    db::AppDatabase& db_;
};

// The SQL condition of the documents a report counts, on the alias `d`, binding from and to
// (whole seconds); `kinds` is a list of quoted kind keys of our own.
namespace reportSql {
QString countedDocuments(const char* kinds);
// The binds of a period: from and to as whole seconds.
std::vector<db::SqlValue> period(const QDateTime& from, const QDateTime& to);
inline constexpr const char* sales = "'receipt', 'invoice'";
inline constexpr const char* salesAndReturns = "'receipt', 'invoice', 'credit_note'";
}  // namespace reportSql

}  // namespace vantrel
