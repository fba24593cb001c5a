#pragma once
// The report sums: the counted documents (final, not deleted receipts, invoices and credit
// notes) and their lines added up per UTC calendar month and year, so that a year's report reads
// a few tens of thousands of sums instead of every line of the year.
//
// They are derived data. Triggers of the store file keep them in the transaction of every write
// to a document or a line, whoever makes it: a sale, an edit, a replicated row, a repair. They
// are not store tables: backups never export them and peers never receive them; each PC derives
// its own from its own rows. They are rebuilt whole when missing, when the time zone they were
// made in changes, or when one of their triggers is gone; sums of an older version make again only
// the parts (report sums, stock sums, invoice dues, party sums) that changed since.
//
// report_doc_sums   (level, bucket, kind, user, party, hour): n, total, tax, discount, stamp
// report_line_sums  (level, bucket, pid, free, qty): n (sales +1, credit notes −1), sold (sales
//                   lines), sold_qty, revenue and discount of the sales lines, and cost (n times
//                   one line's cost at the product's present cost, kept so by the products'
//                   triggers). pid is '' for a line without a product, which is then grouped by
//                   its label (free).
// report_vat_sums   (level, bucket, rate): signed line totals of documents without discount.
// report_label_sums (level, pid, bucket): date and label of the product's latest sales line;
//                   stale when that line may be gone (the date is then an upper bound).
// level 1 is a month, 2 a year (the two rows of report_levels); bucket is its first second (UTC);
// hour is the local hour.
//
// The stock sums (stock_sums.h), the invoice dues (invoice_dues.h) and the party sums
// (party_sums.h) are made, checked, dropped and listed with them: the functions and lists here
// cover them all.

#include <QString>
#include <QStringList>

#include <cstdint>

namespace vantrel::db {

class Session;

inline constexpr int kReportSumsVersion = 8;
enum class SumLevel : int { Raw = 0, Month = 1, Year = 2 };

// Makes the sums when missing or stale, inside the caller's transaction (or its own).
void ensureReportSums(Session& s);
// Drops the sums and their triggers: a restore empties and refills every table much faster
// without them, then calls ensureReportSums.
void dropReportSums(Session& s);
// The tables of the sums in the order they are made, the names of their triggers and of the
// indexes they add.
const QStringList& reportSumsTables();
QStringList reportSumsTriggers();
const QStringList& reportSumsIndexes();

// Whether the sums are in place (tables, indexes, triggers and the marker of their version).
bool reportSumsReady(Session& s);

// The rows of each sums table, computed from the documents themselves for those dated in
// [?, ?) (two binds: from and to, whole seconds): the same columns as the sums, without level
// and bucket. What the readers add for the edges of a period that no whole bucket covers.
QString rawDocSumsSql();
QString rawLineSumsSql();
QString rawVatSumsSql();

// The first second (UTC) of the month or year that holds `seconds`, and of the next one.
int64_t bucketStart(SumLevel level, int64_t seconds);
int64_t nextBucketStart(SumLevel level, int64_t bucketStart);

}  // namespace vantrel::db
