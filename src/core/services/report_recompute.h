#pragma once
// The period figures worked out from the documents and lines alone, each section by its own
// query over every row of the period, without the report sums. What the sums must always agree
// with: the checks of the sums compare against these, and they say what each figure means.

#include "core/services/report_types.h"

#include <QDateTime>

#include <vector>

namespace vantrel::db {
class Session;
}

namespace vantrel::reportRecompute {

ReportSummary summary(db::Session& s, const QDateTime& from, const QDateTime& to);
std::vector<ProductStat> topProducts(db::Session& s, const QDateTime& from, const QDateTime& to);
VatByRate vatByRate(db::Session& s, const QDateTime& from, const QDateTime& to);
int64_t discounts(db::Session& s, const QDateTime& from, const QDateTime& to);
std::vector<Ranked> topCustomers(db::Session& s, const QDateTime& from, const QDateTime& to);
std::vector<Ranked> salesByCategory(db::Session& s, const QDateTime& from, const QDateTime& to);
HourTotals salesByHour(db::Session& s, const QDateTime& from, const QDateTime& to);
std::vector<Ranked> salesByUser(db::Session& s, const QDateTime& from, const QDateTime& to);
// Revenue − returns.
int64_t netSales(db::Session& s, const QDateTime& from, const QDateTime& to);

}  // namespace vantrel::reportRecompute
