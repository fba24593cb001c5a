#include "core/money/money_text.h"

#include "core/money/stored_bound.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

using namespace vantrel;

namespace {

// Expected texts are written with ' ' standing for U+00A0.
QString nb(const char* s) {
    QString t = QString::fromUtf8(s);
    t.replace(u' ', QChar(0x00A0));
    return t;
}

class MoneyText : public ::testing::Test {
protected:
    void SetUp() override { setCurrencySymbol(QStringLiteral("DA")); }
    void TearDown() override { setCurrencySymbol(QStringLiteral("DA")); }
};

constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
constexpr int64_t kMin = std::numeric_limits<int64_t>::min();

}  // namespace

TEST_F(MoneyText, FormatMoney) {
    struct Case { int64_t amount; const char* want; };
    const Case cases[] = {
        {0, "0 DA"},
        {5, "0,05 DA"},
        {50, "0,50 DA"},
        {100, "1 DA"},
        {100000, "1 000 DA"},
        {123450, "1 234,50 DA"},
        {-123456, "-1 234,56 DA"},
        {-5, "-0,05 DA"},
        {99999999, "999 999,99 DA"},
        {kMin, "-92 233 720 368 547 758,08 DA"},
        {kMax, "92 233 720 368 547 758,07 DA"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatMoney(c.amount), nb(c.want)) << c.amount;
    EXPECT_EQ(formatMoney(100, false), QStringLiteral("1"));
    EXPECT_EQ(formatMoney(-123456, false), nb("-1 234,56"));
}

TEST_F(MoneyText, MoneyInTextIsolatesTheAmount) {
    EXPECT_EQ(moneyInText(100), QChar(0x2066) + nb("1 DA") + QChar(0x2069));
    EXPECT_EQ(moneyInText(-100), QString(QChar(0x2066)) + QChar(0x200E) + nb("-1 DA") + QChar(0x2069));
}

TEST_F(MoneyText, CurrencySymbolFollowsTheSetting) {
    EXPECT_EQ(currencySymbolFromSetting(std::nullopt), QStringLiteral("DA"));
    EXPECT_EQ(currencySymbolFromSetting(QString()), QString());
    EXPECT_EQ(currencySymbolFromSetting(QString::fromUtf8("€")), QString::fromUtf8("€"));

    setCurrencySymbol(currencySymbolFromSetting(QString::fromUtf8("€")));
    EXPECT_EQ(formatMoney(100000), nb("1 000 €"));
    setCurrencySymbol(currencySymbolFromSetting(QStringLiteral("")));
    EXPECT_EQ(formatMoney(100000), nb("1 000 "));  // the separator stays, the symbol is empty
}

TEST(MoneyQtyFormat, FormatQty) {
    struct Case { int64_t qty; const char* want; };
    const Case cases[] = {
        {0, "0"},         {1, "0,001"},          {1500, "1,5"},
        {1050, "1,05"},   {-2500, "-2,5"},       {1000000, "1 000"},
        {1234567, "1 234,567"}, {-1, "-0,001"},  {kMin, "-9 223 372 036 854 775,808"},
    };
    for (const Case& c : cases) EXPECT_EQ(formatQty(c.qty), nb(c.want)) << c.qty;
}

TEST(MoneyParse, ReadsTypedAmounts) {
    struct Case { QString text; int64_t want; };
    const QChar nbsp(0x00A0), nnbsp(0x202F);
    const Case cases[] = {
        {QStringLiteral("1 234,56"), 123456},
        {QStringLiteral("1") + nbsp + QStringLiteral("234,56"), 123456},
        {QStringLiteral("1") + nnbsp + QStringLiteral("234,56"), 123456},
        {QStringLiteral("1.234,56"), 123456},
        {QStringLiteral("1,234.5"), 123450},
        {QStringLiteral("1,234"), 123400},      // three digits after the mark: grouping
        {QStringLiteral("12,3456"), 12345600},
        {QStringLiteral("12."), 1200},
        {QStringLiteral(",5"), 50},
        {QStringLiteral("-3"), -300},
        {QStringLiteral("-,5"), -50},
        {QStringLiteral("  250 DA "), 25000},
        {QStringLiteral("1500 dzd"), 150000},
        {QStringLiteral("1500DzD"), 150000},
        {QString::fromUtf8("12 دج"), 1200},
        {QString::fromUtf8("12€"), 1200},
        {QStringLiteral("12 eur"), 1200},
        {QStringLiteral("12 MAD"), 1200},
        {QStringLiteral("12dh"), 1200},
        {QStringLiteral("12 TND"), 1200},
        {QStringLiteral("12 dt"), 1200},
        {QStringLiteral("12$"), 1200},
        {QStringLiteral("12 usd"), 1200},
        {QStringLiteral("007"), 700},
        // Up to the bound of what the program keeps.
        {QStringLiteral("99 999 999 999 999,99"), kMaxStoredMagnitude},
        {QStringLiteral("99999999999999,99"), kMaxStoredMagnitude},
        {QStringLiteral("-99 999 999 999 999,99"), -kMaxStoredMagnitude},
    };
    for (const Case& c : cases) {
        const auto got = parseMoney(c.text);
        ASSERT_TRUE(got.has_value()) << c.text.toStdString();
        EXPECT_EQ(*got, c.want) << c.text.toStdString();
    }
}

TEST(MoneyParse, RefusesUnreadableText) {
    const QString bad[] = {
        QStringLiteral("$12.5"),    // a token that does not end the text
        QStringLiteral("12DA5"),
        QStringLiteral("12 DA DA"), // only one token is removed
        QStringLiteral("DA"),
        QStringLiteral("-"),
        QString(),
        QStringLiteral("   "),
        QStringLiteral("abc"),
        QStringLiteral("."),
        QStringLiteral("1-2"),
        QStringLiteral("+5"),
        QString::fromUtf8("١٢٣"),            // Arabic-Indic digits: ASCII digits only
        QString::fromUtf8("１２"),            // full-width digits
        QString::fromUtf8("12 u\u017Fd"),    // only ASCII letters fold to a token
        // Magnitudes beyond what the program keeps are refused, those beyond 64 bits too
        // instead of wrapping.
        QStringLiteral("100 000 000 000 000"),
        QStringLiteral("-99 999 999 999 999,991"),
        QStringLiteral("92233720368547758,07"),
        QStringLiteral("-92233720368547758,07"),
        QStringLiteral("92233720368547758,08"),
        QStringLiteral("-92233720368547758,08"),
        QStringLiteral("92233720368547758080"),
        QStringLiteral("99999999999999999999999"),
    };
    for (const QString& t : bad) EXPECT_FALSE(parseMoney(t).has_value()) << t.toStdString();
}

TEST_F(MoneyText, ParseReadsBackFormattedAmounts) {
    for (const QString& symbol : {QStringLiteral("DA"), QString::fromUtf8("€"), QString::fromUtf8("دج")}) {
        setCurrencySymbol(symbol);
        for (int64_t v : {int64_t{0}, int64_t{5}, int64_t{50}, int64_t{-123456}, int64_t{123450},
                          int64_t{100000000}, kMaxStoredMagnitude, -kMaxStoredMagnitude}) {
            EXPECT_EQ(parseMoney(formatMoney(v)), v) << v << " " << symbol.toStdString();
            EXPECT_EQ(parseMoney(formatMoney(v, false)), v) << v;
            EXPECT_EQ(parseMoney(moneyInText(v)), v) << v;  // as copied from a label
        }
    }
}

TEST(MoneyQtyParse, ReadsDecimalQuantities) {
    struct Case { QString text; int64_t want; };
    const Case cases[] = {
        {QStringLiteral("1,5"), 1500},
        {QStringLiteral("2"), 2000},
        {QStringLiteral("0.001"), 1},
        {QStringLiteral("0,0004"), 0},
        {QStringLiteral("0,0005"), 1},          // half a thousandth rounds away from zero
        {QStringLiteral("-0,0005"), -1},
        {QStringLiteral("1 000,5"), 1000500},
        {QString::fromUtf8("1\u00A0000,5"), 1000500},
        {QStringLiteral("-0,5"), -500},
        {QStringLiteral(".5"), 500},
        {QStringLiteral("5."), 5000},
        {QStringLiteral("+2"), 2000},
        {QStringLiteral("1e3"), 1000000},
        {QStringLiteral("2.5E-3"), 3},
        {QStringLiteral("1e-400"), 0},
        // Decided on the decimal digits, not on a binary approximation of them
        // (1.0005 * 1000 in double is 1000.4999...).
        {QStringLiteral("1.0005"), 1001},
        {QStringLiteral("-1,0005"), -1001},
        // Up to the bound of what the program keeps.
        {QStringLiteral("9999999999999.999"), kMaxStoredMagnitude},
        {QStringLiteral("-9999999999999.999"), -kMaxStoredMagnitude},
        {QStringLiteral("-9999999999999.9985"), -kMaxStoredMagnitude},  // rounds away from zero onto the bound
    };
    for (const Case& c : cases) {
        const auto got = parseQty(c.text);
        ASSERT_TRUE(got.has_value()) << c.text.toStdString();
        EXPECT_EQ(*got, c.want) << c.text.toStdString();
    }
}

TEST(MoneyQtyParse, EveryFormattedQuantityReadsBack) {
    constexpr int64_t B = kMaxStoredMagnitude;
    for (const int64_t q : {int64_t{0}, int64_t{1}, int64_t{-1}, int64_t{1500}, int64_t{-2500}, B, -B, -B + 1, B - 1}) {
        const auto back = parseQty(formatQty(q));
        ASSERT_TRUE(back.has_value()) << q;
        EXPECT_EQ(*back, q);
    }
}

TEST(MoneyQtyParse, RefusesUnreadableText) {
    const QString bad[] = {
        QStringLiteral("1.000,5"),  // no grouping in a quantity
        QString(),     QStringLiteral("."),    QStringLiteral("-"),   QStringLiteral("abc"),
        QStringLiteral("1e"),       QStringLiteral("e5"),  QStringLiteral("inf"), QStringLiteral("nan"),
        QStringLiteral("1,2,3"),    QStringLiteral("--1"), QStringLiteral("2kg"),
        QString::fromUtf8("٣"),
        QStringLiteral("1e400"),    // beyond any double, and beyond 64 bits
        // Beyond what the program keeps, and beyond 64 bits.
        QStringLiteral("10000000000000"),
        QStringLiteral("-9999999999999.9995"),
        QStringLiteral("9223372036854775.807"),
        QStringLiteral("-9223372036854775.808"),
        QStringLiteral("9223372036854775.808"),
        QStringLiteral("-9223372036854775.809"),
        QStringLiteral("10000000000000000"),
    };
    for (const QString& t : bad) EXPECT_FALSE(parseQty(t).has_value()) << t.toStdString();
}

// What a file's cell holds when it is refused for its size alone, not left out as unreadable.
TEST(MoneyParse, TellsANumberBeyondTheBoundFromUnreadableText) {
    struct Case {
        const char* text;
        bool money, qty;  // beyond the bound as an amount, as a quantity
    };
    const Case cases[] = {
        {"100 000 000 000 000", true, true},   {"99 999 999 999 999,99", false, true},
        {"10000000000000", false, true},       {"-9999999999999,999", true, false},  // ",999" groups an amount
        {"92233720368547758080", true, true},  {"-9223372036854775808", true, true},
        {"1e30", false, true},                 {"1e400", false, true},
        {"abc", false, false},                 {"12", false, false},
        {"", false, false},                    {"1.000,5", false, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(moneyBeyondBound(QString::fromUtf8(c.text)), c.money) << c.text;
        EXPECT_EQ(qtyBeyondBound(QString::fromUtf8(c.text)), c.qty) << c.text;
    }
}

// A typed whole number (a percentage of whole points, a number of seats): none for what is no
// whole number, so a form can say so instead of taking 0 or a default; a long run of digits is a
// whole number still, at the largest value of its sign.
TEST(WholeNumberParse, ReadsSignedDigitsOnly) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"12", 12},
        {" -3 ", -3},
        {"+7", 7},
        {"0", 0},
        {"1 000", 1000},
        {"99999999999999999999", INT64_MAX},
        {"-99999999999999999999", -INT64_MAX},
        {"12.5", std::nullopt},
        {"12,0", std::nullopt},
        {"two", std::nullopt},
        {"12a4", std::nullopt},
        {"1e3", std::nullopt},
        {"-", std::nullopt},
        {"", std::nullopt},
        {"٣", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(parseWholeNumber(QString::fromUtf8(text)), want) << text;
}

// Fault: rates had no bound and took a minus: a VAT of "999999999999" made a sale all tax, a
// stamp duty of "-5" turned it off, and the import read "1e3" as 1 000 %. One reader for every rate
// now takes a percentage from 0 to 100 and tells why it refuses anything else.
TEST(RateReader, APercentageFromZeroToAHundredAndWhyAnythingElseIsRefused) {
    const std::optional<int64_t> none;
    const struct Case {
        const char* text;
        std::optional<int64_t> bp;
        RateFault fault;  // when refused
    } cases[] = {
        {"19", 1900, {}},
        {"9,5 %", 950, {}},
        {" 7.25% ", 725, {}},
        {"0,125", 13, {}},  // half a basis point, away from zero
        {"+5", 500, {}},
        {"0", 0, {}},
        {"-0", 0, {}},
        {"100", 10000, {}},
        {"100,004", 10000, {}},
        {"100,005", none, RateFault::AboveHundred},
        {"101", none, RateFault::AboveHundred},
        {"999999999999", none, RateFault::AboveHundred},
        {"99999999999999999999999", none, RateFault::AboveHundred},
        {"-5", none, RateFault::Negative},
        {"- 0,5 %", none, RateFault::Negative},
        {"-999999999999", none, RateFault::Negative},
        {"1e3", none, RateFault::Unreadable},
        {"%5", none, RateFault::Unreadable},
        {"5%%", none, RateFault::Unreadable},
        {"12a4", none, RateFault::Unreadable},
        {"1-2", none, RateFault::Unreadable},
        {"1,2,3", none, RateFault::Unreadable},
        {"%", none, RateFault::Unreadable},
        {"-", none, RateFault::Unreadable},
        {"", none, RateFault::Unreadable},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const RateReading r = readRate(QString::fromUtf8(c.text));
        EXPECT_EQ(r.bp, c.bp);
        EXPECT_EQ(parseRate(QString::fromUtf8(c.text)), c.bp);
        if (!c.bp) EXPECT_EQ(r.fault, c.fault);
    }
    // What a caller gives a service, by the same bounds.
    EXPECT_FALSE(rateFault(0).has_value());
    EXPECT_FALSE(rateFault(kMaxRateBp).has_value());
    EXPECT_EQ(rateFault(kMaxRateBp + 1), RateFault::AboveHundred);
    EXPECT_EQ(rateFault(99999999999900), RateFault::AboveHundred);
    EXPECT_EQ(rateFault(-1), RateFault::Negative);
}

// A change in percent (a price change) is written as a rate is, keeps its sign and may pass 100.
TEST(RateReader, AChangeInPercentKeepsItsSign) {
    const std::pair<const char*, std::optional<int64_t>> cases[] = {
        {"-10", -1000}, {"250 %", 25000}, {"2,5", 250}, {"+1", 100},
        {"99999999999999999999", INT64_MAX}, {"1e3", std::nullopt}, {"5%%", std::nullopt}, {"%5", std::nullopt},
    };
    for (const auto& [text, want] : cases) EXPECT_EQ(parseSignedPercent(QString::fromUtf8(text)), want) << text;
    EXPECT_EQ(parseSignedPercent(QStringLiteral("0,1925"), 4), 1925);
    EXPECT_EQ(parseSignedPercent(QStringLiteral("-0,00005"), 4), -1);
}

// A quantity beside words keeps its sign before its digits, as an amount does.
TEST(MoneyQtyFormat, QtyInTextIsolatesTheQuantity) {
    EXPECT_EQ(qtyInText(3000), QStringLiteral("\u20663\u2069"));
    EXPECT_EQ(qtyInText(-3000), QStringLiteral("\u2066\u200E-3\u2069"));
    EXPECT_EQ(qtyInText(-1500), QStringLiteral("\u2066\u200E-1,5\u2069"));
}

TEST(MoneyVat, IncludedVat) {
    struct Case { int64_t amount, rate, want; };
    const Case cases[] = {
        {11900, 1900, 1900}, {1000, 1900, 160}, {-1000, 1900, -160},
        {10000, 900, 826},   {5000, 0, 0},      {0, 1900, 0},
        {kMax, 1900, 1472639232775132272},  // amount * rate exceeds 64 bits on the way
        // Rates a saved product can no longer hold, but an old or replicated row may: no throw.
        {1000, -10000, 0}, {1000, -1, 0}, {1000, kMax, 1000},
    };
    for (const Case& c : cases) EXPECT_EQ(vatIncluded(c.amount, c.rate), c.want) << c.amount << " @ " << c.rate;
}
