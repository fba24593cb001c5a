// The report sums: after any mix of writes (sales, returns, cancellations, edits, deletions, rows
// from a peer, a repair, a restore) every section of every period reads exactly what the full
// queries over the documents give; the sums never leave the PC; they are made again when stale.
#include "cash_money_fixture.h"

#include "core/db/party_sums.h"
#include "core/db/report_sums.h"
#include "core/db/session.h"
#include "core/services/backup_service.h"
#include "core/services/period_report.h"
#include "core/services/report_figures.h"
#include "core/services/report_recompute.h"
#include "core/sync/sync_message.h"
#include "core/sync/sync_service.h"

#include <QRegularExpression>

#include <map>
#include <random>

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::test;

namespace {

// Every section of a period, both ways.
struct Sections {
    ReportSummary summary;
    std::vector<ProductStat> top;
    VatByRate vat;
    int64_t discounts = 0;
    std::vector<Ranked> customers, categories, users;
    HourTotals hours{};
    int64_t net = 0;
    bool operator==(const Sections&) const = default;
};

Sections fromSums(Session& s, const QDateTime& from, const QDateTime& to, AppDatabase& db) {
    ReportService reports(db);
    MoreReports more(db);
    Sections out;
    out.summary = reports.summaryIn(s, from, to);
    out.top = reports.topProductsIn(s, from, to);
    out.vat = more.vatByRateIn(s, from, to);
    out.discounts = more.discountsIn(s, from, to);
    out.customers = more.topCustomersIn(s, from, to);
    out.categories = more.salesByCategoryIn(s, from, to);
    out.users = more.salesByUserIn(s, from, to);
    out.hours = more.salesByHourIn(s, from, to);
    out.net = reportNetSalesIn(s, from, to);
    return out;
}

Sections recomputed(Session& s, const QDateTime& from, const QDateTime& to) {
    Sections out;
    out.summary = reportRecompute::summary(s, from, to);
    out.top = reportRecompute::topProducts(s, from, to);
    out.vat = reportRecompute::vatByRate(s, from, to);
    out.discounts = reportRecompute::discounts(s, from, to);
    out.customers = reportRecompute::topCustomers(s, from, to);
    out.categories = reportRecompute::salesByCategory(s, from, to);
    out.users = reportRecompute::salesByUser(s, from, to);
    out.hours = reportRecompute::salesByHour(s, from, to);
    out.net = reportRecompute::netSales(s, from, to);
    return out;
}

std::string describe(const Sections& x) {
    QStringList out;
    out << QStringLiteral("revenue %1 returns %2 cost %3 vat %4 sales %5")
               .arg(x.summary.revenue)
               .arg(x.summary.returns)
               .arg(x.summary.cost)
               .arg(x.summary.vat)
               .arg(x.summary.sales);
    for (const auto& p : x.top) out << QStringLiteral("top %1 %2 %3 %4").arg(p.label).arg(p.qty).arg(p.revenue).arg(p.margin);
    for (const auto& v : x.vat.lines) out << QStringLiteral("vat %1 %2 %3").arg(v.rate).arg(v.base).arg(v.vat);
    out << QStringLiteral("stamp %1 discounts %2 net %3").arg(x.vat.stamp).arg(x.discounts).arg(x.net);
    for (const auto& r : x.customers) out << QStringLiteral("customer %1 %2 %3").arg(r.key).arg(r.total).arg(r.count);
    for (const auto& r : x.categories) out << QStringLiteral("category %1 %2 %3").arg(r.key).arg(r.total).arg(r.count);
    for (const auto& r : x.users) out << QStringLiteral("user %1 %2 %3").arg(r.key).arg(r.total).arg(r.count);
    QStringList hours;
    for (int64_t h : x.hours) hours << QString::number(h);
    out << QStringLiteral("hours ") + hours.join(u',');
    return out.join(u'\n').toStdString();
}

// A store that writes documents at random, as sales, edits and mistakes would.
class RandomWriter {
public:
    RandomWriter(AppDatabase& db, uint32_t seed, QString prefix, std::vector<QString> products,
                 std::vector<QString> parties)
        : db_(db), rng_(seed), moves_(seed + 1), prefix_(std::move(prefix)), products_(std::move(products)),
          parties_(std::move(parties)) {}

    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(rng_); }
    bool chance(int percent) { return pick(100) < percent; }

