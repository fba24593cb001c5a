// The happy hour: its setting text, the window test and the reduced price.
#include <gtest/gtest.h>

#include "core/services/happy_hour.h"

#include <QDate>
#include <QTime>

#include <limits>

using namespace vantrel;

namespace {

// Local time; the tests run in Africa/Algiers (UTC+1 all year). 2025-03-07 is a Friday.
QDateTime at(int day, int h, int mi) { return QDateTime(QDate(2025, 3, day), QTime(h, mi)); }

// Times are minutes after midnight, so 17 * 60 is 1020 or 17:00, and days run from 1 for Monday to
// 7 for Sunday. Leaving days out gives all seven.
HappyHour window(int from, int to, int pct, std::vector<int> days = {1, 2, 3, 4, 5, 6, 7}) {
    return HappyHour{from, to, pct, std::move(days)};
}

// The comparison is on the exact text, so key order and zero padding both count: 65 minutes is
// written "01:05" and 22 * 60 + 5 = 1325 is "22:05".
TEST(HappyHourText, EncodeWritesTheKeysInTheirOrderWithoutSpaces) {
    EXPECT_EQ(window(17 * 60, 19 * 60, 20).encode(),
              QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":20,\"days\":[1,2,3,4,5,6,7]}"));
    EXPECT_EQ(window(65, 22 * 60 + 5, 5, {5, 6}).encode(),
              QStringLiteral("{\"from\":\"01:05\",\"to\":\"22:05\",\"pct\":5,\"days\":[5,6]}"));
}

// The sample runs past midnight, with from 1320 greater than to 120, so parse must accept a start
// later than the end and not swap or refuse it.
TEST(HappyHourText, ParseReadsWhatEncodeWrites) {
    const HappyHour h = window(22 * 60, 2 * 60, 35, {5});
    EXPECT_EQ(HappyHour::parse(h.encode()), h);
}

// A single wrong part voids the whole text. A quoted number does not count as a number, and one
// bad entry in days rejects the setting instead of being skipped.
TEST(HappyHourText, ParseGivesNoneForEverythingThatIsNotAHappyHour) {
    const std::vector<std::optional<QString>> none{
        std::nullopt,
        QString(),
        QStringLiteral("not json"),
        QStringLiteral("[1,2]"),
        QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":0}"),
        QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":-5}"),
        QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":0.9}"),  // the fraction dropped leaves 0
        QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":\"20\"}"),
        QStringLiteral("{\"from\":1020,\"to\":\"19:00\",\"pct\":20}"),
        QStringLiteral("{\"from\":\"17:00\",\"pct\":20}"),
        QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":20,\"days\":\"1\"}"),
        QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":20,\"days\":[1,\"2\"]}"),
    };
    for (const auto& text : none) EXPECT_EQ(HappyHour::parse(text), std::nullopt) << text.value_or("<none>").toStdString();
}

TEST(HappyHourText, MissingOrNullDaysMeanEveryDay) {
    EXPECT_EQ(HappyHour::parse(QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":20}")),
              window(1020, 1140, 20));
    EXPECT_EQ(HappyHour::parse(QStringLiteral("{\"from\":\"17:00\",\"to\":\"19:00\",\"pct\":20,\"days\":null}")),
              window(1020, 1140, 20));
}

// The percent is pasted into the JSON as raw text, so the parser meets each literal as written.
// The limit has to apply before narrowing to int: 9223372036854775807 cut to 32 bits would be -1,
// not 100.
TEST(HappyHourText, NumbersLoseTheirFractionAndAHugePercentSaturatesAtAHundred) {
    struct Case {
        const char* pct;
        int expected;
    };
    for (const Case& c : {Case{"20.9", 20}, Case{"150", 100}, Case{"1e300", 100}, Case{"9223372036854775807", 100},
                          Case{"100", 100}}) {
        const auto h = HappyHour::parse(QStringLiteral("{\"from\":\"10:00\",\"to\":\"11:00\",\"pct\":%1}").arg(c.pct));
        ASSERT_TRUE(h) << c.pct;
        EXPECT_EQ(h->pct, c.expected) << c.pct;
    }
    // Days lose their fraction and saturate at the limits of int, but are not checked against 1 to
    // 7. Such values stay in the list and simply match no weekday.
    const auto days = HappyHour::parse(
        QStringLiteral("{\"from\":\"10:00\",\"to\":\"11:00\",\"pct\":10,\"days\":[5.7,1e20,-1e20]}"));
    ASSERT_TRUE(days);
    EXPECT_EQ(days->days, (std::vector<int>{5, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()}));
}

