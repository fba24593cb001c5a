// Scanned and printed codes: EAN-13 check digits, scale codes, variant lists, voucher codes.
#include <gtest/gtest.h>

#include "core/print/ean13.h"
#include "core/services/product_variants.h"
#include "core/services/service_errors.h"
#include "core/services/scale_code.h"
#include "core/services/voucher_code.h"

#include <cmath>
#include <deque>
#include <set>

using namespace vantrel;

// Checks the code helpers on fixed inputs, with no store behind them. A scale code is first split
// into an item and a value, and that value is then turned into a quantity by weight or by price.
// Variant lists are expanded under limits on range length and total count. Voucher codes are drawn
// once from the default source, then from scripted bytes that make the draw repeatable.
TEST(Ean13, AppendsTheCheckDigitAndRefusesOtherInput) {
    // Digits weigh 1 and 3 in turn from the left: 2×1 + 1×3 = 5, and 5 more reaches the next ten,
    // so the check digit is 5.
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("200000000001")), QStringLiteral("2000000000015"));
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("200000000002")), QStringLiteral("2000000000022"));
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("400638133393")), QStringLiteral("4006381333931"));
    // A sum already on a multiple of ten gives 0, not 10.
    EXPECT_EQ(withEanCheckDigit(QStringLiteral("000000000000")), QStringLiteral("0000000000000"));
    // One digit short, one too many, a letter, and a full-width two that is a digit in Unicode but
    // not in ASCII.
    for (const char* bad : {"20000000000", "2000000000011", "20000000000a", "２00000000001"})
        EXPECT_THROW(withEanCheckDigit(QString::fromUtf8(bad)), std::invalid_argument) << bad;
    // The number is padded to nine digits behind "200", so 999999999 is the largest that fits.
    EXPECT_EQ(inStoreBarcode(3), QStringLiteral("2000000000039"));
    EXPECT_EQ(inStoreBarcode(999999999), withEanCheckDigit(QStringLiteral("200999999999")));
}

TEST(ScaleCode, ReadsOnlyThirteenAsciiDigitsStartingWithTwo) {
    // Digits 3 to 7 are the item, kept as text so that 00123 keeps its zeros, and digits 8 to 12
    // are the value: 01250 reads as 1250.
    EXPECT_EQ(parseScaleCode(QStringLiteral("2012345012509")), (ScaleCode{QStringLiteral("12345"), 1250}));
    EXPECT_EQ(parseScaleCode(QStringLiteral("2900123000000")), (ScaleCode{QStringLiteral("00123"), 0}));
    for (const char* bad : {"201234501250", "20123450125099", "3012345012509", "20123450125a9", "", "2012345 12509",
                            "٢012345012509"})
        EXPECT_FALSE(parseScaleCode(QString::fromUtf8(bad)).has_value()) << bad;
}

TEST(ScaleCode, QuantityInBothModes) {
    EXPECT_EQ(scaleQuantity(1250, 40000, kScaleModeWeight), 1250);
    // A mode that is not known counts as weight, so the value passes through and the price is
    // ignored.
    EXPECT_EQ(scaleQuantity(1250, 40000, QStringLiteral("anything")), 1250);
    // 1250 × 100000 / 40000 = 3125. A price of 0 cannot divide, and gives 1000 instead.
    EXPECT_EQ(scaleQuantity(1250, 40000, kScaleModePrice), 3125);
    EXPECT_EQ(scaleQuantity(1250, 0, kScaleModePrice), 1000);
    EXPECT_EQ(scaleQuantity(1, 200000, kScaleModePrice), 1);  // 0.5 rounds away from zero
    EXPECT_EQ(scaleQuantity(3, 200000, kScaleModePrice), 2);  // 1.5 → 2
}

// The integer form must agree with value × 100000 / price in double precision,
// rounded half away from zero, for every value a scale can print.
TEST(ScaleCode, PriceModeMatchesTheFloatingFormulaForEveryValue) {
    // 200000 puts each odd value exactly on a half, and -40000 tests halves below zero: value 1
    // gives -2.5, which must round to -3.
    for (const int64_t price : {int64_t{1}, int64_t{3}, int64_t{7}, int64_t{333}, int64_t{40000}, int64_t{99999},
                                int64_t{123457}, int64_t{200000}, int64_t{-40000}, int64_t{987654321}}) {
        for (int64_t value = 0; value <= 99999; ++value) {
            // The product stays below 10^10, which a double holds exactly, so only the division
            // can round.
            const double q = static_cast<double>(value * 100000) / static_cast<double>(price);
            const auto expected = static_cast<int64_t>(std::round(q));  // std::round: half away from zero
            // ASSERT stops at the first mismatch; otherwise one wrong formula could report up to a
            // million.
            ASSERT_EQ(scaleQuantity(value, price, kScaleModePrice), expected) << value << " at " << price;
        }
    }
}