    // A local time between November 2024 and February 2026: across two new years and the clocks'
    // changes of 2025.
    int64_t randomDate() {
        const int64_t from = QDateTime(QDate(2024, 11, 1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
        const int64_t to = QDateTime(QDate(2026, 3, 1), QTime(0, 0), Qt::LocalTime).toSecsSinceEpoch();
        return std::uniform_int_distribution<int64_t>(from, to - 1)(rng_);
    }

    void step() {
        const int what = pick(100);
        await(db_.transaction([&](Session& s) {
            if (what < 40 || docs_.empty()) newDocument(s);
            else if (what < 50) s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled', updated_at = updated_at + 1 "
                                                         "WHERE id = ?"), {anyDoc()});
            else if (what < 58) s.execute(QStringLiteral("UPDATE documents SET date = ?, updated_at = updated_at + 1 WHERE id = ?"),
                                          {randomDate(), anyDoc()});
            else if (what < 64) s.execute(QStringLiteral("UPDATE documents SET discount = ?, total = total + 7, tax = tax + 1, "
                                                         "updated_at = updated_at + 1 WHERE id = ?"),
                                          {int64_t{chance(50) ? 0 : 50 * (1 + pick(5))}, anyDoc()});
            else if (what < 72) editLine(s);
            else if (what < 76) s.execute(QStringLiteral("UPDATE documents SET deleted_at = CASE WHEN deleted_at IS NULL THEN 1 "
                                                         "END, updated_at = updated_at + 1 WHERE id = ?"), {anyDoc()});
            else if (what < 80) s.execute(QStringLiteral("UPDATE documents SET status = 'final', kind = ?, "
                                                         "updated_at = updated_at + 1 WHERE id = ?"),
                                          {kind(), anyDoc()});
            else if (what < 84) s.execute(QStringLiteral("UPDATE documents SET user_id = ?, party_id = ?, "
                                                         "updated_at = updated_at + 1 WHERE id = ?"),
                                          {user(), party(), anyDoc()});
            else if (what < 88) {
                const QString doc = anyDoc();
                s.execute(QStringLiteral("DELETE FROM document_lines WHERE document_id = ?"), {doc});
                s.execute(QStringLiteral("DELETE FROM payments WHERE document_id = ?"), {doc});
                if (chance(50)) s.execute(QStringLiteral("DELETE FROM documents WHERE id = ?"), {doc});
            } else if (what < 91) {
                // A new cost: every line of the product, old and new, costs it from now on.
                s.execute(QStringLiteral("UPDATE products SET cost = ?, updated_at = updated_at + 1 WHERE id = ?"),
                          {int64_t{pick(5000)}, products_[static_cast<size_t>(pick(static_cast<int>(products_.size())))]});
            } else newDocument(s);
            moveStock(s);
            pay(s);
        }));
    }

