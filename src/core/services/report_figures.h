#pragma once
// The figures of the period reports read from the report sums (core/db/report_sums.h): a
// period is covered by whole months and years of sums, added or taken away, and what is left
// at its edges is read from the documents themselves. Each reader makes one pass over what it
// reads; the results are those of the full queries over the documents.

#include "core/services/report_types.h"

#include <QDateTime>

#include <cstdint>
#include <map>
#include <memory>
#include <utility>
#include <vector>

namespace vantrel::db {
class Session;
enum class SumLevel : int;
}  // namespace vantrel::db

namespace vantrel {

// A part of a period: whole buckets of one level whose starts lie in [lo, hi), or, at the raw
// level, the documents dated in [lo, hi); counted with `sign` (+1 or −1).
struct SumPiece {
    db::SumLevel level;
    int64_t lo = 0;
    int64_t hi = 0;
    int sign = 1;
    bool operator==(const SumPiece&) const = default;
};

// The pieces whose signed sum is exactly [from, to) (whole seconds). A level is used only where
// its buckets cover the period with edges of less than half of what they cover; the edges go to
// the next level down, and at last to the documents.
std::vector<SumPiece> coverPeriod(int64_t from, int64_t to);

// What the documents alone give.
struct DocFigures {
    int64_t revenue = 0;    // receipts and invoices
    int64_t returns = 0;    // credit notes
    int64_t vat = 0;        // tax of the sales
    int64_t sales = 0;      // number of sales
    int64_t discounts = 0;  // document discounts of the sales
    int64_t stamp = 0;      // stamp duty of the invoices
    std::vector<Ranked> byUser;        // sales − returns per user, count = sales
    std::vector<Ranked> topCustomers;  // the 10 best, count = sales
    HourTotals byHour{};
    int64_t net() const { return revenue - returns; }
};

// What the lines give, at the products' present cost and category.
struct LineFigures {
    int64_t cost = 0;       // of sales − returns, lines without a known product left out
    int64_t discounts = 0;  // line discounts of the sales
    std::vector<ProductStat> topProducts;  // the 10 best
    std::vector<Ranked> byCategory;        // count = quantity sold
};

DocFigures reportDocFigures(db::Session& s, const QDateTime& from, const QDateTime& to);

// The line figures in steps, each short enough to be its own unit of work on the store's worker,
// so that a sale queued meanwhile waits for one step at most and never for the whole year. The
// steps run in order: every readSums (each piece's products with their present cost and category),
// rank, every readLabels (their number is known only after the first: ask labelSteps() again
// after each), then finish.
// A step between two units may see a write made between them: a report is read while the shop
// sells, as it always was across its sections.
class LineFigureSteps {
public:
    static constexpr size_t kLabelBatch = 64;      // products named from their own lines per step

    LineFigureSteps(const QDateTime& from, const QDateTime& to);
    ~LineFigureSteps();
    LineFigureSteps(const LineFigureSteps&) = delete;
    LineFigureSteps& operator=(const LineFigureSteps&) = delete;

    size_t sumSteps() const;
    void readSums(db::Session& s, size_t step);
    void rank();
    size_t labelSteps() const;
    void readLabels(db::Session& s, size_t step);
    LineFigures finish();

private:
    void readLatestFromSums(db::Session& s);

    struct State;
    std::unique_ptr<State> d;
};

// The summaries of several periods at once (ReportService::summaryIn of each): every stretch of
// whole buckets the periods need is read once for all of them, the edges from the documents.
std::vector<ReportSummary> reportSummaries(db::Session& s, const std::vector<std::pair<QDateTime, QDateTime>>& periods);

// Every step at once, in the caller's session.
LineFigures reportLineFigures(db::Session& s, const QDateTime& from, const QDateTime& to);
// The cost alone, added up by SQLite without a row leaving it.
int64_t reportCost(db::Session& s, const QDateTime& from, const QDateTime& to);
// The line totals per rate of the counted documents without discount (credit notes negative).
std::map<int64_t, int64_t> reportUndiscountedLinesByRate(db::Session& s, const QDateTime& from, const QDateTime& to);

}  // namespace vantrel
