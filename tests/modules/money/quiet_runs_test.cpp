#include <QTimer>
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

#include "app/scope/live_while_shown.h"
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

// A page that starts following again (midnight: the twelve months end with the new month) takes
// only what its new runs read. Fault: a run of the list it stopped, still waiting to start after a
// change, ran after the new one and handed the page the months before midnight, which stayed.
TEST_F(QuietRunsTest, AListStartedAgainTakesNothingFromTheRunsItStopped) {
    QWidget page;
    page.show();
    std::vector<int> seen;
    int month = 3;
    LiveWhileShown live(&page, [&](QObject* holder) {
        followMoney<int>(
            *db,
            [month](db::Session&) {
                std::this_thread::sleep_for(std::chrono::milliseconds(QuietRuns::kSlowMs + 20));
                return month;
            },
            holder, [&seen](int m) { seen.push_back(m); });
    });
    ASSERT_TRUE(waitUntil([&] { return seen.size() == 1; }));
    // A change: the slow list waits before running again for it, or runs.
    auto* runs = live.holder()->findChild<QuietRuns*>();
    ASSERT_TRUE(runs);
    addExpense();
    ASSERT_TRUE(waitUntil([&] { return runs->running() || runs->findChild<QTimer*>()->isActive(); }));
    month = 4;
    live.restart();
    ASSERT_TRUE(waitUntil([&] { return !seen.empty() && seen.back() == 4; }));
    // Long after the stopped list's wait and run would have ended (events only, as the program's
    // loop hands them, the stopped holder not deleted yet).
    waitUntil([] { return false; }, 4 * (QuietRuns::kLongestWaitMs + QuietRuns::kSlowMs));
    EXPECT_EQ(seen.back(), 4) << seen.size() << " lists handed on";
}

}  // namespace
}  // namespace vantrel::test