    const std::vector<QString>& documents() const { return docs_; }

private:
    // Payments linked to documents (mostly received), part or whole, edited, moved and deleted:
    // what the invoice dues follow. Drawn from the second sequence. Some go in a direction that
    // is neither "in" nor "out", as a peer or an old backup may store them: for a party's balance
    // they go the other way than its settling direction.
    void pay(Session& s) {
        const auto draw = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(moves_); };
        const auto someDoc = [&] { return docs_[static_cast<size_t>(draw(static_cast<int>(docs_.size())))]; };
        const int what = draw(100);
        if (what < 35 || payIds_.empty()) {
            const QString id = prefix_ + QStringLiteral("y%1").arg(payIds_.size() + 1);
            // Whole, part or more than the total; a document deleted since takes no payment.
            s.execute(QStringLiteral("INSERT INTO payments (id, created_at, updated_at, party_id, document_id, amount, "
                                     "direction, date) SELECT ?1, 1, 1, party_id, id, "
                                     "CASE ?2 WHEN 0 THEN total WHEN 1 THEN total / 2 ELSE ?3 END, ?4, 1 "
                                     "FROM documents WHERE id = ?5"),
                      {id, int64_t{draw(3)}, int64_t{draw(6000)}, direction(draw(12)), someDoc()});
            payIds_.push_back(id);
            return;
        }
        const QString payment = payIds_[static_cast<size_t>(draw(static_cast<int>(payIds_.size())))];
        if (what < 50)
            s.execute(QStringLiteral("UPDATE payments SET amount = amount + ?, updated_at = updated_at + 1 WHERE id = ?"),
                      {int64_t{draw(2001) - 1000}, payment});
        else if (what < 60)
            s.execute(QStringLiteral("UPDATE payments SET deleted_at = CASE WHEN deleted_at IS NULL THEN 1 END, "
                                     "updated_at = updated_at + 1 WHERE id = ?"),
                      {payment});
        else if (what < 66)
            s.execute(QStringLiteral("UPDATE payments SET document_id = ?, updated_at = updated_at + 1 WHERE id = ? "
                                     "AND EXISTS (SELECT 1 FROM documents WHERE id = ?1)"),
                      {someDoc(), payment});
        else if (what < 70)
            s.execute(QStringLiteral("DELETE FROM payments WHERE id = ?"), {payment});
        else if (what < 74)
            s.execute(QStringLiteral("UPDATE documents SET due_date = CASE WHEN due_date IS NULL THEN date ELSE NULL END, "
                                     "total = total + 100, updated_at = updated_at + 1 WHERE id = ?"),
                      {someDoc()});
        else if (what < 80)
            s.execute(QStringLiteral("UPDATE payments SET direction = ?, updated_at = updated_at + 1 WHERE id = ?"),
                      {direction(draw(12)), payment});
        else if (what < 84)
            s.execute(QStringLiteral("UPDATE payments SET party_id = ?, updated_at = updated_at + 1 WHERE id = ?"),
                      {draw(4) == 0 ? SqlValue{} : SqlValue{parties_[static_cast<size_t>(draw(static_cast<int>(parties_.size())))]},
                       payment});
    }

    // Mostly received, some paid out, some neither: an unknown word, an empty one, another case.
    static QString direction(int draw) {
        static const char* const directions[] = {"in", "in", "in", "in", "in", "in", "out", "out", "refund", "", "IN", "out "};
        return QString::fromLatin1(directions[draw]);
    }

    // Stock movements written, edited and deleted beside the documents, drawn from their own
    // sequence so that the documents written stay those of the seed.
    void moveStock(Session& s) {
        const auto draw = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(moves_); };
        const int what = draw(100);
        const QString product = products_[static_cast<size_t>(draw(static_cast<int>(products_.size())))];
        if (what < 45 || moveIds_.empty()) {
            const QString id = prefix_ + QStringLiteral("m%1").arg(moveIds_.size() + 1);
            s.execute(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind, "
                                     "deleted_at) VALUES (?, 1, 1, ?, ?, 'adjustment', ?)"),
                      {id, product, int64_t{(draw(21) - 10) * 250}, draw(10) == 0 ? SqlValue{int64_t{1}} : SqlValue{}});
            moveIds_.push_back(id);
            return;
        }
        const QString move = moveIds_[static_cast<size_t>(draw(static_cast<int>(moveIds_.size())))];
        if (what < 60)
            s.execute(QStringLiteral("UPDATE stock_movements SET qty = ?, updated_at = updated_at + 1 WHERE id = ?"),
                      {int64_t{(draw(21) - 10) * 100}, move});
        else if (what < 70)
            s.execute(QStringLiteral("UPDATE stock_movements SET deleted_at = CASE WHEN deleted_at IS NULL THEN 1 END, "
                                     "updated_at = updated_at + 1 WHERE id = ?"),
                      {move});
        else if (what < 78)
            s.execute(QStringLiteral("UPDATE stock_movements SET product_id = ?, updated_at = updated_at + 1 WHERE id = ?"),
                      {product, move});
        else if (what < 84)
            s.execute(QStringLiteral("DELETE FROM stock_movements WHERE id = ?"), {move});
    }

    QString anyDoc() { return docs_[static_cast<size_t>(pick(static_cast<int>(docs_.size())))]; }
    QString kind() {
        static const char* const kinds[] = {"receipt", "receipt", "invoice", "credit_note", "quote"};
        return QString::fromLatin1(kinds[pick(5)]);
    }
    SqlValue user() {
        static const char* const users[] = {"u1", "u2", "u3"};
        return chance(20) ? SqlValue{} : SqlValue{QString::fromLatin1(users[pick(3)])};
    }
    SqlValue party() { return chance(40) || parties_.empty() ? SqlValue{} : SqlValue{parties_[static_cast<size_t>(pick(static_cast<int>(parties_.size())))]}; }
    SqlValue product() {
        return chance(20) ? SqlValue{} : SqlValue{products_[static_cast<size_t>(pick(static_cast<int>(products_.size())))]};
    }
    int64_t rate() {
        static const int64_t rates[] = {0, 900, 1900};
        return rates[pick(3)];
    }
    int64_t qty() {
        static const int64_t qtys[] = {500, 1000, 1000, 2000, 3000, 1250};
        return qtys[pick(6)];
    }

    void insertLine(Session& s, const QString& doc) {
        const QString id = prefix_ + QStringLiteral("l%1").arg(++lines_);
        static const char* const labels[] = {"Bread", "Milk", "Service", "Fee"};
        // A product's lines are named by its id, so that no two best sellers tie on name as well as
        // on revenue (their order would then be anyone's).
        const SqlValue p = product();
        // The name carries the document's last character: a product is named differently on
        // different documents (renamed between sales), the same on all lines of one document.
        const QString label = isNull(p) ? QString::fromLatin1(labels[pick(4)]) : std::get<QString>(p) + u' ' + doc.right(1);
        s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, "
                                 "qty, unit_price, tax_rate, discount, line_total) VALUES (?, 1, 1, ?, ?, ?, ?, 0, ?, ?, ?)"),
                  {id, doc, p, label, qty(), rate(),
                   int64_t{chance(20) ? pick(50) : 0}, int64_t{pick(5000) + (chance(5) ? -3000 : 0)}});
        lineIds_.push_back(id);
    }

    void newDocument(Session& s) {
        const QString id = prefix_ + QStringLiteral("d%1").arg(++numbers_);
        const QString k = kind();
        static const char* const statuses[] = {"final", "final", "final", "final", "draft"};
        const int64_t date = randomDate();
        // Most invoices fall due some days after (or before) their date; drawn from the second
        // sequence, like the payments.
        const auto draw = [this](int n) { return std::uniform_int_distribution<int>(0, n - 1)(moves_); };
        const SqlValue due = k == QLatin1String("invoice") && draw(5) != 0 ? SqlValue{date + (draw(90) - 30) * 86400}
                                                                          : SqlValue{};
        s.execute(QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, tax, "
                                 "stamp, discount, total, user_id, party_id, due_date) "
                                 "VALUES (?, 1, 1, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)"),
                  {id, k, id, date, QString::fromLatin1(statuses[pick(5)]), int64_t{pick(900)},
                   int64_t{k == QLatin1String("invoice") && chance(50) ? 100 : 0},
                   int64_t{chance(25) ? 10 * (1 + pick(30)) : 0}, int64_t{pick(10000)}, user(), party(), due});
        const int lines = pick(5);
        for (int i = 0; i < lines; ++i) insertLine(s, id);
        docs_.push_back(id);
    }

    void editLine(Session& s) {
        if (lineIds_.empty()) return;
        const QString line = lineIds_[static_cast<size_t>(pick(static_cast<int>(lineIds_.size())))];
        switch (pick(4)) {
        case 0:
            s.execute(QStringLiteral("UPDATE document_lines SET qty = ?, line_total = line_total + 11, "
                                     "updated_at = updated_at + 1 WHERE id = ?"),
                      {qty(), line});
            break;
        case 1:
            s.execute(QStringLiteral("UPDATE document_lines SET product_id = ?1, label = COALESCE(?1 || ' ' || substr(document_id, -1), label), "
                                     "tax_rate = ?2, updated_at = updated_at + 1 WHERE id = ?3"),
                      {product(), rate(), line});
            break;
        case 2:
            s.execute(QStringLiteral("UPDATE document_lines SET deleted_at = CASE WHEN deleted_at IS NULL THEN 1 END, "
                                     "updated_at = updated_at + 1 WHERE id = ?"),
                      {line});
            break;
        default:
            s.execute(QStringLiteral("DELETE FROM document_lines WHERE id = ?"), {line});
            break;
        }
    }

    AppDatabase& db_;
    std::mt19937 rng_, moves_;
    QString prefix_;
    std::vector<QString> products_, parties_;
    std::vector<QString> docs_, lineIds_, moveIds_, payIds_;
    int numbers_ = 0;
    int lines_ = 0;
};