// With 150 held at 100, the price is 1000 - 1000 = 0; the raw percent would give 1000 - 1500 =
// -500.
TEST(HappyHourText, AStoredPercentAboveAHundredNeverGivesANegativePrice) {
    const auto h = HappyHour::parse(QStringLiteral("{\"from\":\"00:00\",\"to\":\"23:59\",\"pct\":150}"));
    ASSERT_TRUE(h);
    EXPECT_EQ(h->priceAt(1000, at(7, 12, 0)), 0);
}

// Reading is lenient: a part that is missing, unreadable or too large for an int counts as 0, so
// "7" is 7 * 60 = 420. Hours are not capped at 23, and "25:00" gives 1500.
TEST(HappyHourText, MinutesOfAText) {
    struct Case {
        const char* text;
        int minutes;
    };
    for (const Case& c : {Case{"17:00", 1020}, Case{"01:05", 65}, Case{"25:00", 1500}, Case{"7", 420},
                          Case{"ab:30", 30}, Case{"07:xx", 420}, Case{"", 0}, Case{"99999999999:00", 0}})
        EXPECT_EQ(HappyHour::minutesOf(QString::fromLatin1(c.text)), c.minutes) << c.text;
}

TEST(HappyHourText, HhmmPadsBothParts) {
    EXPECT_EQ(HappyHour::hhmm(1020), QStringLiteral("17:00"));
    EXPECT_EQ(HappyHour::hhmm(65), QStringLiteral("01:05"));
    EXPECT_EQ(HappyHour::hhmm(0), QStringLiteral("00:00"));
    EXPECT_EQ(HappyHour::hhmm(1500), QStringLiteral("25:00"));
}

TEST(HappyHourWindow, ActiveAtJudgesTheLocalWeekdayAndMinute) {
    // When from is later than to, the window wraps: a minute counts if it is at least 1320 or
    // below 120, and the day must still be Friday.
    const HappyHour fridayNight = window(22 * 60, 2 * 60, 20, {5});
    const HappyHour evening = window(17 * 60, 19 * 60, 20);
    const HappyHour empty = window(600, 600, 20);
    struct Case {
        // A reference, so the windows declared above must outlive the list of cases.
        const HappyHour& h;
        QDateTime t;
        bool active;
        const char* what;
    };
    const std::vector<Case> cases{
        {fridayNight, at(7, 23, 30), true, "Friday 23:30"},
        {fridayNight, at(7, 1, 0), true, "Friday 01:00: the weekday of the moment itself"},
        {fridayNight, at(8, 1, 0), false, "Saturday 01:00"},
        {fridayNight, at(7, 21, 59), false, "before the start"},
        {fridayNight, at(7, 2, 0), false, "the end is not in the window"},
        {evening, at(7, 17, 0), true, "at the start"},
        {evening, at(7, 18, 59), true, "the last minute"},
        {evening, at(7, 19, 0), false, "at the end"},
        {empty, at(7, 10, 0), false, "from = to is never active"},
        // 22:30 UTC is 23:30 in Algiers.
        {fridayNight, QDateTime(QDate(2025, 3, 7), QTime(22, 30), Qt::UTC), true, "an instant given in UTC"},
    };
    for (const Case& c : cases) EXPECT_EQ(c.h.activeAt(c.t), c.active) << c.what;
}

// The discount is rounded, not the resulting price. For 30 at 15 percent that is 30 - 5 = 25,
// while rounding 25.5 would give 26.
TEST(HappyHourWindow, PriceAtTakesTheRoundedPercentOffWhileActive) {
    const HappyHour twenty = window(17 * 60, 19 * 60, 20);
    const HappyHour fifteen = window(17 * 60, 19 * 60, 15);
    EXPECT_EQ(twenty.priceAt(250, at(7, 18, 0)), 200);
    EXPECT_EQ(fifteen.priceAt(30, at(7, 18, 0)), 25);  // 4.5 rounds to 5
    EXPECT_EQ(fifteen.priceAt(30, at(7, 20, 0)), 30);
}

}  // namespace
