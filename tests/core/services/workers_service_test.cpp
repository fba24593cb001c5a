// Attendance, time worked, pay due and the staff month.
#include "cash_money_fixture.h"

using namespace vantrel;
using namespace vantrel::db;
using namespace vantrel::test;

namespace {

// Checks how clocked shifts become minutes, days and pay. The pay rule is tried first on bare
// values with no store. The other tests write shifts through the service or straight as rows, then
// read back totals for a span or for the staff month. They share the fixture's clock, which setNow
// moves: it stamps clock-ins and clock-outs and ends a shift still running, so it has to be set
// before the call that depends on it.
class WorkersServiceTest : public CashMoneyFixture {};

// Only the fields the pay rule reads are filled in; the employee is never stored, so it has no use
// where a row is looked up by id.
Employee paidBy(const QString& payType, int64_t rate, int64_t salary = 0) {
    Employee e;
    e.payType = payType;
    e.rate = rate;
    e.salary = salary;
    return e;
}

// Hourly pay is rate * minutes / 60, so 50000 for 90 minutes gives 75000. Daily pay is rate * days
// and ignores the minutes: 3 days at 200000 give 600000 whether 999 minutes were worked or none.
TEST(WorkersDue, PayDueByPayType) {
    struct Case {
        const char* payType;
        int64_t rate, salary, minutes, days, due;
    } cases[] = {
        {"hour", 50000, 0, 90, 1, 75000},
        {"hour", 1, 0, 30, 1, 1},  // half a hundredth rounds away from zero
        {"hour", 1, 0, 29, 1, 0},
        {"hour", 60000, 0, 0, 0, 0},
        {"day", 200000, 0, 999, 3, 600000},
        {"month", 999, 6000000, 0, 0, 6000000},
        {"week", 999, 4500000, 10, 1, 4500000},  // any other pay type is paid by the month
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.payType);
        EXPECT_EQ(WorkersService::due(paidBy(QString::fromLatin1(c.payType), c.rate, c.salary), c.minutes, c.days),
                  c.due);
    }
}

TEST_F(WorkersServiceTest, ClockingInTwiceKeepsOneShiftAndOutTwiceClosesItOnce) {
    const QString id = employee(QStringLiteral("Samir"));
    const QDateTime in = *now;
    await(workers->clockIn(id));
    // The clock moves on a minute so that a second clock-in that replaced the first would show up
    // as a later start time.
    setNow(in.addSecs(60));
    await(workers->clockIn(id));
    EXPECT_EQ(count(QStringLiteral("attendance")), 1);
    const auto open = await(workers->openShift(id));
    ASSERT_TRUE(open.has_value());
    EXPECT_EQ(open->clockIn, in);
    EXPECT_EQ(open->deviceId, QStringLiteral("dev-1"));

    setNow(in.addSecs(3600));
    await(workers->clockOut(id));
    // An hour after the real clock-out, a repeated one must change neither the end of the shift
    // nor its updatedAt, both still at 3600 seconds below.
    setNow(in.addSecs(7200));
    await(workers->clockOut(id));
    const auto shifts = sync([&](Session& s) { return s.attendance().select(); });
    ASSERT_EQ(shifts.size(), 1u);
    EXPECT_EQ(shifts[0].clockOut, in.addSecs(3600));
    EXPECT_EQ(shifts[0].updatedAt, in.addSecs(3600));
    EXPECT_FALSE(await(workers->openShift(id)).has_value());

    EXPECT_EQ(stateErrorOf(workers->clockIn(QStringLiteral("nobody"))), QStringLiteral("employee not found"));
}

// Seconds are dropped from each shift before adding: 30 min 40 s twice gives 30 + 30 = 60, where
// adding the seconds first would give 61.
TEST_F(WorkersServiceTest, MinutesAreTruncatedPerShiftAndDaysCountStartDates) {
    const QString id = employee(QStringLiteral("Samir"));
    const QDateTime day = local(2025, 3, 10);
    shift(id, day.addSecs(8 * 3600), day.addSecs(8 * 3600 + 30 * 60 + 40));
    shift(id, day.addSecs(14 * 3600), day.addSecs(14 * 3600 + 30 * 60 + 40));
    shift(id, day.addSecs(86400 + 9 * 3600), day.addSecs(86400 + 9 * 3600 + 59));  // under a minute: 0, a day
    shift(id, day.addSecs(16 * 3600), day.addSecs(17 * 3600), true);               // deleted
    const Worked w = await(workers->worked(id, day, day.addDays(7)));
    EXPECT_EQ(w.minutes, 60);
    // Two shifts on the 10th make one day and the 59-second shift on the 11th makes the second,
    // though it adds no minutes.
    EXPECT_EQ(w.days, 2);
    EXPECT_EQ(await(workers->shifts(id, day, day.addDays(7))).size(), 3u);
}