class ReportSumsTest : public CashMoneyFixture {
protected:
    // The sums as they stand, rows that add up to nothing left out.
    QStringList sums() {
        return sync([](Session& s) {
            QStringList out;
            const char* const queries[] = {
                "SELECT * FROM report_doc_sums WHERE n <> 0 OR total <> 0 OR tax <> 0 OR discount <> 0 OR stamp <> 0 "
                "ORDER BY 1, 2, 3, 4, 5, 6",
                "SELECT * FROM report_line_sums WHERE n <> 0 OR sold <> 0 OR sold_qty <> 0 OR revenue <> 0 "
                "OR discount <> 0 ORDER BY 1, 2, 3, 4, 5",
                "SELECT * FROM report_vat_sums WHERE lines <> 0 OR n <> 0 ORDER BY 1, 2, 3",
                "SELECT * FROM stock_sums WHERE qty <> 0 OR moves <> 0 OR last_sale IS NOT NULL ORDER BY 1",
                "SELECT * FROM invoice_dues ORDER BY 1",
                "SELECT * FROM party_sums WHERE debit <> 0 OR credit <> 0 OR paid_in <> 0 OR paid_out <> 0 "
                "OR paid_other <> 0 ORDER BY 1"};
            for (const char* q : queries)
                for (const ResultRow& r : s.query(QString::fromLatin1(q))) {
                    QStringList values;
                    for (const SqlValue& v : r.values()) values << sqlValueText(v);
                    out << values.join(u'|');
                }
            return out;
        });
    }

