/*
 * Checks how held sales are turned into JSON text and back, and how the next held number is
 * picked. Encoding is pinned to exact bytes, while decoding is shown to accept looser layouts. A
 * damaged element is counted and reported without losing its neighbours. One sample sale serves
 * the encoding, total and numbering tests.
 */
#include <QRegularExpression>
#include <gtest/gtest.h>

#include "app/sales/held_sale.h"

namespace vantrel {
namespace {

// The fraction of a second may have three or six digits. The quantities and prices are those of
// the sample, so the two must change together.
const char* kPattern =
    R"(^\[\{"id":"[0-9a-f-]{36}","n":1,"at":"\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d\.\d{3}(\d{3})?","l":\[\["[^"]+",2000,15000\],\["[^"]+",500,9999\]\]\}\]$)";

// The 42 milliseconds show that the fraction is padded to .042. Only the number varies, which the
// numbering test uses.
HeldSale sample(int n = 1) {
    return HeldSale{QStringLiteral("0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b"), n,
                    QDateTime(QDate(2026, 12, 14), QTime(9, 5, 7, 42)),
                    {{QStringLiteral("p-1"), 2000, 15000}, {QStringLiteral("p-2"), 500, 9999}}};
}

TEST(HeldSaleCodec, WritesCompactMembersInOrderAndReadsBack) {
    const QByteArray text = encodeHeldSales({sample()});
    EXPECT_EQ(text, QByteArray(R"([{"id":"0190a1b2-c3d4-7e5f-8a6b-7c8d9e0f1a2b","n":1,"at":"2026-12-14T09:05:07.042",)"
                               R"("l":[["p-1",2000,15000],["p-2",500,9999]]}])"));
    EXPECT_TRUE(QRegularExpression(QString::fromLatin1(kPattern)).match(QString::fromUtf8(text)).hasMatch());
    const HeldSalesRead back = decodeHeldSales(QString::fromUtf8(text));
    EXPECT_EQ(back.unreadable, 0);
    ASSERT_EQ(back.sales.size(), 1u);
    EXPECT_EQ(back.sales[0], sample());
    EXPECT_EQ(encodeHeldSales({}), "[]");
}

TEST(HeldSaleCodec, TotalRoundsEachLineHalfAwayFromZero) {
    // Each line is quantity times price over 1000, rounded before summing: 500 × 9999 / 1000 is
    // 4999.5 and counts as 5000.
    EXPECT_EQ(sample().total(), 35000);  // 30000 + 4999.5 → 5000
}

TEST(HeldSaleCodec, ReadsAnyMemberOrderWhitespaceAndExtraLineElements) {
    // The fourth element of the line is ignored, six fraction digits are accepted, and the id need
    // not have the sample's 36-character form.
    const HeldSalesRead r = decodeHeldSales(QStringLiteral(
        "[ { \"l\" : [ [\"p\", 1000, 250, \"extra\"] ], \"at\": \"2026-01-02T03:04:05.123456\", \"n\": 7, \"id\": \"x\" } ]"));
    EXPECT_EQ(r.unreadable, 0);
    ASSERT_EQ(r.sales.size(), 1u);
    EXPECT_EQ(r.sales[0].n, 7);
    EXPECT_EQ(r.sales[0].lines, (std::vector<HeldLine>{{QStringLiteral("p"), 1000, 250}}));
    EXPECT_EQ(r.sales[0].at.date(), QDate(2026, 1, 2));
}

// A bad element hides only itself; the whole text being unreadable shows nothing.
TEST(HeldSaleCodec, BadElementsHideOnlyThemselves) {
    // This element stands before the bad one in each case and must come through alone.
    const QString good = QStringLiteral(R"({"id":"a","n":1,"at":"2026-12-14T09:05:07.042","l":[["p",1000,100]]})");
    struct Case {
        const char* name;
        // A number written as 2.0 is refused although its value is whole, so the decoder has to
        // tell it from 2. In the overflow case each number fits in 64 bits but their product does
        // not.
        QString element;
    } cases[] = {
        {"n as text", QStringLiteral(R"({"id":"b","n":"2","at":"2026-12-14T09:05:07.042","l":[]})")},
        {"n with a point", QStringLiteral(R"({"id":"b","n":2.0,"at":"2026-12-14T09:05:07.042","l":[]})")},
        {"qty with a point", QStringLiteral(R"({"id":"b","n":2,"at":"2026-12-14T09:05:07.042","l":[["p",2000.0,1]]})")},
        {"short line", QStringLiteral(R"({"id":"b","n":2,"at":"2026-12-14T09:05:07.042","l":[["p",2000]]})")},
        {"bad date", QStringLiteral(R"({"id":"b","n":2,"at":"yesterday","l":[]})")},
        {"missing id", QStringLiteral(R"({"n":2,"at":"2026-12-14T09:05:07.042","l":[]})")},
        {"not an object", QStringLiteral("[1,2]")},
        {"overflowing amount", QStringLiteral(R"({"id":"b","n":2,"at":"2026-12-14T09:05:07.042","l":[["p",9223372036854775807,9223372036854775807]]})")},
    };
    for (const Case& c : cases) {
        const HeldSalesRead r = decodeHeldSales(QLatin1Char('[') + good + QLatin1Char(',') + c.element + QLatin1Char(']'));
        EXPECT_EQ(r.unreadable, 1) << c.name;
        ASSERT_EQ(r.sales.size(), 1u) << c.name;
        EXPECT_EQ(r.sales[0].id, "a") << c.name;
        EXPECT_EQ(r.problems.size(), 1) << c.name;
    }
    // The second text is valid JSON, but an object where an array is expected, so it counts as one
    // unreadable whole.
    for (const QString& whole : {QStringLiteral("not json"), QStringLiteral(R"({"id":"a"})")}) {
        const HeldSalesRead r = decodeHeldSales(whole);
        EXPECT_TRUE(r.sales.empty());
        EXPECT_EQ(r.unreadable, 1);
    }
    // No text at all means no held sales, not a damaged store.
    EXPECT_EQ(decodeHeldSales(QString()).unreadable, 0);
}

TEST(HeldSaleCodec, NumbersFollowTheLargestHeld) {
    EXPECT_EQ(nextHeldNumber({}), 1);
    // The sales are out of order so that neither the last number plus one (4) nor the count plus
    // one (also 4) would pass.
    EXPECT_EQ(nextHeldNumber({sample(2), sample(5), sample(3)}), 6);
}

}  // namespace
}  // namespace vantrel
