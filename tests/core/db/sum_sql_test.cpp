// The SQL that adds up stored amounts: the exact figure wherever it lies within the figures'
// bound, the bound beyond it, a whole number always, and never a failure, whatever 64-bit values
// the rows hold.
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/stored_amounts.h"
#include "core/db/sum_sql.h"
#include "core/money/stored_bound.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <limits>
#include <random>

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::await;

namespace {

using Wide = __int128;
constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();
constexpr int64_t B = kMaxStoredMagnitude;
constexpr int64_t S = kMaxFigureMagnitude;

int64_t held(Wide v) { return static_cast<int64_t>(v > S ? S : v < -S ? -S : v); }
int64_t bounded(int64_t v) { return v > B ? B : v < -B ? -B : v; }

class SumSql : public ::testing::Test {
protected:
    QTemporaryDir dir;
    AppDatabase db{QStringLiteral("sums"), dir.path()};

    // The one value of `sql` over the rows (x, y) of table v, with its SQL type.
    std::pair<QString, SqlValue> read(const QString& sql, const std::vector<std::pair<int64_t, int64_t>>& rows) {
        return await(db.transaction([&](Session& s) {
            s.execute(QStringLiteral("CREATE TEMP TABLE IF NOT EXISTS v (x INTEGER, y INTEGER)"));
            s.execute(QStringLiteral("DELETE FROM v"));
            for (const auto& [x, y] : rows) s.execute(QStringLiteral("INSERT INTO v (x, y) VALUES (?, ?)"), {x, y});
            const auto row = s.queryOne(QStringLiteral("SELECT typeof(r) AS t, r FROM (SELECT ") + sql + QStringLiteral(" AS r FROM v)"));
            return std::make_pair(row->text(QStringLiteral("t")), row->values()[1]);
        }));
    }
};

}  // namespace

TEST_F(SumSql, ASumIsExactWithinTheBoundAndHeldBeyondItWhateverTheRowsHold) {
    struct Case {
        const char* what;
        std::vector<int64_t> values;  // one row each
    };
    std::vector<Case> cases = {
        {"small", {1, -2, 3, 40000, -17}},
        {"negative low parts", {-1, -16777216, -16777217, 16777215, 16777216}},
        {"the bound, a hundred times", std::vector<int64_t>(100, B)},
        {"beyond the figures", std::vector<int64_t>(101, B)},
        {"below the figures", std::vector<int64_t>(150, -B)},
        {"the 64-bit edges", {kMax, kMax, kMin, 5}},
        {"beyond 64 bits", std::vector<int64_t>(5, kMax)},
        {"beyond 64 bits, negative", std::vector<int64_t>(5, kMin)},
    };
    std::mt19937_64 rng(20261215);
    for (int i = 0; i < 40; ++i) {
        Case c{"random", {}};
        const int n = 1 + static_cast<int>(rng() % 300);
        for (int k = 0; k < n; ++k) c.values.push_back(static_cast<int64_t>(rng()) >> (rng() % 64));
        cases.push_back(std::move(c));
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Wide exact = 0;
        std::vector<std::pair<int64_t, int64_t>> rows;
        for (int64_t v : c.values) {
            exact += bounded(v);
            rows.emplace_back(v, 0);
        }
        const auto [type, value] = read(sumSql(boundedSql(QStringLiteral("x"))), rows);
        EXPECT_EQ(type, QStringLiteral("integer"));
        EXPECT_EQ(std::get<int64_t>(value), held(exact));
    }
    // Over no rows, like SUM: null.
    EXPECT_EQ(read(sumSql(boundedSql(QStringLiteral("x"))), {}).first, QStringLiteral("null"));
}