    // Every section of the periods the reports screen offers around several days, their previous
    // periods, all time, and random windows.
    void expectSameFigures(std::mt19937& rng, const char* when) {
        SCOPED_TRACE(when);
        std::vector<std::pair<QDateTime, QDateTime>> periods;
        for (const QDate day : {QDate(2025, 1, 1), QDate(2025, 3, 30), QDate(2025, 6, 15), QDate(2025, 10, 26),
                                QDate(2025, 12, 31), QDate(2026, 2, 14)}) {
            const QDateTime start = day.startOfDay();
            const QDateTime end = day.addDays(1).startOfDay();
            const QDate first(day.year(), day.month(), 1);
            for (const auto& [from, to] : std::vector<std::pair<QDateTime, QDateTime>>{
                     {start, end},
                     {day.addDays(-6).startOfDay(), end},
                     {first.startOfDay(), end},
                     {first.addMonths(-1).startOfDay(), first.startOfDay()},
                     {QDate(day.year(), 1, 1).startOfDay(), end}}) {
                periods.push_back({from, to});
                periods.push_back({from.addSecs(-from.secsTo(to)), from});  // the previous period
            }
        }
        periods.push_back({QDateTime::fromSecsSinceEpoch(0), QDateTime(QDate(2100, 1, 1), QTime(0, 0), Qt::UTC)});
        std::uniform_int_distribution<int64_t> instant(QDateTime(QDate(2024, 10, 1), QTime(0, 0)).toSecsSinceEpoch(),
                                                       QDateTime(QDate(2026, 4, 1), QTime(0, 0)).toSecsSinceEpoch());
        for (int i = 0; i < 12; ++i) {
            int64_t a = instant(rng), b = instant(rng);
            if (a > b) std::swap(a, b);
            periods.push_back({QDateTime::fromSecsSinceEpoch(a), QDateTime::fromSecsSinceEpoch(b)});
        }
        for (const auto& [from, to] : periods) {
            const auto [got, want] = sync([&, from = from, to = to](Session& s) {
                return std::make_pair(fromSums(s, from, to, *db), recomputed(s, from, to));
            });
            EXPECT_EQ(got, want) << from.toString(Qt::ISODate).toStdString() << " – "
                                 << to.toString(Qt::ISODate).toStdString() << "\nsums:\n"
                                 << describe(got) << "\nfull:\n"
                                 << describe(want);
        }
        // Many periods summed in one reading (the profit and loss' twelve months, but also periods
        // that overlap, nest or lie apart) give each period's own summary.
        std::vector<std::pair<QDateTime, QDateTime>> batch = periods;
        for (int m = 0; m < 14; ++m)
            batch.push_back({QDate(2025, 1, 1).addMonths(m).startOfDay(), QDate(2025, 1, 1).addMonths(m + 1).startOfDay()});
        const auto [together, alone] = sync([&](Session& s) {
            std::vector<ReportSummary> each;
            for (const auto& [from, to] : batch) each.push_back(reportRecompute::summary(s, from, to));
            return std::make_pair(ReportService(*db).summariesIn(s, batch), each);
        });
        ASSERT_EQ(together.size(), alone.size());
        for (size_t i = 0; i < alone.size(); ++i)
            EXPECT_EQ(together[i], alone[i]) << batch[i].first.toString(Qt::ISODate).toStdString() << " – "
                                             << batch[i].second.toString(Qt::ISODate).toStdString();
        // The balances and stock levels read from the sums are those the full queries give.
        const auto [fromSums, full] = sync([](Session& s) {
            QHash<QString, qint64> balances, stock;
            for (const ResultRow& r : s.query(balancesFromSumsSql()))
                balances.insert(r.text(QStringLiteral("id")), r.integer(QStringLiteral("balance")));
            for (const ResultRow& r : s.query(QStringLiteral("SELECT product_id, qty FROM stock_sums WHERE moves > 0")))
                stock.insert(r.text(QStringLiteral("product_id")), r.integer(QStringLiteral("qty")));
            return std::make_pair(std::make_pair(balances, stock), std::make_pair(s.balances(), s.stockLevels()));
        });
        EXPECT_EQ(fromSums.first, full.first);
        EXPECT_EQ(fromSums.second, full.second);
        // And the sums kept write by write are those made whole from the documents.
        const QStringList kept = sums();
        const auto latestLines = [this] {
            return sync([](Session& s) {
                std::map<QString, std::pair<int64_t, QString>> out;  // level|pid|bucket → date, label (stale: empty)
                for (const ResultRow& r : s.query(QStringLiteral(
                         "SELECT level || '|' || pid || '|' || bucket AS k, date, label, stale FROM report_label_sums")))
                    out[r.text(QStringLiteral("k"))] = {r.integer(QStringLiteral("date")),
                                                        r.integer(QStringLiteral("stale")) ? QString() : r.text(QStringLiteral("label"))};
                return out;
            });
        };
        const auto keptLatest = latestLines();
        sync([](Session& s) {
            dropReportSums(s);
            ensureReportSums(s);
        });
        EXPECT_EQ(kept, sums());
        // Each product's latest line per month and year: the one kept is the one made whole, or,
        // where the latest was taken away, marked unsure no earlier than the latest still there.
        const auto madeLatest = latestLines();
        for (const auto& [key, line] : madeLatest) {
            const auto found = keptLatest.find(key);
            ASSERT_NE(found, keptLatest.end()) << key.toStdString();
            if (found->second.second.isEmpty()) EXPECT_GE(found->second.first, line.first) << key.toStdString();
            else EXPECT_EQ(found->second, line) << key.toStdString();
        }
        for (const auto& [key, line] : keptLatest)
            if (!line.second.isEmpty()) { EXPECT_TRUE(madeLatest.count(key)) << key.toStdString(); }
    }
};

