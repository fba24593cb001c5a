/*
 * Exercises the idle lock, the sync runner, the scope's syncNow and the full screen control with
 * everything slow put in the test's hands. Time passes only when a test advances the platform
 * clock, and exchanges go to a fake replicator that counts calls and returns the future the test
 * chose. The window keeps its completion callback until the test calls it. Outcomes are read from
 * the scope's session and sync status, the audit table and the counters.
 */
#include <QTest>
#include <QWidget>

#include "app/background/replication.h"
#include "app/background/sync_runner.h"
#include "app/idle/idle_lock.h"
#include "core/sync/sync_errors.h"
#include "core/window/full_screen.h"
#include "frame_fixture.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

int auditRows(db::AppDatabase& db, const QString& action) {
    return int(await(db.table<db::AuditLogTable>().select(QStringLiteral("action = ?"), {action})).size());
}

}  // namespace

TEST_F(FrameTest, IdleLockSignsOutAfterTheMinutesAndMouseMovesDoNotCount) {
    setSetting(QStringLiteral("auto_lock_minutes"), QStringLiteral("5"));
    const db::User user = addUser(QStringLiteral("Sara"), QStringLiteral("cashier"));
    scope->signIn(user);
    IdleLock lock(scope.get());
    QWidget page;
    page.resize(300, 200);
    page.show();

    // 240 of the 300 seconds pass, then the moves. Had a move restarted the count, the 60 seconds
    // added below would not reach the limit and the user would stay in. The lock falls at exactly
    // 300, not after it.
    platform.advance(4 * 60);
    QTest::mouseMove(&page, QPoint(10, 10));
    QTest::mouseMove(&page, QPoint(50, 60));  // passing over, no button: not a use
    lock.check();
    EXPECT_TRUE(scope->session().value().has_value());
    platform.advance(60);
    lock.check();
    EXPECT_FALSE(scope->session().value().has_value());
    // The audit row is stored asynchronously, so it may come after the session has already ended.
    ASSERT_TRUE(waitUntil([&] { return auditRows(*db, QStringLiteral("auto_lock")) == 1; }));
    const auto rows = await(db->table<db::AuditLogTable>().select());
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(rows.front().entityId, user.id);
    EXPECT_EQ(rows.front().userId, std::optional(user.id));

    lock.check();  // nobody signed in: nothing more
    EXPECT_EQ(auditRows(*db, QStringLiteral("auto_lock")), 1);
}

TEST_F(FrameTest, IdleLockKeysAndWheelKeepTheUserIn) {
    setSetting(QStringLiteral("auto_lock_minutes"), QStringLiteral("1"));
    scope->signIn(addUser(QStringLiteral("Sara"), QStringLiteral("cashier")));
    IdleLock lock(scope.get());
    QWidget page;
    page.show();
    // 250 seconds pass in all against a limit of 60, but never more than 50 between two keys, so
    // the session lasts only if each key restarts the count.
    for (int i = 0; i < 5; ++i) {
        platform.advance(50);
        QTest::keyClick(&page, Qt::Key_A);
        lock.check();
    }
    EXPECT_TRUE(scope->session().value().has_value());
}

TEST(IdleLockMinutes, OnlyPositiveWholeNumbersLock) {
    EXPECT_EQ(IdleLock::lockMinutes(QStringLiteral("5")), 5);
    // Zero means no lock. A fraction is refused whole: "2.5" gives 0, not 2.
    for (const char* off : {"0", "", "abc", "-3", "2.5"}) EXPECT_EQ(IdleLock::lockMinutes(QString::fromLatin1(off)), 0);
}

namespace {

struct FakeReplicator : Replicator {
    std::function<QFuture<int>()> answer;
    // Points to the fixture's counter, because the factory makes a new replicator each time and a
    // count kept here would be lost with it.
    int* calls;
    explicit FakeReplicator(int* c, std::function<QFuture<int>()> a) : answer(std::move(a)), calls(c) {}
    // The call is counted before the answer is produced, so a test waiting on the count sees an
    // exchange that has begun, not one that has ended.
    QFuture<int> syncOnline(const QString&, const QString&) override { return ++*calls, answer(); }
    QFuture<int> syncWith(const QString&, const QString&, const QString&) override { return ++*calls, answer(); }
};

class RunnerTest : public FrameTest {
protected:
    void SetUp() override {
        FrameTest::SetUp();
        // The inner lambda looks up answer at each call, so a test can replace it after SetUp.
        backgroundServices().replicator = [this](db::AppDatabase&) {
            return std::make_unique<FakeReplicator>(&calls, [this] { return answer(); });
        };
    }
    void TearDown() override {
        // The factory is shared by the whole process and captures this fixture, so it must not
        // outlive the test.
        backgroundServices() = {};
        FrameTest::TearDown();
    }
    int calls = 0;
    std::function<QFuture<int>()> answer = [] { return QtFuture::makeReadyFuture(3); };
};

}  // namespace

