// The period figures from the report sums, with the edges of a period read from the documents.
#include "core/services/report_figures.h"

#include "core/db/report_sums.h"
#include "core/db/session.h"
#include "core/db/sum_sql.h"
#include "core/db/table_sql.h"
#include "core/money/stored_bound.h"
#include "core/services/local_periods.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstdlib>
#include <unordered_map>

namespace vantrel {

using namespace vantrel::db;

namespace {

int64_t nearestStart(SumLevel level, int64_t t) {
    const int64_t below = bucketStart(level, t);
    if (below == t) return t;
    const int64_t above = nextBucketStart(level, below);
    return t - below <= above - t ? below : above;
}

void cover(int64_t a, int64_t b, int sign, SumLevel level, std::vector<SumPiece>& out) {
    if (a >= b) return;
    if (level == SumLevel::Raw) {
        out.push_back({SumLevel::Raw, a, b, sign});
        return;
    }
    const auto lower = static_cast<SumLevel>(static_cast<int>(level) - 1);
    const int64_t A = nearestStart(level, a);
    const int64_t B = nearestStart(level, b);
    // Whole buckets pay only when the edges left to read are small beside what they cover.
    if (A >= B || 2 * (std::llabs(a - A) + std::llabs(b - B)) > B - A) {
        cover(a, b, sign, lower, out);
        return;
    }
    out.push_back({level, A, B, sign});
    if (a < A) cover(a, A, sign, lower, out);
    else if (A < a) cover(A, a, -sign, lower, out);
    if (B < b) cover(B, b, sign, lower, out);
    else if (b < B) cover(b, B, -sign, lower, out);
}

int64_t num(const ResultRow& r, size_t i) {
    const SqlValue& v = r.values()[i];
    if (const auto* n = std::get_if<int64_t>(&v)) return *n;
    if (const auto* d = std::get_if<double>(&v)) return static_cast<int64_t>(std::clamp(*d, -9.2e18, 9.2e18));
    return 0;
}

// An amount or a quantity added to a figure: held within the figures' bound, as the sums are, so
// that no number of rows can overflow it (core/money/stored_bound.h).
void add(int64_t& figure, int64_t v) { figure = addFigures(figure, v); }

QString str(const ResultRow& r, size_t i) {
    const SqlValue& v = r.values()[i];
    if (const auto* t = std::get_if<QString>(&v)) return *t;
    return isNull(v) ? QString() : sqlValueText(v);
}

// SQLite orders text by its UTF-8 bytes.
bool textBefore(const QString& a, const QString& b) { return a.toUtf8() < b.toUtf8(); }

// Each row of each piece, with the piece's sign. `sumsSql` binds level, lo and hi; `rawSql` lo
// and hi; both give the same columns.
template <class F>
void forEachRow(Session& s, const std::vector<SumPiece>& pieces, const QString& sumsSql, const QString& rawSql,
                F&& onRow) {
    for (const SumPiece& p : pieces) {
        const int sign = p.sign;
        const auto pass = [&onRow, sign](const ResultRow& r) {
            onRow(r, sign);
            return true;
        };
        if (p.level == SumLevel::Raw)
            s.forEach(rawSql, {p.lo, p.hi}, pass);
        else
            s.forEach(sumsSql, {static_cast<int64_t>(p.level), p.lo, p.hi}, pass);
    }
}

std::vector<SumPiece> piecesOf(const QDateTime& from, const QDateTime& to) {
    return coverPeriod(epochSeconds(from), epochSeconds(to));
}

struct RankedSum {
    int64_t total = 0;
    int64_t count = 0;
    int64_t rows = 0;  // documents or lines behind the entry: none left means no entry
};

std::vector<Ranked> ranked(const QHash<QString, RankedSum>& sums, size_t limit) {
    std::vector<Ranked> out;
    for (auto it = sums.begin(); it != sums.end(); ++it)
        if (it->rows > 0) out.push_back({it.key(), it->total, it->count});
    std::sort(out.begin(), out.end(), [](const Ranked& a, const Ranked& b) {
        return a.total != b.total ? a.total > b.total : textBefore(a.key, b.key);
    });
    if (out.size() > limit) out.resize(limit);
    return out;
}

struct ProductKey {
    QString pid;
    QString free;
    bool operator==(const ProductKey&) const = default;
};
struct ProductKeyHash {
    size_t operator()(const ProductKey& k) const noexcept { return qHash(k.pid) ^ (qHash(k.free) * 31); }
};
struct ProductSum {
    int64_t sold = 0;
    int64_t qty = 0;
    int64_t revenue = 0;
    int64_t cost = 0;
};

}  // namespace

std::vector<SumPiece> coverPeriod(int64_t from, int64_t to) {
    std::vector<SumPiece> out;
    cover(from, to, 1, SumLevel::Year, out);
    return out;
}

DocFigures reportDocFigures(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sumsSql = QStringLiteral(
        "SELECT kind, user_id, party_id, hour, n, total, tax, discount, stamp FROM report_doc_sums "
        "WHERE level = ? AND bucket >= ? AND bucket < ?");
    static const QString rawSql = rawDocSumsSql();
    DocFigures out;
    QHash<QString, RankedSum> users, customers;
    forEachRow(s, piecesOf(from, to), sumsSql, rawSql, [&](const ResultRow& r, int sign) {
        const QString kind = str(r, 0);
        const int64_t n = sign * num(r, 4);
        const int64_t total = sign * num(r, 5);
        const bool sale = kind != QLatin1String("credit_note");
        RankedSum& user = users[str(r, 1)];
        user.rows += n;
        if (sale) {
            add(out.revenue, total);
            add(out.vat, sign * num(r, 6));
            out.sales += n;
            add(out.discounts, sign * num(r, 7));
            if (kind == QLatin1String("invoice")) add(out.stamp, sign * num(r, 8));
            add(user.total, total);
            user.count += n;
            const QString party = str(r, 2);
            if (!party.isEmpty()) {
                RankedSum& c = customers[party];
                add(c.total, total);
                c.count += n;
                c.rows += n;
            }
            const int64_t hour = num(r, 3);
            if (hour >= 0 && hour < 24) add(out.byHour[static_cast<size_t>(hour)], total);
        } else {
            add(out.returns, total);
            add(user.total, -total);
        }
    });
    out.byUser = ranked(users, SIZE_MAX);
    out.topCustomers = ranked(customers, 10);
    return out;
}

namespace {

struct Candidate {
    ProductKey key;
    ProductSum sum;
    QString label;
};

QStringList slice(const QStringList& all, size_t size, size_t i) {
    return all.mid(static_cast<qsizetype>(i * size), static_cast<qsizetype>(size));
}

size_t batchesOf(const QStringList& all, size_t size) { return (static_cast<size_t>(all.size()) + size - 1) / size; }

// A product's figures in one piece, at its present cost and category. Each line's cost is
// truncated on its own (SQLite's integer division, as the full query); the sums hold one row per
// product, label and quantity, so each row stands for lines of one cost. SQLite adds them up per
// product and joins the product once per row: a year of sums leaves it as one row per product.
QString productFiguresSql(const QString& rows) {
    const QString lineCost = costOfQtySql(QStringLiteral("g.qty"), QStringLiteral("p.cost"));
    return QStringLiteral("SELECT g.pid, g.free, SUM(g.sold), ") + sumSql(QStringLiteral("g.sold_qty")) +
           QStringLiteral(", ") + sumSql(QStringLiteral("g.revenue")) + QStringLiteral(", ") +
           sumSql(QStringLiteral("g.discount")) + QStringLiteral(", ") +
           sumSql(timesSql(QStringLiteral("g.n"), lineCost)) + QStringLiteral(", ") +
           sumSql(timesSql(QStringLiteral("g.sold"), lineCost)) +
           QStringLiteral(", CASE WHEN p.id IS NULL THEN '' ELSE COALESCE(p.category_id, '') END FROM ") + rows +
           QStringLiteral(" LEFT JOIN products p ON p.id = g.pid AND g.pid <> '' GROUP BY g.pid, g.free");
}

}  // namespace

struct LineFigureSteps::State {
    QDateTime from, to;
    std::vector<SumPiece> pieces;
    std::unordered_map<ProductKey, ProductSum, ProductKeyHash> products;
    QHash<QString, RankedSum> categories;
    LineFigures figures;
    std::vector<Candidate> candidates;
    QStringList labelIds;                  // the products in the running
    QStringList unsureIds;                 // those the sums could not name: read from their lines
    QHash<QString, QString> labels;
};

LineFigureSteps::LineFigureSteps(const QDateTime& from, const QDateTime& to) : d(std::make_unique<State>()) {
    d->from = from;
    d->to = to;
    d->pieces = piecesOf(from, to);
}
LineFigureSteps::~LineFigureSteps() = default;

size_t LineFigureSteps::sumSteps() const { return d->pieces.size(); }

void LineFigureSteps::readSums(Session& s, size_t piece) {
    static const QString rawSql = productFiguresSql(QStringLiteral("(") + rawLineSumsSql() + QStringLiteral(") g"));
    static const QString bucketSql = productFiguresSql(QStringLiteral(
        "(SELECT pid, free, qty, n, sold, sold_qty, revenue, discount FROM report_line_sums "
        "WHERE level = ? AND bucket >= ? AND bucket < ?) g"));
    LineFigures& out = d->figures;
    forEachRow(s, {d->pieces.at(piece)}, bucketSql, rawSql, [this, &out](const ResultRow& r, int sign) {
        ProductSum& p = d->products[ProductKey{str(r, 0), str(r, 1)}];
        const int64_t sold = sign * num(r, 2);
        const int64_t qty = sign * num(r, 3);
        const int64_t revenue = sign * num(r, 4);
        p.sold += sold;
        add(p.qty, qty);
        add(p.revenue, revenue);
        add(p.cost, sign * num(r, 7));
        add(out.discounts, sign * num(r, 5));
        add(out.cost, sign * num(r, 6));
        RankedSum& c = d->categories[str(r, 8)];
        add(c.total, revenue);
        add(c.count, qty);
        c.rows += sold;
    });
}

void LineFigureSteps::rank() {
    LineFigures& out = d->figures;
    out.byCategory = ranked(d->categories, SIZE_MAX);

    // The best ten by revenue, ties by name: the names are needed only for the groups that can
    // still be among the ten, and a product's name is that of its latest line of the period.
    std::vector<Candidate>& all = d->candidates;
    for (const auto& [key, sum] : d->products)
        if (sum.sold > 0) all.push_back({key, sum, QString()});
    if (all.size() > 10) {
        std::nth_element(all.begin(), all.begin() + 9, all.end(),
                         [](const Candidate& a, const Candidate& b) { return a.sum.revenue > b.sum.revenue; });
        const int64_t tenth = all[9].sum.revenue;
        all.erase(std::remove_if(all.begin(), all.end(), [tenth](const Candidate& c) { return c.sum.revenue < tenth; }),
                  all.end());
    }
    for (Candidate& c : all) {
        if (c.key.pid.isEmpty()) c.label = c.key.free;
        else d->labelIds.append(c.key.pid);
    }
}

size_t LineFigureSteps::labelSteps() const {
    return d->labelIds.isEmpty() ? 0 : 1 + batchesOf(d->unsureIds, kLabelBatch);
}

namespace {

struct Latest {
    int64_t date = 0;
    QString label;
    bool found = false;
    int64_t staleUpTo = INT64_MIN;  // a stale row: a later line than `date` may still be there