TEST_F(ReportSumsTest, EverySectionOfEveryPeriodMatchesTheFullQueriesAfterARandomMix) {
    // A zone whose clocks change, so that hours and days are not all alike.
    const ScopedTimeZone paris("Europe/Paris");
    std::mt19937 rng(20261215);
    const QString food = sync([&](Session& s) {
        return s.categories().insertReturning(CategoriesCompanion::insert(QStringLiteral("Food"))).id;
    });
    std::vector<QString> products;
    for (int i = 0; i < 8; ++i)
        products.push_back(product(QStringLiteral("P%1").arg(i), 100 + 37 * i, i % 3 == 0 ? std::optional(food) : std::nullopt));
    std::vector<QString> parties = {party(QStringLiteral("customer"), QStringLiteral("A")),
                                    party(QStringLiteral("customer"), QStringLiteral("B")),
                                    party(QStringLiteral("supplier"), QStringLiteral("S"))};

    // A peer PC with the same products and parties, whose documents arrive by replication.
    QTemporaryDir peerDir;
    AppDatabase peer(QStringLiteral("peer"), peerDir.path());
    sync::SyncService here(*db);
    sync::SyncService there(peer);
    await(here.ensureSetup());
    await(there.ensureSetup());
    auto fromPeer = [&, cursor = int64_t{0}]() mutable {
        const sync::SyncBatch batch = await(there.changesSince(cursor, 100000));
        cursor = batch.cursor;
        EXPECT_EQ(await(here.apply(sync::toJsonArray(batch.rows), false)), 0);
    };
    const auto toPeer = [&] {
        const sync::SyncBatch batch = await(here.changesSince(0, 100000));
        await(there.apply(sync::toJsonArray(batch.rows), false));
    };
    toPeer();

    RandomWriter mine(*db, rng(), QStringLiteral("a-"), products, parties);
    RandomWriter theirs(peer, rng(), QStringLiteral("b-"), products, parties);
    for (int i = 0; i < 250; ++i) mine.step();
    for (int i = 0; i < 150; ++i) theirs.step();
    fromPeer();
    expectSameFigures(rng, "sales, edits and replicated rows");

    // The present cost and category count: a product changes both.
    sync([&](Session& s) {
        s.execute(QStringLiteral("UPDATE products SET cost = 999, category_id = ? WHERE id = ?"), {food, products[1]});
    });
    // A repair: lines whose document is gone.
    sync([&](Session& s) {
        s.execute(QStringLiteral("PRAGMA foreign_keys = OFF"));
        s.execute(QStringLiteral("DELETE FROM documents WHERE id = ?"), {mine.documents().front()});
        s.execute(QStringLiteral("INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, "
                                 "unit_price, line_total) VALUES ('orphan', 1, 1, 'nowhere', 'X', 1000, 0, 500)"));
        s.execute(QStringLiteral("PRAGMA foreign_keys = ON"));
    });
    BackupService backups(*db, dir.path());
    await(backups.repair());
    for (int i = 0; i < 60; ++i) theirs.step();
    fromPeer();
    expectSameFigures(rng, "a new cost, a repair and more replicated rows");

    // A restore puts back an earlier state, sums included, and later writes keep them.
    const QByteArray saved = await(backups.exportBackup());
    EXPECT_FALSE(saved.contains("report_")) << "the sums are never exported";
    for (const char* derived : {"stock_sums", "invoice_dues", "party_sums"})
        EXPECT_FALSE(saved.contains(derived)) << derived << ": the sums are never exported";
    for (int i = 0; i < 80; ++i) mine.step();
    await(backups.restore(saved));
    expectSameFigures(rng, "a restore");
    for (int i = 0; i < 80; ++i) mine.step();
    for (int i = 0; i < 40; ++i) theirs.step();
    fromPeer();
    expectSameFigures(rng, "writes after the restore");

    // Nothing of the sums goes to a peer.
    for (const auto& r : await(here.changesSince(0, 100000)).rows) {
        EXPECT_FALSE(r.table.startsWith(QStringLiteral("report_")));
        EXPECT_FALSE(db::reportSumsTables().contains(r.table)) << r.table.toStdString();
    }
    await(peer.close());
}

