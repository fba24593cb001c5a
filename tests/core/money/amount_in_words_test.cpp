/*
 * Pins the wording of amounts in French, English and Arabic. Amounts are in centimes, so the last
 * two digits give the centimes and the rest the dinars. One table runs through all three
 * languages, and the later tests cover what it leaves out: agreement rules of each language, the
 * fallback for other language codes, and the largest amount that can be spelt.
 */
#include "core/money/amount_in_words.h"

#include <gtest/gtest.h>

#include <limits>
#include <stdexcept>

#include "support/test_support.h"

using namespace vantrel;

namespace {

struct Case {
    int64_t amount;
    const char* fr;
    const char* en;
    const char* ar;  // nullptr where no Arabic wording is checked
};

// The amounts climb through the scales from zero to billions. 123456789 uses most of the rules at
// once: 1 million, 234 thousand, 567 dinars and 89 centimes. Zero centimes are not mentioned.
const Case kCases[] = {
    {0, "Zéro dinar algérien", "Zero Algerian dinars", "صفر دينار جزائري"},
    {100, "Un dinar algérien", "One Algerian dinar", "واحد دينار جزائري"},
    {101, "Un dinar algérien et un centime", "One Algerian dinar and one centime", "واحد دينار جزائري وواحد سنتيم"},
    {2100, "Vingt et un dinars algériens", "Twenty-one Algerian dinars", "واحد وعشرون دينار جزائري"},
    {7100, "Soixante et onze dinars algériens", "Seventy-one Algerian dinars", nullptr},
    {8000, "Quatre-vingts dinars algériens", "Eighty Algerian dinars", nullptr},
    {8100, "Quatre-vingt-un dinars algériens", "Eighty-one Algerian dinars", nullptr},
    {28000, "Deux cent quatre-vingts dinars algériens", "Two hundred and eighty Algerian dinars", nullptr},
    {100000, "Mille dinars algériens", "One thousand Algerian dinars", "ألف دينار جزائري"},
    {8000000, "Quatre-vingt mille dinars algériens", "Eighty thousand Algerian dinars", "ثمانون ألف دينار جزائري"},
    {200000000, "Deux millions dinars algériens", "Two million Algerian dinars", "مليونان دينار جزائري"},
    {123456789,
     "Un million deux cent trente-quatre mille cinq cent soixante-sept dinars algériens et quatre-vingt-neuf centimes",
     "One million two hundred and thirty-four thousand five hundred and sixty-seven Algerian dinars and eighty-nine "
     "centimes",
     "مليون ومائتان وأربعة وثلاثون ألف وخمسمائة وسبعة وستون دينار جزائري وتسعة وثمانون سنتيم"},
    {300000000000, "Trois milliards dinars algériens", "Three billion Algerian dinars", "ثلاثة مليارات دينار جزائري"},
};

using vantrel::test::u;

}  // namespace

// A failed wording does not stop the loop, so one run lists each case that differs, with its
// amount.
TEST(AmountInWords, ThreeLanguages) {
    for (const Case& c : kCases) {
        EXPECT_EQ(amountInWords(c.amount, QStringLiteral("fr")), u(c.fr)) << c.amount;
        EXPECT_EQ(amountInWords(c.amount, QStringLiteral("en")), u(c.en)) << c.amount;
        if (c.ar) {
            EXPECT_EQ(amountInWords(c.amount, QStringLiteral("ar")), u(c.ar)) << c.amount;
        }
        // The sign is dropped.
        EXPECT_EQ(amountInWords(-c.amount, QStringLiteral("en")), u(c.en)) << -c.amount;
    }
}

