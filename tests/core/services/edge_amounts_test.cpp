// A store holding amounts and quantities at the edges of 64 bits (put there by a restore of an
// earlier version, a peer, a crafted file): it opens, also when its derived sums are made again,
// and every balance, stock level and report figure is a whole number, the value beyond the bound
// counted at the bound.
#include "cash_money_fixture.h"

#include "core/db/party_sums.h"
#include "core/db/report_sums.h"
#include "core/money/stored_bound.h"
#include "core/services/period_report.h"
#include "core/services/shop_service.h"

#include <limits>

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::test;

namespace {

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t B = kMaxStoredMagnitude;

class EdgeAmounts : public CashMoneyFixture {
protected:
    struct Ids {
        QString customer, supplier, stocked, costly;
    };

    // The store of the example: a receipt of 2^63 − 1 beside an ordinary one, a credit note of
    // −2^63, payments at both edges, stock movements and a product cost at the edge.
    Ids fill() {
        dropStoredBoundGuard(*db);  // as an earlier program left them
        Ids ids;
        ids.customer = party(QStringLiteral("customer"), QStringLiteral("A"));
        ids.supplier = party(QStringLiteral("supplier"), QStringLiteral("S"));
        ids.stocked = product(QStringLiteral("Stocked"), 100);
        ids.costly = product(QStringLiteral("Costly"), kMax);
        document({.total = kMax, .partyId = ids.customer,
                  .lines = {{.productId = ids.costly, .label = QStringLiteral("Costly"), .qty = 2000, .lineTotal = 700}}});
        document({.total = 1000, .partyId = ids.customer,
                  .lines = {{.productId = ids.costly, .label = QStringLiteral("Costly"), .qty = kMax, .lineTotal = 300}}});
        document({.kind = QStringLiteral("credit_note"), .total = kMin, .partyId = ids.customer});
        document({.kind = QStringLiteral("purchase"), .total = kMin, .partyId = ids.supplier});
        payment({.amount = kMax, .direction = QStringLiteral("in"), .partyId = ids.customer});
        payment({.amount = kMin, .direction = QStringLiteral("out"), .partyId = ids.supplier});
        payment({.amount = kMax, .direction = QStringLiteral("refund"), .partyId = ids.supplier});
        sync([&](Session& s) {
            int n = 0;
            for (const int64_t qty : {kMax, kMax, kMin})
                s.execute(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                                         "VALUES (?, 1, 1, ?, ?, 'adjustment')"),
                          {QStringLiteral("m%1").arg(++n), ids.stocked, qty});
        });
        return ids;
    }

    // Every value of every derived sum that is not a whole number, as "table.column".
    QStringList notWhole() {
        return sync([](Session& s) {
            QStringList out;
            for (const QString& table : reportSumsTables()) {
                for (const ResultRow& c : s.query(QStringLiteral("SELECT name FROM pragma_table_info(?)"), {table})) {
                    const QString column = c.text(QStringLiteral("name"));
                    const auto n = s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM \"%1\" WHERE typeof(\"%2\") = 'real'")
                                                  .arg(table, column));
                    if (n->integer(QStringLiteral("n")) > 0) out << table + QLatin1Char('.') + column;
                }
            }
            return out;
        });
    }

    void expectHeldFigures(const Ids& ids) {
        // Balances: the live stream read from the sums and the full query agree.
        QObject owner;
        auto* live = db->watchBalances(&owner);
        ASSERT_TRUE(waitUntil([&] { return live->hasValue(); }));
        const QHash<QString, qint64> full = sync([](Session& s) { return s.balances(); });
        EXPECT_EQ(live->value(), full);
        // B + 1000 owed, −B credited back, B paid.
        EXPECT_EQ(full.value(ids.customer), B + 1000 + B - B);
        // −B bought, −B paid out, B paid back the other way.
        EXPECT_EQ(full.value(ids.supplier), -B + B + B);
        EXPECT_EQ(sync([](Session& s) { return s.stockLevels(); }).value(ids.stocked), B + B - B);
        // The dashboard's sales of the day.
        ShopService shop(*db, QStringLiteral("dev-1"));
        auto* today = shop.watchSalesSince(local(2025, 3, 12), &owner);
        ASSERT_TRUE(waitUntil([&] { return today->hasValue(); }));
        EXPECT_EQ(today->value().total, B + 1000);

        // The report of the month (its sums) and of the day (its documents) read the same.
        for (const auto& [from, to] : {std::pair{local(2025, 3, 1), local(2025, 4, 1)},
                                       std::pair{local(2025, 3, 12), local(2025, 3, 13)}}) {
            SCOPED_TRACE(from.toString(Qt::ISODate).toStdString());
            const PeriodReport report = await(computePeriodReport(*db, from, to));
            EXPECT_EQ(report.summary.revenue, B + 1000);
            EXPECT_EQ(report.summary.returns, -B);
            EXPECT_EQ(report.summary.sales, 2);
            // 2 units at B, then B × B ÷ 1000: beyond every figure, shown at the figures' bound.
            EXPECT_EQ(report.summary.cost, kMaxFigureMagnitude);
            ASSERT_EQ(report.topProducts.size(), 1u);
            EXPECT_EQ(report.topProducts[0].qty, 2000 + B);
            int64_t days = 0;
            for (const DayTotal& d : report.salesByDay) days += d.total;
            EXPECT_EQ(days, B + 1000 - -B);
        }
    }
};

}  // namespace

// Fault: the sums' triggers turned such a total into a real (9.22e18) and SUM failed with
// "integer overflow" when the sums were made again: once their version or the time zone changed,
// the store no longer opened at all.
TEST_F(EdgeAmounts, AStoreHoldingEdgeAmountsOpensAndShowsHeldFigures) {
    const Ids ids = fill();
    EXPECT_EQ(notWhole(), QStringList());
    expectHeldFigures(ids);

    const char* const stale[] = {"UPDATE report_sums_meta SET value = '0' WHERE key = 'version'",
                                 "UPDATE report_sums_meta SET value = 'elsewhere' WHERE key = 'zone'"};
    for (const char* damage : stale) {
        SCOPED_TRACE(damage);
        sync([&](Session& s) { s.execute(QString::fromLatin1(damage)); });
        await(db->close());
        db = std::make_unique<AppDatabase>(QStringLiteral("backoffice"), dir.path(), clock());
        ASSERT_NO_THROW(sync([](Session& s) { EXPECT_TRUE(reportSumsReady(s)); }));
        EXPECT_EQ(notWhole(), QStringList());
        expectHeldFigures(ids);
    }

    // Later writes keep the sums whole: one more receipt of the customer at the edge.
    dropStoredBoundGuard(*db);
    document({.total = kMax, .partyId = ids.customer});
    EXPECT_EQ(notWhole(), QStringList());
    EXPECT_EQ(sync([](Session& s) { return s.balances(); }).value(ids.customer), B + 1000 + B);
}