TEST_F(ReportSumsTest, TheSumsAreMadeAgainWhenStaleAndTheYearReportReadsThem) {
    const QString p = product(QStringLiteral("Tea"), 400);
    document({.kind = QStringLiteral("receipt"), .total = 1000, .date = local(2025, 2, 10, 9), .userId = QStringLiteral("u1"),
              .lines = {{.productId = p, .label = QStringLiteral("Tea"), .qty = 2000, .lineTotal = 1000, .taxRate = 1900}}});
    const QDateTime from = local(2025, 1, 1), to = local(2026, 1, 1);
    const auto expected = sync([&](Session& s) { return recomputed(s, from, to); });
    ASSERT_EQ(expected.summary.cost, 800);

    // A stale version, a lost trigger, sums made under another zone: each is noticed at the next
    // opening and the sums made again from the documents.
    const char* const damages[] = {
        "UPDATE report_sums_meta SET value = '0' WHERE key = 'version'",
        "DROP TRIGGER rs_line_insert",
        "UPDATE report_sums_meta SET value = 'elsewhere' WHERE key = 'zone'",
        "DROP TABLE report_line_sums",
        "DROP TRIGGER ss_doc_update",
        "DROP TABLE stock_sums",
        "DROP INDEX report_line_sums_pid",
    };
    for (const char* damage : damages) {
        SCOPED_TRACE(damage);
        sync([&](Session& s) {
            s.execute(QString::fromLatin1(damage));
            s.execute(QStringLiteral("DELETE FROM report_doc_sums"));
        });
        await(db->close());
        db = std::make_unique<AppDatabase>(QStringLiteral("backoffice"), dir.path(), clock());
        EXPECT_TRUE(sync([](Session& s) { return reportSumsReady(s); }));
        EXPECT_EQ(sync([&](Session& s) { return fromSums(s, from, to, *db); }), expected);
    }

    const PeriodReport year = await(computePeriodReport(*db, from, to));
    EXPECT_EQ(year.summary, expected.summary);
    EXPECT_EQ(year.topProducts, expected.top);
    EXPECT_EQ(year.extra.byUser, expected.users);
    EXPECT_EQ(year.extra.vat, expected.vat);
}

// The previous version's sums (version 7) are as this version counts them, but for the invoice
// dues, which now find an invoice's credit notes by the sale they name. Opening its store counts
// the dues again and keeps the rest: counting a shop's year of lines again took tens of seconds of
// an upgrade. Kept or made again, the figures are those of sums made whole.
TEST_F(ReportSumsTest, SumsOfAnOlderVersionAreMadeAgainOnlyWhereTheyChangedSince) {
    const QString tea = product(QStringLiteral("Tea"), 400);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString invoice = document({.kind = QStringLiteral("invoice"), .total = 5000, .date = local(2025, 2, 10, 9),
                                      .partyId = karim,
                                      .lines = {{.productId = tea, .label = QStringLiteral("Tea"), .qty = 2000, .lineTotal = 5000}}});
    const QString creditNote = document({.kind = QStringLiteral("credit_note"), .total = 1000, .date = local(2025, 2, 11, 9),
                                         .partyId = karim,
                                         .lines = {{.productId = tea, .label = QStringLiteral("Tea"), .qty = 400, .lineTotal = 1000}}});
    sync([&](Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET due_date = ? WHERE id = ?"), {local(2025, 3, 1).toSecsSinceEpoch(), invoice});
        s.execute(QStringLiteral("UPDATE documents SET sale_id = ? WHERE id = ?"), {invoice, creditNote});
    });
    const QStringList whole = sums();
    ASSERT_TRUE(whole.contains(invoice + QStringLiteral("|") + QString::number(local(2025, 3, 1).toSecsSinceEpoch()) +
                               QStringLiteral("|4000")))
        << whole.join(QLatin1Char('\n')).toStdString();

    // As the previous version left them: its mark, and dues that knew nothing of the sale's id.
    sync([](Session& s) {
        s.execute(QStringLiteral("UPDATE report_sums_meta SET value = '7' WHERE key = 'version'"));
        s.execute(QStringLiteral("DELETE FROM invoice_dues"));
    });
    const QString file = db->filePath();
    await(db->close());
    QStringList ran;
    {
        Session opened(file, clock(), [](const QStringList&) {});
        opened.observeStatements([&ran](const QString& sql, const std::vector<SqlValue>&) { ran << sql.simplified(); });
        opened.ensureReady();
        EXPECT_TRUE(reportSumsReady(opened));
        opened.close();
    }
    const auto made = [&ran](const char* table) {
        return ran.filter(QRegularExpression(QStringLiteral("^CREATE TABLE %1 ").arg(QLatin1String(table)))).size();
    };
    EXPECT_EQ(made("invoice_dues"), 1);
    for (const char* kept : {"report_doc_sums", "report_line_sums", "report_vat_sums", "report_label_sums", "stock_sums",
                             "party_sums"})
        EXPECT_EQ(made(kept), 0) << kept;

    db = std::make_unique<AppDatabase>(QStringLiteral("backoffice"), dir.path(), clock());
    EXPECT_EQ(sums(), whole);
}