TEST(ExpandVariants, SplitsRangesAndCombines) {
    struct Case {
        const char* first;
        const char* second;
        QStringList expected;
    };
    const QString d = QStringLiteral(" \u2014 ");
    // The first list varies slowest, and an empty side adds no separator. A range includes both
    // ends and is read as numbers, so 007 becomes 7. 10-40, with 31 values, expands, while 40-80,
    // with 41, stays as text, as do reversed ranges and numbers beyond 64 bits.
    const std::vector<Case> cases = {
        {"S, M;L", "rouge\u060Cbleu",
         {"S" + d + "rouge", "S" + d + "bleu", "M" + d + "rouge", "M" + d + "bleu", "L" + d + "rouge", "L" + d + "bleu"}},
        {"38-40", "", {"38", "39", "40"}},
        {"", " 38 - 40 ;", {"38", "39", "40"}},
        {"40-80", "x", {"40-80" + d + "x"}},
        {"10-40", "", [] { QStringList l; for (int i = 10; i <= 40; ++i) l << QString::number(i); return l; }()},
        {"40-38", "", {"40-38"}},
        {"007-009", "", {"7", "8", "9"}},
        {"99999999999999999999-99999999999999999999", "", {"99999999999999999999-99999999999999999999"}},
        {"1-2-3", "", {"1-2-3"}},
        // A range ending at the largest 64-bit number must end, not wrap round.
        {"9223372036854775807-9223372036854775807", "", {"9223372036854775807"}},
        {"9223372036854775806-9223372036854775807", "", {"9223372036854775806", "9223372036854775807"}},
        {",,;\u060C ,", "", {}},
        {"", "", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(expandVariants(QString::fromUtf8(c.first), QString::fromUtf8(c.second)), c.expected)
            << c.first << " / " << c.second;
}

TEST(ExpandVariants, RefusesMoreThanAThousandVariantsBeforeBuildingThem) {
    // 31 × 31 = 961 is allowed; 31 × 33 = 1023 is not, nor are two long lists of ranges.
    EXPECT_EQ(expandVariants(QStringLiteral("1-31"), QStringLiteral("101-131")).size(), 961);
    // Seven ranges of 30 make 210 values: 210 × 210 = 44100 combinations, and five copies on one
    // side alone make 1050.
    const QString many = QStringLiteral("1-30,31-60,61-90,91-120,121-150,151-180,181-210");
    for (const auto& [first, second] : std::vector<std::pair<QString, QString>>{
             {QStringLiteral("1-31"), QStringLiteral("1-31,a,b")}, {many, many}, {many + QStringLiteral(",") + many
                 + QStringLiteral(",") + many + QStringLiteral(",") + many + QStringLiteral(",") + many, QString()}}) {
        // Caught by hand because the refusal's code is checked as well as its type.
        try {
            expandVariants(first, second);
            ADD_FAILURE() << first.toStdString() << " / " << second.toStdString();
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::TooManyVariants);
        }
    }
}

TEST(VoucherCode, FormAndSecureDraw) {
    std::set<QString> seen;
    for (int i = 0; i < 200; ++i) {
        const QString code = newVoucherCode();
        EXPECT_TRUE(isVoucherCode(code)) << code.toStdString();
        seen.insert(code);
    }
    EXPECT_GT(seen.size(), 190u);  // 200 draws from 100 000 codes hardly ever collide
    EXPECT_FALSE(isVoucherCode(QStringLiteral("BA-2025-0001")));
    EXPECT_FALSE(isVoucherCode(QStringLiteral("ba04719")));
}

// A byte of 250 … 255 would give 0 … 5 under a plain modulo; those must be drawn again.
TEST(VoucherCode, BiasedBytesAreDrawnAgain) {
    // 255, 250 and 253 are skipped; 7, 249, 13, 42 and 99 give 7, 9, 3, 2 and 9. That uses eight
    // bytes and leaves the final 0 unread.
    std::deque<unsigned char> bytes = {255, 250, 7, 249, 253, 13, 42, 99, 0};
    int used = 0;
    RandomBytes scripted = [&](unsigned char* out, int size) {
        for (int i = 0; i < size; ++i) {
            out[i] = bytes.front();
            bytes.pop_front();
            ++used;
        }
    };
    EXPECT_EQ(newVoucherCode(scripted), QStringLiteral("BA79329"));
    EXPECT_EQ(used, 8);
    int counts[10] = {};
    for (int b = 0; b < 256; ++b) {
        unsigned char byte = static_cast<unsigned char>(b);
        bool first = true;
        // Gives the byte under test once, then zeros, so a byte below 250 that was wrongly redrawn
        // would swell the count of 0.
        RandomBytes once = [&](unsigned char* out, int) {
            out[0] = first ? byte : 0;
            first = false;
        };
        if (b < 250) ++counts[uniformBelow(10, once)];
    }
    // 250 accepted bytes over ten digits make 25 each.
    for (int c : counts) EXPECT_EQ(c, 25);
}
