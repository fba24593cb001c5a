/*
 * Checks the text lookup in the three languages: which language a code selects, which wording a
 * text gives, how counted items are worded and how large counts are written inside sentences.
 * Expected wordings are spelled out in full, so a change to a shared text or plural rule shows up
 * here.
 */
#include "l10n/credit_note_question_texts.h"
#include "l10n/l10n.h"
#include "l10n/return_case_texts.h"

#include <gtest/gtest.h>

namespace vantrel {
namespace {

constexpr Text kSample{"نعم", "Yes", "Oui"};

TEST(L10n, LanguageCodesFallBackToArabic) {
    struct Case {
        const char* code;
        Lang lang;
    };
    // The empty code, the unknown "de" and the upper-case "EN" all end at Arabic: codes match by
    // exact case.
    for (const Case& c : {Case{"ar", Lang::Ar}, Case{"en", Lang::En}, Case{"fr", Lang::Fr}, Case{"", Lang::Ar},
                          Case{"de", Lang::Ar}, Case{"EN", Lang::Ar}}) {
        const L l = L::lookup(QString::fromUtf8(c.code));
        EXPECT_EQ(l.lang(), c.lang) << c.code;
        EXPECT_EQ(l.rightToLeft(), c.lang == Lang::Ar) << c.code;
    }
}

TEST(L10n, PicksTheWordingOfTheActiveLanguage) {
    EXPECT_EQ(L(Lang::Ar)(kSample), QStringLiteral("نعم"));
    EXPECT_EQ(L(Lang::En)(kSample), QStringLiteral("Yes"));
    EXPECT_EQ(L(Lang::Fr)(kSample), QStringLiteral("Oui"));
}

TEST(L10n, CountedItemsFollowEachLanguagesPluralRules) {
    struct Case {
        int64_t n;
        const char* ar;
        const char* en;
        const char* fr;
    };
    // In Arabic 0, 1 and 2 have wordings without a digit, 3 to 10 take the plural, and 11 and 100
    // the singular form. 103 returns to the plural because its last two digits are 03.
    for (const Case& c : {
             Case{0, "لا مواد", "no items", "aucun article"},
             Case{1, "مادة واحدة", "1 item", "1 article"},
             Case{2, "مادتان", "2 items", "2 articles"},
             Case{3, "3 مواد", "3 items", "3 articles"},
             Case{10, "10 مواد", "10 items", "10 articles"},
             Case{11, "11 مادة", "11 items", "11 articles"},
             Case{100, "100 مادة", "100 items", "100 articles"},
             Case{103, "103 مواد", "103 items", "103 articles"},
         }) {
        EXPECT_EQ(L(Lang::Ar).items(c.n), QString::fromUtf8(c.ar)) << c.n;
        EXPECT_EQ(L(Lang::En).items(c.n), QString::fromUtf8(c.en)) << c.n;
        EXPECT_EQ(L(Lang::Fr).items(c.n), QString::fromUtf8(c.fr)) << c.n;
    }
}

// The counts of credit notes and sales inside the owner's sentences are written as the list of
// credit notes writes its own ("1 001"), not as bare digits. Fault: "… and 1001 more".
TEST(L10n, CreditNoteCountsInSentencesAreWrittenAsTheListWritesThem) {
    // Strips the invisible direction isolates, which could sit between the number and the next
    // word and make contains() miss. The text is taken by value, so the caller's string is
    // untouched.
    const auto plain = [](QString text) {
        for (QChar mark : {QChar(0x2066), QChar(0x2067), QChar(0x2068), QChar(0x2069)}) text.remove(mark);
        return text;
    };
    QStringList notes;
    // Padded to four digits: AV-2026-0001 up to AV-2026-1006. With 1006 notes, a remainder of 1001
    // means five are left out of the count.
    for (int i = 1; i <= 1006; ++i) notes << QStringLiteral("AV-2026-%1").arg(i, 4, 10, QLatin1Char('0'));
    // The escape takes exactly four hex digits, so this reads as 1, a no-break space, then 001.
    const QString thousand = QStringLiteral("1\u00A0001");
    EXPECT_TRUE(plain(texts::lastSaleThatCanHold(L(Lang::En), QStringLiteral("TK-2026-0001"), notes))
                    .contains(thousand + QStringLiteral(" more")));
    EXPECT_TRUE(plain(texts::lastSaleThatCanHold(L(Lang::Fr), QStringLiteral("TK-2026-0001"), notes))
                    .contains(thousand + QStringLiteral(" autres")));
    EXPECT_TRUE(plain(texts::lastSaleThatCanHold(L(Lang::Ar), QStringLiteral("TK-2026-0001"), notes))
                    .contains(thousand + QStringLiteral(" غيرها")));
}

}  // namespace
}  // namespace vantrel
