// Unit and price-level names in the three languages.
#include "l10n/pos_texts.h"

#include <gtest/gtest.h>

using namespace vantrel;

// An unlisted code such as "pack" and the empty code both get the piece label of the language
// asked for, so an unknown unit still shows a word and never a blank or the raw code.
TEST(PosLabelsTest, UnitNamesFallBackToPieces) {
    struct Case {
        const char* code;
        const char *ar, *en, *fr;
    };
    const Case cases[] = {
        {"kg", "كغ", "kg", "kg"},          {"l", "لتر", "L", "L"},           {"m", "متر", "m", "m"},
        {"box", "علبة", "box", "boîte"},   {"pcs", "قطعة", "pcs", "pcs"},   {"pack", "قطعة", "pcs", "pcs"},
        {"", "قطعة", "pcs", "pcs"},
    };
    // EXPECT lets the loop go on after a mismatch, and the streamed code tells which row failed.
    for (const Case& c : cases) {
        const QString code = QString::fromUtf8(c.code);
        EXPECT_EQ(unitLabel(L(Lang::Ar), code), QString::fromUtf8(c.ar)) << c.code;
        EXPECT_EQ(unitLabel(L(Lang::En), code), QString::fromUtf8(c.en)) << c.code;
        EXPECT_EQ(unitLabel(L(Lang::Fr), code), QString::fromUtf8(c.fr)) << c.code;
    }
}

TEST(PosLabelsTest, PriceLevelNames) {
    EXPECT_EQ(priceLevelLabel(L(Lang::En), 3), "Wholesale");
    EXPECT_EQ(priceLevelLabel(L(Lang::Fr), 2), "Demi-gros");
    EXPECT_EQ(priceLevelLabel(L(Lang::Ar), 2), QString::fromUtf8("نصف الجملة"));
    // Level 1 and levels outside 1 to 3 share one name: 4 and -1 read "Retail", just as 1 does.
    for (int64_t level : {0, 1, 4, -1}) EXPECT_EQ(priceLevelLabel(L(Lang::En), level), "Retail") << level;
    EXPECT_EQ(priceLevelLabel(L(Lang::Fr), 0), QString::fromUtf8("Détail"));
}