// From 22:00 to 06:00, two hours fall in March and six in April. The shift counts as a day in both
// months, since the part inside the span is what gets counted.
TEST_F(WorkersServiceTest, AShiftAcrossTheEndOfAMonthIsSplitBetweenTheMonths) {
    const QString id = employee(QStringLiteral("Nadia"), QStringLiteral("hour"), 6000);
    shift(id, local(2025, 3, 31, 22), local(2025, 4, 1, 6));
    setNow(local(2025, 4, 15));

    const Worked march = await(workers->worked(id, local(2025, 3, 1), local(2025, 4, 1)));
    EXPECT_EQ(march, (Worked{120, 1}));
    const Worked april = await(workers->worked(id, local(2025, 4, 1), local(2025, 5, 1)));
    EXPECT_EQ(april, (Worked{360, 1}));

    // Any moment in the month selects the whole of it. The pay follows April's share alone: 360
    // minutes at 6000 an hour is 36000.
    const auto months = await(workers->month(local(2025, 4, 20)));
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].minutes, 360);
    EXPECT_EQ(months[0].due, 36000);
}

TEST_F(WorkersServiceTest, ARunningShiftCountsUpToNow) {
    const QString id = employee(QStringLiteral("Samir"), QStringLiteral("hour"), 50000);
    setNow(local(2025, 3, 12, 8));
    await(workers->clockIn(id));
    // With no clock-out, the shift is measured to 9:30:59, and the odd 59 seconds are dropped to
    // leave 90 minutes.
    setNow(local(2025, 3, 12, 9, 30, 59));
    const auto months = await(workers->month(*now));
    ASSERT_EQ(months.size(), 1u);
    EXPECT_EQ(months[0].minutes, 90);
    EXPECT_EQ(months[0].due, 75000);
    EXPECT_EQ(months[0].openSince, local(2025, 3, 12, 8));
}

TEST_F(WorkersServiceTest, TheMonthListsActiveEmployeesByNameWithTheirPay) {
    const QString zina = employee(QStringLiteral("Zina"), QStringLiteral("day"), 200000);
    const QString amine = employee(QStringLiteral("Amine"), QStringLiteral("month"), 0, 4500000);
    const QString gone = employee(QStringLiteral("Gone"));
    const QString idle = employee(QStringLiteral("Idle"));
    // A deleted employee and an inactive one are kept out of the month by different columns, so
    // both are set up here.
    sync([&](Session& s) {
        s.employees().setDeleted(QStringLiteral("id = ?"), {gone}, true);
        EmployeesCompanion off;
        off.active = false;
        s.employees().update(off, QStringLiteral("id = ?"), {idle});
    });
    // The 3rd is listed twice, giving two identical one-hour shifts: both add to the 240 minutes,
    // but the date counts once, so there are 3 days.
    for (int d : {3, 3, 4, 5}) shift(zina, local(2025, 3, d, 9 + d), local(2025, 3, d, 10 + d));
    shift(zina, local(2025, 2, 28, 9), local(2025, 2, 28, 17));  // the month before
    await(money->pay(employeeRow(amine), 100000, true, QStringLiteral("ccp"), std::nullopt));
    setNow(local(2025, 3, 25));

    const auto months = await(workers->month(local(2025, 3, 1)));
    ASSERT_EQ(months.size(), 2u);
    EXPECT_EQ(months[0].employee.name, QStringLiteral("Amine"));
    EXPECT_EQ(months[0].minutes, 0);
    EXPECT_EQ(months[0].days, 0);
    EXPECT_EQ(months[0].due, 4500000);  // a monthly salary is due with no shift at all
    // What was paid is reported beside the due amount and not taken off it: due stays at the full
    // 4500000.
    EXPECT_EQ(months[0].paid, 100000);
    EXPECT_FALSE(months[0].openSince.has_value());
    EXPECT_EQ(months[1].employee.name, QStringLiteral("Zina"));
    EXPECT_EQ(months[1].minutes, 4 * 60);
    EXPECT_EQ(months[1].days, 3);
    EXPECT_EQ(months[1].due, 600000);
    EXPECT_EQ(months[1].paid, 0);
}

}  // namespace