    void take(int64_t at, const QString& name) {
        if (found && at <= date) return;
        date = at;
        label = name;
        found = true;
    }
};

}  // namespace

// The first step names every product in the running from the label sums: the latest line of
// the whole pieces that add up to the period, and of its edges read from their own lines. The
// pieces that add cover every line of the period and maybe more; their latest line is the
// period's when it lies inside the period and no stale row may hide a later one. The others are
// read from their own lines by the next steps.
void LineFigureSteps::readLatestFromSums(Session& s) {
    static const QString sumsSql = QStringLiteral(
        "SELECT k.value, ls.date, ls.label, ls.stale FROM json_each(?) k CROSS JOIN report_label_sums ls "
        "ON ls.level = ? AND ls.pid = k.value AND ls.bucket >= ? AND ls.bucket < ?");
    static const QString rawSql = QStringLiteral(
        "SELECT l.product_id, l.label, MAX(d.date) FROM documents d JOIN document_lines l ON l.document_id = d.id "
        "WHERE l.deleted_at IS NULL AND l.product_id IS NOT NULL AND d.deleted_at IS NULL AND d.status = 'final' "
        "AND d.kind IN ('receipt', 'invoice') AND d.date >= ? AND d.date < ? GROUP BY l.product_id");
    QHash<QString, Latest> latest;
    latest.reserve(d->labelIds.size());
    for (const QString& id : d->labelIds) latest.insert(id, Latest{});
    const QString ids = jsonList(d->labelIds);
    for (const SumPiece& p : d->pieces) {
        if (p.sign < 0) continue;
        if (p.level == SumLevel::Raw) {
            s.forEach(rawSql, {p.lo, p.hi}, [&latest](const ResultRow& r) {
                const auto it = latest.find(str(r, 0));
                if (it != latest.end()) it->take(num(r, 2), str(r, 1));
                return true;
            });
            continue;
        }
        s.forEach(sumsSql, {ids, static_cast<int64_t>(p.level), p.lo, p.hi}, [&latest](const ResultRow& r) {
            Latest& l = latest[str(r, 0)];
            if (num(r, 3) != 0) l.staleUpTo = std::max(l.staleUpTo, num(r, 1));
            else l.take(num(r, 1), str(r, 2));
            return true;
        });
    }
    const int64_t from = epochSeconds(d->from);
    const int64_t to = epochSeconds(d->to);
    for (auto it = latest.cbegin(); it != latest.cend(); ++it) {
        const Latest& l = it.value();
        if (l.found && l.date >= from && l.date < to && l.staleUpTo < l.date) d->labels.insert(it.key(), l.label);
        else d->unsureIds.append(it.key());
    }
}

void LineFigureSteps::readLabels(Session& s, size_t step) {
    if (step == 0) {
        readLatestFromSums(s);
        return;
    }
    // One statement per batch of products still in the running that the sums could not name,
    // walking only their own lines; SQLite takes each bare label from the row of MAX, as the
    // full query does. CROSS JOIN fixes the order: the products' own lines first. Left to itself,
    // the planner takes a period's date range for a small part of the documents and reads every
    // document of a year.
    static const QString labelSql = QStringLiteral(
        "SELECT l.product_id AS pid, l.label AS label, MAX(d.date) AS latest FROM json_each(?) k "
        "CROSS JOIN document_lines l ON l.product_id = k.value CROSS JOIN documents d ON d.id = l.document_id "
        "WHERE l.deleted_at IS NULL AND d.deleted_at IS NULL AND d.status = 'final' "
        "AND d.kind IN ('receipt', 'invoice') AND d.date >= ? AND d.date < ? GROUP BY l.product_id");
    s.forEach(labelSql,
              {jsonList(slice(d->unsureIds, kLabelBatch, step - 1)), epochSeconds(d->from), epochSeconds(d->to)},
              [this](const ResultRow& r) {
                  d->labels.insert(str(r, 0), str(r, 1));
                  return true;
              });
}

LineFigures LineFigureSteps::finish() {
    std::vector<Candidate>& all = d->candidates;
    for (Candidate& c : all)
        if (!c.key.pid.isEmpty()) c.label = d->labels.value(c.key.pid);
    const size_t top = std::min<size_t>(all.size(), 10);
    std::partial_sort(all.begin(), all.begin() + static_cast<std::ptrdiff_t>(top), all.end(),
                      [](const Candidate& a, const Candidate& b) {
                          return a.sum.revenue != b.sum.revenue ? a.sum.revenue > b.sum.revenue
                                                                : textBefore(a.label, b.label);
                      });
    LineFigures out = std::move(d->figures);
    for (size_t i = 0; i < top; ++i)
        out.topProducts.push_back({all[i].label, all[i].sum.qty, all[i].sum.revenue, all[i].sum.revenue - all[i].sum.cost});
    return out;
}

LineFigures reportLineFigures(Session& s, const QDateTime& from, const QDateTime& to) {
    LineFigureSteps steps(from, to);
    for (size_t i = 0; i < steps.sumSteps(); ++i) steps.readSums(s, i);
    steps.rank();
    for (size_t i = 0; i < steps.labelSteps(); ++i) steps.readLabels(s, i);
    return steps.finish();
}

namespace {

// One piece of one period.
struct PeriodPiece {
    size_t period;
    SumPiece piece;
};

// The stretches [lo, hi) of bucket starts that the pieces of one level need, overlapping or
// touching ones joined: each is read once for every piece inside it.
std::vector<std::pair<int64_t, int64_t>> stretches(std::vector<PeriodPiece> pieces) {
    std::sort(pieces.begin(), pieces.end(), [](const PeriodPiece& a, const PeriodPiece& b) { return a.piece.lo < b.piece.lo; });
    std::vector<std::pair<int64_t, int64_t>> out;
    for (const PeriodPiece& p : pieces) {
        if (!out.empty() && p.piece.lo <= out.back().second) out.back().second = std::max(out.back().second, p.piece.hi);
        else out.emplace_back(p.piece.lo, p.piece.hi);
    }
    return out;
}

void addDocRow(ReportSummary& to, const QString& kind, int sign, int64_t n, int64_t total, int64_t tax) {
    if (kind == QLatin1String("credit_note")) {
        add(to.returns, sign * total);
        return;
    }
    add(to.revenue, sign * total);
    add(to.vat, sign * tax);
    to.sales += sign * n;
}

// The cost of raw line rows `g` of products `p` at their present cost.
QString rawCostSql() {
    return sumSql(timesSql(QStringLiteral("g.n"), costOfQtySql(QStringLiteral("g.qty"), QStringLiteral("p.cost"))));
}

}  // namespace

std::vector<ReportSummary> reportSummaries(Session& s, const std::vector<std::pair<QDateTime, QDateTime>>& periods) {
    static const QString docSumsSql = QStringLiteral("SELECT bucket, kind, SUM(n), ") + sumSql(QStringLiteral("total")) +
                                      QStringLiteral(", ") + sumSql(QStringLiteral("tax")) +
                                      QStringLiteral(" FROM report_doc_sums WHERE level = ? AND bucket >= ? AND bucket < ? "
                                                     "GROUP BY bucket, kind");
    // The cost the sums carry: a year of them holds a row per product and quantity each month, and
    // looking each row's product up cost most of a year's profit and loss.
    static const QString costSumsSql = QStringLiteral("SELECT bucket, ") + sumSql(QStringLiteral("cost")) +
                                       QStringLiteral(" FROM report_line_sums WHERE level = ? AND bucket >= ? AND bucket < ? "
                                                      "GROUP BY bucket");
    static const QString docRawSql = QStringLiteral("SELECT kind, SUM(n), ") + sumSql(QStringLiteral("total")) +
                                     QStringLiteral(", ") + sumSql(QStringLiteral("tax")) + QStringLiteral(" FROM (") +
                                     rawDocSumsSql() + QStringLiteral(") GROUP BY kind");
    static const QString costRawSql = QStringLiteral("SELECT COALESCE(") + rawCostSql() + QStringLiteral(", 0) FROM (") +
                                      rawLineSumsSql() + QStringLiteral(") g JOIN products p ON p.id = g.pid");
    std::vector<ReportSummary> out(periods.size());
    std::map<int, std::vector<PeriodPiece>> byLevel;
    for (size_t i = 0; i < periods.size(); ++i) {
        for (const SumPiece& p : piecesOf(periods[i].first, periods[i].second)) {
            if (p.level != SumLevel::Raw) {
                byLevel[static_cast<int>(p.level)].push_back({i, p});
                continue;
            }
            ReportSummary& to = out[i];
            s.forEach(docRawSql, {p.lo, p.hi}, [&to, &p](const ResultRow& r) {
                addDocRow(to, str(r, 0), p.sign, num(r, 1), num(r, 2), num(r, 3));
                return true;
            });
            if (const auto cost = s.queryOne(costRawSql, {p.lo, p.hi})) add(to.cost, p.sign * num(*cost, 0));
        }
    }
    for (const auto& [level, pieces] : byLevel) {
        // Every piece whose buckets hold `bucket`, with its sign.
        const auto each = [&pieces](int64_t bucket, auto&& add) {
            for (const PeriodPiece& p : pieces)
                if (bucket >= p.piece.lo && bucket < p.piece.hi) add(p.period, p.piece.sign);
        };
        for (const auto& [lo, hi] : stretches(pieces)) {
            const std::vector<SqlValue> binds{int64_t{level}, lo, hi};
            s.forEach(docSumsSql, binds, [&](const ResultRow& r) {
                const QString kind = str(r, 1);
                each(num(r, 0), [&](size_t period, int sign) {
                    addDocRow(out[period], kind, sign, num(r, 2), num(r, 3), num(r, 4));
                });
                return true;
            });
            s.forEach(costSumsSql, binds, [&](const ResultRow& r) {
                const int64_t cost = num(r, 1);
                each(num(r, 0), [&](size_t period, int sign) { add(out[period].cost, sign * cost); });
                return true;
            });
        }
    }
    return out;
}

int64_t reportCost(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sumsSql = QStringLiteral("SELECT COALESCE(") + sumSql(QStringLiteral("cost")) +
                                   QStringLiteral(", 0) AS cost FROM report_line_sums WHERE level = ? AND bucket >= ? AND bucket < ?");
    static const QString rawSql = QStringLiteral("SELECT COALESCE(") + rawCostSql() + QStringLiteral(", 0) AS cost FROM (") +
                                  rawLineSumsSql() + QStringLiteral(") g JOIN products p ON p.id = g.pid");
    int64_t cost = 0;
    forEachRow(s, piecesOf(from, to), sumsSql, rawSql,
               [&cost](const ResultRow& r, int sign) { add(cost, sign * num(r, 0)); });
    return cost;
}

std::map<int64_t, int64_t> reportUndiscountedLinesByRate(Session& s, const QDateTime& from, const QDateTime& to) {
    static const QString sumsSql = QStringLiteral(
        "SELECT rate, lines, n FROM report_vat_sums WHERE level = ? AND bucket >= ? AND bucket < ?");
    static const QString rawSql = rawVatSumsSql();
    std::map<int64_t, std::pair<int64_t, int64_t>> sums;  // rate → lines, how many
    forEachRow(s, piecesOf(from, to), sumsSql, rawSql, [&sums](const ResultRow& r, int sign) {
        auto& [lines, n] = sums[num(r, 0)];
        add(lines, sign * num(r, 1));
        n += sign * num(r, 2);
    });
    // A rate is listed when a line of the period has it, even if its lines add up to nothing.
    std::map<int64_t, int64_t> out;
    for (const auto& [rate, sum] : sums)
        if (sum.second > 0) out.emplace(rate, sum.first);
    return out;
}

}  // namespace vantrel
