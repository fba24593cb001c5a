// A clock lent to the store's work: what a service built on the program's clock stamps and reads
// as now, and nothing beyond the work it was lent to.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "core/db/app_database.h"
#include "core/db/clocked_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session_clock.h"
#include "support/test_support.h"

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::await;
using vantrel::test::waitUntil;

namespace {

const QDateTime kStore(QDate(2026, 6, 1), QTime(8, 0), Qt::UTC);
const QDateTime kProgram(QDate(2025, 6, 1), QTime(8, 0), Qt::UTC);
const QDateTime kInner(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);

Clock fixed(QDateTime at) {
    return [at] { return at; };
}

class SessionClockTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        db = std::make_unique<AppDatabase>(QStringLiteral("clock"), dir.path(), fixed(kStore));
    }
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
};

TEST_F(SessionClockTest, TheLentClockStampsItsWorkOnlyAndNestsBack) {
    const ClockedDatabase program(*db, fixed(kProgram));
    // The rows a unit of work inserts, and the numbers it takes, follow the lent clock.
    const Party made = await(program.transaction([](Session& s) {
        return s.parties().insertReturning(PartiesCompanion::insert(partyKinds::customer, QStringLiteral("Ali")));
    }));
    EXPECT_EQ(made.createdAt, kProgram);
    EXPECT_EQ(made.updatedAt, kProgram);
    EXPECT_TRUE(await(program.run([](Session& s) { return s.nextNumber(QStringLiteral("TK")); })).startsWith("TK-2025-"));
    // Work started on the plain store, before and after, keeps the store's clock.
    EXPECT_EQ(await(db->run([](Session& s) { return s.now(); })), kStore);
    // Nested lending: the inner clock for the inner part, the outer one again after it.
    const auto seen = await(program.run([](Session& s) {
        std::vector<QDateTime> out{s.now()};
        {
            const SessionClock inner(fixed(kInner));
            out.push_back(s.now());
            const SessionClock none{Clock()};  // an empty clock lends nothing
            out.push_back(s.now());
        }
        out.push_back(s.now());
        return out;
    }));
    EXPECT_EQ(seen, (std::vector<QDateTime>{kProgram, kInner, kInner, kProgram}));
    // A failing unit of work gives the clock back too.
    EXPECT_ANY_THROW(await(program.run([](Session&) -> int { throw std::runtime_error("refused"); })));
    EXPECT_EQ(await(db->run([](Session& s) { return s.now(); })), kStore);
    // An empty clock keeps the store's.
    EXPECT_EQ(await(ClockedDatabase(*db, Clock()).run([](Session& s) { return s.now(); })), kStore);
}

TEST_F(SessionClockTest, ALiveQueryReadsTheLentClockAtEveryRun) {
    const ClockedDatabase program(*db, fixed(kProgram));
    QObject holder;
    std::vector<QDateTime> runs;
    auto* live = program.watch<QDateTime>({QStringLiteral("parties")}, [](Session& s) { return s.now(); }, &holder);
    live->onValue(&holder, [&](const QDateTime& at) { runs.push_back(at); });
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 1; }));
    await(db->transaction([](Session& s) {
        s.parties().insert(PartiesCompanion::insert(partyKinds::customer, QStringLiteral("Ali")));
    }));
    ASSERT_TRUE(waitUntil([&] { return runs.size() == 2; }));
    EXPECT_EQ(runs, (std::vector<QDateTime>{kProgram, kProgram}));
}

}  // namespace
