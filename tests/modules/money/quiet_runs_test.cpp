#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "core/db/tables/expenses.h"
#include "modules/money/money_fixture.h"
#include "modules/money/money_live.h"

namespace vantrel::test {
namespace {

class QuietRunsTest : public MoneyScreensTest {
protected:
    void addExpense() {
        await(db->table<db::ExpensesTable>().insert(db::ExpensesCompanion::insert(QStringLiteral("rent"), 100)));
    }
};

// A slow list waits, and a burst of writes is folded into one more run that sees all of them: the
// writes never queue behind one run each.
TEST_F(QuietRunsTest, ASlowListFoldsABurstOfChangesIntoOneRun) {
    std::atomic<int> runs{0};
    std::vector<int64_t> seen;
    QObject holder;
    followMoney<int64_t>(
        *db,
        [&runs](db::Session& s) {
            ++runs;
            std::this_thread::sleep_for(std::chrono::milliseconds(QuietRuns::kSlowMs + 20));
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM expenses"))->integer(QStringLiteral("n"));
        },
        &holder, [&seen](int64_t n) { seen.push_back(n); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    EXPECT_EQ(seen.back(), 0);
    const auto started = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i) addExpense();
    // The writes went through without waiting for a run of the list each.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::milliseconds(5 * (QuietRuns::kSlowMs + 20)));
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back() == 5; }));
    QTest::qWait(2 * (QuietRuns::kSlowMs + 20));
    EXPECT_LE(runs.load(), 3);
    EXPECT_EQ(seen.back(), 5);
}

// A quick list follows every change at once.
TEST_F(QuietRunsTest, AQuickListFollowsAtOnce) {
    std::vector<int64_t> seen;
    QObject holder;
    followMoney<int64_t>(
        *db,
        [](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM expenses"))->integer(QStringLiteral("n"));
        },
        &holder, [&seen](int64_t n) { seen.push_back(n); });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    addExpense();
    ASSERT_TRUE(waitUntil([&] { return seen.back() == 1; }, 500));
}

}  // namespace
}  // namespace vantrel::test