// Fault: a replicated amount "12x" ranked above every number in the bound's test and counted
// at the bound: a party's balance moved by 10^16 DA. A text counts as nothing.
TEST_F(SumSql, ATextCountsAsNothing) {
    const auto one = [this](const QString& value) {
        return await(db.run([&](Session& s) {
            return s.queryOne(QStringLiteral("SELECT ") + boundedSql(QStringLiteral("?1")) + QStringLiteral(" AS r"), {SqlValue{value}})
                ->values()
                .front();
        }));
    };
    for (const char* text : {"12x", "", "99999999999999999999"}) EXPECT_EQ(one(QString::fromLatin1(text)), SqlValue{int64_t{0}}) << text;
    // Numbers as before.
    EXPECT_EQ(read(boundedSql(QStringLiteral("x")), {{B + 1, 0}}).second, SqlValue{B});
    EXPECT_EQ(read(boundedSql(QStringLiteral("x")), {{-B - 1, 0}}).second, SqlValue{-B});
    EXPECT_EQ(read(boundedSql(QStringLiteral("x")), {{1234, 0}}).second, SqlValue{int64_t{1234}});
}

TEST_F(SumSql, AProductIsExactWithinTheBoundAndHeldBeyondIt) {
    std::vector<std::pair<int64_t, int64_t>> cases = {
        {2000, 1550}, {-2500, 333}, {1001, -999}, {-1, -1}, {999, 1}, {B, B}, {-B, B}, {B, 1000}, {1000, B},
        {B, 999}, {123456789, 98765432}, {kMax, kMax}, {kMin, kMax}, {kMin, kMin}, {0, kMin},
    };
    std::mt19937_64 rng(7);
    for (int i = 0; i < 400; ++i)
        cases.push_back({static_cast<int64_t>(rng()) >> (rng() % 64), static_cast<int64_t>(rng()) >> (rng() % 64)});
    for (const auto& [qty, cost] : cases) {
        SCOPED_TRACE(std::to_string(qty) + " × " + std::to_string(cost));
        // SQLite's division truncates toward zero, as C++'s does.
        const Wide exact = Wide(bounded(qty)) * bounded(cost) / 1000;
        const auto [type, value] = read(costOfQtySql(QStringLiteral("x"), QStringLiteral("y")), {{qty, cost}});
        ASSERT_EQ(type, QStringLiteral("integer"));
        EXPECT_EQ(std::get<int64_t>(value), held(exact));
        // A count times such a cost, and two held figures added.
        const auto times = read(timesSql(QStringLiteral("x"), QStringLiteral("y")), {{qty, held(exact)}});
        ASSERT_EQ(times.first, QStringLiteral("integer"));
        EXPECT_EQ(std::get<int64_t>(times.second), held(Wide(qty) * held(exact)));
        const auto sum = read(addSql(QStringLiteral("x"), QStringLiteral("y")), {{held(Wide(qty)), held(exact)}});
        EXPECT_EQ(std::get<int64_t>(sum.second), held(Wide(held(Wide(qty))) + held(exact)));
    }
}

// The columns the stored bound holds are whole-number columns of the store: a name that no longer
// matches (a column renamed) would leave its values unbounded at every door.
TEST(StoredAmounts, EveryBoundedColumnIsAWholeNumberColumnOfTheStore) {
    for (const MeasuredColumn& m : measuredColumns()) {
        const TableSpec* table = nullptr;
        for (const TableSpec* t : AppDatabase::allTables())
            if (t->name == QLatin1String(m.table)) table = t;
        ASSERT_NE(table, nullptr) << m.table;
        const ColumnSpec* column = table->column(QLatin1String(m.column));
        ASSERT_NE(column, nullptr) << m.table << "." << m.column;
        EXPECT_EQ(column->kind, ColumnKind::Integer) << m.table << "." << m.column;
        EXPECT_EQ(measureOf(*table, *column), m.measure) << m.table << "." << m.column;
        EXPECT_EQ(storedBoundRefusal(*table, *column, kMaxStoredMagnitude), nullptr);
        EXPECT_NE(storedBoundRefusal(*table, *column, -kMaxStoredMagnitude - 1), nullptr);
    }
}