TEST(AmountInWords, FrenchAgreement) {
    struct FrCase { int64_t amount; const char* want; };
    // Zero and one take the singular "dinar", so 150 is one dinar and fifty centimes.
    // "Quatre-vingts" keeps its s before "millions" (8000000000 is 80 million dinars) but loses it
    // before "mille" in the shared table. Seventy and ninety build on sixty and eighty, with "et"
    // in 71 but not in 91.
    const FrCase cases[] = {
        {150, "Un dinar algérien et cinquante centimes"},
        {1, "Zéro dinar algérien et un centime"},
        {20000, "Deux cents dinars algériens"},              // "cents" when nothing follows
        {20100, "Deux cent un dinars algériens"},
        {20000000, "Deux cent mille dinars algériens"},       // no plural before "mille"
        {9100, "Quatre-vingt-onze dinars algériens"},
        {9900, "Quatre-vingt-dix-neuf dinars algériens"},
        {7200, "Soixante-douze dinars algériens"},
        {6100, "Soixante et un dinars algériens"},
        {200000, "Deux mille dinars algériens"},
        {100000000000, "Un milliard dinars algériens"},
        {8000000000, "Quatre-vingts millions dinars algériens"},
    };
    for (const FrCase& c : cases) EXPECT_EQ(amountInWords(c.amount, QStringLiteral("fr")), u(c.want)) << c.amount;
}

TEST(AmountInWords, EnglishAndArabicDetails) {
    // 105 dinars: "and" joins the hundreds to what follows, even a single digit.
    EXPECT_EQ(amountInWords(10500, QStringLiteral("en")), u("One hundred and five Algerian dinars"));
    // Below one dinar the dinars are still named, as zero.
    EXPECT_EQ(amountInWords(1, QStringLiteral("en")), u("Zero Algerian dinars and one centime"));
    // Arabic scale counts: 3 to 10 take the plural word, 11 and more the singular.
    EXPECT_EQ(amountInWords(300000, QStringLiteral("ar")), u("ثلاثة آلاف دينار جزائري"));
    // 10 000 dinars, the last count that takes the plural word for thousand.
    EXPECT_EQ(amountInWords(1000000, QStringLiteral("ar")), u("عشرة آلاف دينار جزائري"));
    // 11 000 dinars, the first count back on the singular word.
    EXPECT_EQ(amountInWords(1100000, QStringLiteral("ar")), u("أحد عشر ألف دينار جزائري"));
    // Two thousand is the dual form of the word alone, with no number before it.
    EXPECT_EQ(amountInWords(200000, QStringLiteral("ar")), u("ألفان دينار جزائري"));
    // Millions follow the same rule: 20 is above 10, so the word is singular.
    EXPECT_EQ(amountInWords(2000000000, QStringLiteral("ar")), u("عشرون مليون دينار جزائري"));
}

TEST(AmountInWords, OtherLanguageCodesGiveFrench) {
    // Codes match by exact case, so "AR" gets French and not Arabic. A null code does too.
    for (const QString& code : {QString(), QStringLiteral("de"), QStringLiteral("AR"), QStringLiteral("fr")})
        EXPECT_EQ(amountInWords(2100, code), u("Vingt et un dinars algériens")) << code.toStdString();
}

TEST(AmountInWords, LargestSpeltAmountAndBeyond) {
    // The limit counts whole dinars, 999 999 999 999 by the text expected below, so 99 centimes
    // still fit on top of it.
    const int64_t largest = kMaxAmountInWordsUnits * 100 + 99;
    EXPECT_EQ(amountInWords(largest, QStringLiteral("en")),
              u("Nine hundred and ninety-nine billion nine hundred and ninety-nine million nine hundred and "
                "ninety-nine thousand nine hundred and ninety-nine Algerian dinars and ninety-nine centimes"));
    EXPECT_EQ(amountInWords(-largest, QStringLiteral("en")), amountInWords(largest, QStringLiteral("en")));
    // One dinar past the limit throws instead of giving a partial text.
    EXPECT_THROW(amountInWords((kMaxAmountInWordsUnits + 1) * 100, QStringLiteral("fr")), std::out_of_range);
    // The negation of this value does not fit in 64 bits, so the sign cannot be dropped by plain
    // negation. It must still end in the same range error.
    EXPECT_THROW(amountInWords(std::numeric_limits<int64_t>::min(), QStringLiteral("ar")), std::out_of_range);
}
