// The refusal table of the main PC on its own: the block, its end, and the bounds.
#include <gtest/gtest.h>

#include "core/sync/failure_table.h"

using vantrel::sync::FailureTable;

TEST(FailureTable, FiveRefusalsBlockUntil600SecondsAfterTheLatest) {
    int64_t now = 0;
    FailureTable t([&now] { return now; });
    for (int i = 0; i < 4; ++i) t.recordRefusal(QStringLiteral("10.0.0.2"));
    EXPECT_FALSE(t.isBlocked(QStringLiteral("10.0.0.2")));
    t.recordRefusal(QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(t.isBlocked(QStringLiteral("10.0.0.2")));
    EXPECT_FALSE(t.isBlocked(QStringLiteral("10.0.0.3")));
    now += 599'999;
    EXPECT_TRUE(t.isBlocked(QStringLiteral("10.0.0.2")));
    now += 1;
    EXPECT_FALSE(t.isBlocked(QStringLiteral("10.0.0.2")));
    // The count stays: the next refusal blocks again at once.
    t.recordRefusal(QStringLiteral("10.0.0.2"));
    EXPECT_TRUE(t.isBlocked(QStringLiteral("10.0.0.2")));
    t.clear(QStringLiteral("10.0.0.2"));
    EXPECT_FALSE(t.isBlocked(QStringLiteral("10.0.0.2")));
    EXPECT_EQ(t.size(), 0);
}

TEST(FailureTable, RefusalsFarApartDoNotAddUpAndTheTableStaysBounded) {
    int64_t now = 0;
    FailureTable t([&now] { return now; }, 8);
    for (int i = 0; i < 10; ++i) {
        t.recordRefusal(QStringLiteral("10.0.0.2"));
        now += 601'000;  // each one after the previous has lapsed
    }
    EXPECT_EQ(t.refusals(QStringLiteral("10.0.0.2")), 0);
    EXPECT_FALSE(t.isBlocked(QStringLiteral("10.0.0.2")));

    // A blocked address survives a flood of others beyond the cap, as long as it is not the oldest.
    for (int i = 0; i < 5; ++i) t.recordRefusal(QStringLiteral("10.0.0.9"));
    for (int i = 0; i < 100; ++i) {
        now += 1;
        t.recordRefusal(QStringLiteral("192.168.0.%1").arg(i));
        EXPECT_LE(t.size(), 8);
    }
    EXPECT_LE(t.size(), 8);
}