// Every write that the derived sums follow runs their triggers without a temporary b-tree: one is
// built anew each time a trigger runs a statement that needs it (a constant IN list of three or
// more values, an IN over a subquery, an UPDATE … FROM), and those cost a sale milliseconds per row
// written and a year of bulk-loaded receipts many minutes. EXPLAIN lists the triggers' programs
// after the statement's own, each statement of a trigger headed by its text.
TEST_F(ReportSumsTest, TheSumsTriggersOfAWriteBuildNoTemporaryTable) {
    const char* const writes[] = {
        "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total, tax, discount, party_id) "
        "VALUES ('x', 0, 0, 'invoice', 'X', 0, 'final', 100, 0, 0, 'p')",
        "UPDATE documents SET kind = 'receipt', status = 'cancelled', date = 9, total = 5, discount = 1, "
        "deleted_at = 3, party_id = 'q', due_date = 4 WHERE id = 'x'",
        "DELETE FROM documents WHERE id = 'x'",
        "INSERT INTO document_lines (id, created_at, updated_at, document_id, product_id, label, qty, unit_price, "
        "tax_rate, line_total, position) VALUES ('x', 0, 0, 'd', 'p', 'L', 1000, 100, 1900, 100, 0)",
        "UPDATE document_lines SET document_id = 'e', product_id = 'q', qty = 2, line_total = 3, deleted_at = 1 "
        "WHERE id = 'x'",
        "DELETE FROM document_lines WHERE id = 'x'",
        "INSERT INTO payments (id, created_at, updated_at, document_id, party_id, amount, direction, method, date) "
        "VALUES ('x', 0, 0, 'd', 'p', 100, 'in', 'cash', 0)",
        "UPDATE payments SET document_id = 'e', party_id = 'q', amount = 5, direction = 'out', deleted_at = 1 "
        "WHERE id = 'x'",
        "DELETE FROM payments WHERE id = 'x'",
        "INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) VALUES ('x', 0, 0, 'p', 1, 'in')",
        "UPDATE stock_movements SET product_id = 'q', qty = 2, deleted_at = 1 WHERE id = 'x'",
        "DELETE FROM stock_movements WHERE id = 'x'",
        "INSERT INTO products (id, created_at, updated_at, name, price, cost) VALUES ('x', 0, 0, 'X', 100, 50)",
        "UPDATE products SET cost = 60 WHERE id = 'x'",
        "DELETE FROM products WHERE id = 'x'",
    };
    for (const char* write : writes) {
        SCOPED_TRACE(write);
        const QStringList built = sync([write](Session& s) {
            QStringList out;
            QString statement;  // the trigger statement the opcodes belong to
            for (const ResultRow& r : s.query(QStringLiteral("EXPLAIN ") + QString::fromLatin1(write))) {
                const QString opcode = r.text(QStringLiteral("opcode"));
                if (opcode == QLatin1String("Trace")) statement = r.text(QStringLiteral("p4"));
                if (opcode == QLatin1String("OpenEphemeral")) out << statement;
            }
            return out;
        });
        EXPECT_TRUE(built.isEmpty()) << built.join(QStringLiteral("\n")).toStdString();
    }
}

TEST(ReportSumsCover, PiecesAddUpToThePeriod) {
    const auto utc = [](int y, int m, int d, int h = 0) {
        return QDateTime(QDate(y, m, d), QTime(h, 0), Qt::UTC).toSecsSinceEpoch();
    };
    struct Case {
        int64_t from, to;
        int wholeYears, wholeMonths;  // pieces of each level expected
    } cases[] = {
        {utc(2024, 12, 31, 23), utc(2025, 12, 31, 23), 1, 0},  // a local year an hour off UTC
        {utc(2025, 1, 1), utc(2025, 12, 16), 1, 1},            // this year so far: the rest of December taken away
        {utc(2025, 3, 1), utc(2025, 3, 10), 0, 0},             // a few days: the documents alone
        {utc(2025, 2, 28, 23), utc(2025, 3, 31, 22), 0, 1},    // a local month
        {utc(2025, 6, 20), utc(2025, 7, 10), 0, 0},
        {0, utc(2100, 1, 1), 1, 0},                            // all time
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.from);
        const auto pieces = coverPeriod(c.from, c.to);
        int years = 0, months = 0;
        // Each instant of the sample counted exactly once inside the period, never outside.
        std::vector<int64_t> probes = {c.from - 1, c.from, c.to - 1, c.to};
        for (int64_t t = c.from; t < c.to; t += std::max<int64_t>(1, (c.to - c.from) / 997)) probes.push_back(t);
        for (const SumPiece& p : pieces) {
            if (p.level == SumLevel::Year) ++years;
            if (p.level == SumLevel::Month) ++months;
            probes.push_back(p.lo);
            probes.push_back(p.hi - 1);
        }
        EXPECT_EQ(years, c.wholeYears);
        EXPECT_EQ(months, c.wholeMonths);
        for (int64_t t : probes) {
            int counted = 0;
            for (const SumPiece& p : pieces) {
                // Buckets start at lo and end at hi, both bucket starts: a piece covers [lo, hi).
                if (t >= p.lo && t < p.hi) counted += p.sign;
            }
            EXPECT_EQ(counted, t >= c.from && t < c.to ? 1 : 0) << t;
        }
    }
}

}  // namespace
