/*
 * Checks one calculation against another: employees, shifts and a payment are stored first, then
 * staffMonthIn and WorkersService::month each work out the same months and their rows are compared
 * in order. The expected figures come from the service, not from numbers written here; only
 * March's row count is fixed. Both get the same instant as the current time, so running shifts
 * cannot make them differ.
 */
#include <gtest/gtest.h>

#include "core/db/tables/attendance.h"
#include "core/services/money_service.h"
#include "core/services/staff_month.h"
#include "core/services/workers_service.h"
#include "modules/money/money_fixture.h"

namespace vantrel::test {
namespace {

class StaffMonthTest : public MoneyScreensTest {};

// The staff list's one-pass month gives what the service gives employee by employee, over shifts
// that straddle the month's start and end, run on, overlap, were deleted, or belong to an
// employee no longer active.
TEST_F(StaffMonthTest, TheOnePassMonthAgreesWithTheServiceShiftByShift) {
    MoneyService money(*db, QString());
    const QDateTime now = platform.clock;  // 10 March 2026, 15:00 local
    const QDateTime march = QDateTime(QDate(2026, 3, 1), QTime(0, 0));
    QStringList ids;
    const char* types[] = {"hour", "day", "month", "hour"};
    for (int i = 0; i < 4; ++i)
        ids << await(money.saveEmployee(std::nullopt, QStringLiteral("E%1").arg(i), QString::fromLatin1(types[i]),
                                        std::nullopt, 25000, 3000000));
    // Inserts the row directly, so a shift can be backdated, overlap another or be already
    // deleted. `who` indexes `ids` (0 is E0), and an empty `out` leaves the shift running.
    auto shift = [&](int who, const QDateTime& in, std::optional<QDateTime> out, bool deleted = false) {
        db::AttendanceCompanion a = db::AttendanceCompanion::insert(ids[who], in);
        a.clockOut = out;
        if (deleted) a.deletedAt = std::optional<QDateTime>(now);
        await(db->table<db::AttendanceTable>().insert(a));
    };
    // 28 February 23:00 to 1 March 03:00: one hour lies in February, three in March.
    shift(0, march.addSecs(-3600), march.addSecs(3 * 3600));              // straddles the start
    shift(0, march.addDays(2).addSecs(8 * 3600), march.addDays(2).addSecs(8 * 3600 + 59));  // under a minute
    shift(0, march.addDays(3).addSecs(8 * 3600), std::nullopt);            // running, an older one
    shift(0, march.addDays(9).addSecs(8 * 3600), std::nullopt);            // running, the latest
    shift(1, march.addDays(-40), march.addDays(-39));                      // February only
    // 5 March 23:00 to 6 March 02:00, three hours over two dates.
    shift(1, march.addDays(4).addSecs(23 * 3600), march.addDays(5).addSecs(2 * 3600));  // across midnight
    shift(1, march.addDays(6), march.addDays(6).addSecs(7200), true);      // deleted
    // 31 March 23:30 to 1 April 01:00: 30 minutes lie in March, 60 in April.
    shift(2, march.addDays(31).addSecs(-1800), march.addDays(31).addSecs(3600));  // straddles the end
    shift(3, march.addDays(1), march.addDays(1).addSecs(5400));
    await(money.saveEmployee(ids[3], QStringLiteral("E3"), QStringLiteral("hour"), std::nullopt, 25000, 0));
    await(db->execute(QStringLiteral("UPDATE employees SET active = 0 WHERE id = ?"), {ids[3]}));
    const db::Employee e2 = *await(db->table<db::EmployeesTable>().byId(ids[2]));
    await(money.pay(e2, 120000, true, QStringLiteral("cash"), std::nullopt));

    WorkersService workers(*db, QString(), [now] { return now; });
    // The dates fall in March, February and April, so both straddling shifts are seen from each
    // side of their boundary.
    for (const QDateTime& month : {now, march.addDays(-10), march.addDays(35)}) {
        const auto expected = await(workers.month(month));
        const auto got = await(db->run([&](db::Session& s) { return staffMonthIn(*db, s, month, now); }));
        // Stops here on a mismatch, since the loop indexes both lists by the same `i`.
        ASSERT_EQ(got.size(), expected.size());
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].employee.id, expected[i].employee.id);
            EXPECT_EQ(got[i].minutes, expected[i].minutes) << i;
            EXPECT_EQ(got[i].days, expected[i].days) << i;
            EXPECT_EQ(got[i].due, expected[i].due) << i;
            EXPECT_EQ(got[i].paid, expected[i].paid) << i;
            EXPECT_EQ(got[i].openSince.has_value(), expected[i].openSince.has_value()) << i;
            // Read only when both hold a value; a one-sided one has already failed above.
            if (got[i].openSince && expected[i].openSince) {
                EXPECT_EQ(got[i].openSince->toSecsSinceEpoch(), expected[i].openSince->toSecsSinceEpoch()) << i;
            }
        }
    }
    // Four employees less the deactivated E3. Without this, two empty lists would also agree.
    EXPECT_EQ(await(workers.month(now)).size(), 3u);
}

}  // namespace
}  // namespace vantrel::test