TEST_F(RunnerTest, SyncRunnerRestartsOnSyncKeysOnly) {
    // Role and host are set before the runner exists, so its construction is the first and only
    // start counted so far.
    setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
    setSetting(QStringLiteral("sync_host"), QStringLiteral("192.168.1.5"));
    SyncRunner runner(scope.get());
    EXPECT_EQ(runner.starts(), 1);
    EXPECT_TRUE(runner.replicating());
    EXPECT_TRUE(waitUntil([&] { return calls == 1; }));
    setSetting(QStringLiteral("lang"), QStringLiteral("fr"));
    EXPECT_EQ(runner.starts(), 1);
    setSetting(QStringLiteral("sync_code"), QStringLiteral("ABCD1234"));
    EXPECT_EQ(runner.starts(), 2);
    EXPECT_TRUE(waitUntil([&] { return calls == 2; }));  // a new configuration replicates at once
}

TEST_F(RunnerTest, SyncNowClassifiesFailuresByType) {
    setSetting(QStringLiteral("sync_role"), QStringLiteral("cloud"));
    EXPECT_EQ(await(scope->syncNow()), std::nullopt);  // no shop code: nothing done
    EXPECT_EQ(calls, 0);
    setSetting(QStringLiteral("sync_shop"), QStringLiteral("VRL-AAAA-BBBB"));

    EXPECT_EQ(await(scope->syncNow()), std::nullopt);
    const auto last = scope->syncStatus().value().lastSync;
    ASSERT_TRUE(last.has_value());
    EXPECT_TRUE(waitUntil([&] { return !scope->deviceId().isEmpty(); }));  // made before the first exchange

    struct Case {
        std::function<void()> thrower;
        QString expected;
    };
    // The exception type decides the word: a refusal gives its own code, an unreachable host gives
    // a fixed word whatever its message, and the others give their message.
    const Case cases[] = {
        {[] { throw sync::SyncRefused(QStringLiteral("code")); }, QStringLiteral("code")},
        {[] { throw sync::SyncUnreachable(sync::SyncUnreachable::Reason::connection, QStringLiteral("Connection refused")); },
         QStringLiteral("unreachable")},
        {[] { throw sync::SyncHttpError(500, QStringLiteral("HTTP 500")); }, QStringLiteral("HTTP 500")},
        {[] { throw std::runtime_error("Socket went away"); }, QStringLiteral("Socket went away")},
    };
    for (const Case& c : cases) {
        answer = [&c] {
            QPromise<int> p;
            p.start();
            try {
                c.thrower();
            } catch (...) {
                // The exception travels inside the future, as a failed asynchronous exchange
                // reports it, and keeps its type for syncNow to tell apart.
                p.setException(std::current_exception());
            }
            p.finish();
            return p.future();
        };
        EXPECT_EQ(await(scope->syncNow()), std::optional(c.expected));
        EXPECT_EQ(scope->syncStatus().value().error, std::optional(c.expected));
        EXPECT_EQ(scope->syncStatus().value().lastSync, last);  // kept from the last success
        EXPECT_FALSE(scope->syncStatus().value().busy);
    }
}

TEST_F(RunnerTest, SyncNowRefusesASecondRunWhileBusy) {
    setSetting(QStringLiteral("sync_role"), QStringLiteral("device"));
    setSetting(QStringLiteral("sync_host"), QStringLiteral("host"));
    // Left unfinished, this promise holds the first exchange open for as long as the test needs.
    QPromise<int> pending;
    pending.start();
    answer = [&] { return pending.future(); };
    QFuture<std::optional<QString>> first = scope->syncNow();
    ASSERT_TRUE(waitUntil([&] { return calls == 1; }));
    EXPECT_TRUE(scope->syncStatus().value().busy);
    // A dropped run returns the same empty result as a success, so only the unchanged call count
    // shows that nothing was started.
    EXPECT_EQ(await(scope->syncNow()), std::nullopt);
    EXPECT_EQ(calls, 1);
    pending.addResult(1);
    pending.finish();
    EXPECT_EQ(await(first), std::nullopt);
}

namespace {

struct SlowWindow : WindowControl {
    bool on = false;
    int requests = 0;
    std::function<void()> pending;
    bool isFullScreen() const override { return on; }
    void setFullScreen(bool v, std::function<void()> done) override {
        ++requests;
        // The new state shows at once, but the change counts as running until the stored callback
        // is called.
        on = v;
        pending = std::move(done);
    }
};

}  // namespace

TEST(FullScreen, ASecondChangeWhileOneRunsIsDropped) {
    FullScreenControl control(true);
    SlowWindow window;
    control.initWindow(&window, false);
    control.toggleFullScreen();
    control.toggleFullScreen();
    EXPECT_EQ(window.requests, 1);
    // Ends the first change. The next toggle is then accepted and goes back to windowed: two
    // requests for three toggles.
    window.pending();
    control.toggleFullScreen();
    EXPECT_EQ(window.requests, 2);
    EXPECT_FALSE(window.on);

    FullScreenControl underTests(fullScreenAvailableHere());
    EXPECT_FALSE(underTests.available());  // offscreen runs never go full screen
}
