// Pairing codes, shop codes and the join link.
#include <gtest/gtest.h>

#include "core/sync/join_link.h"
#include "core/sync/sync_service.h"

#include <QRegularExpression>
#include <QSet>

using vantrel::sync::JoinLink;
using vantrel::sync::SyncService;

// These tests need no store: they call the static code functions of `SyncService` and
// `JoinLink::encode` directly. Generated codes are random, so they are checked by form and over
// many draws, while typed codes and links are compared with fixed texts. A shop code passes
// through `normalizeShopCode` to lose its separators and case, and `isUsableShopCode` judges the
// text as typed.
TEST(Codes, PairingCodesDrawEverySymbolOfTheAlphabetAndNothingElse) {
    // The alphabet is 24 letters and 8 digits, 32 symbols in all; I, O, 0 and 1 are left out
    // because they are easily confused.
    const QRegularExpression form(QStringLiteral("^[A-HJ-NP-Z2-9]{8}$"));
    QSet<QChar> seen;
    QSet<QString> codes;
    for (int i = 0; i < 300; ++i) {
        const QString code = SyncService::newPairingCode();
        ASSERT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        for (QChar c : code) seen.insert(c);
        codes.insert(code);
    }
    EXPECT_EQ(seen.size(), 32);  // 2400 draws: a missing symbol would point at a biased draw
    // With 32^8 possible codes, about 1.1 million million, a repeat among 300 is next to
    // impossible unless the draw is at fault.
    EXPECT_EQ(codes.size(), 300);
}

TEST(Codes, ShopCodesHaveTheirFormAndNormaliseToElevenCharacters) {
    const QRegularExpression form(QStringLiteral("^VRL-[A-HJ-NP-Z2-9]{4}-[A-HJ-NP-Z2-9]{4}$"));
    for (int i = 0; i < 50; ++i) {
        const QString code = SyncService::newShopCode();
        ASSERT_TRUE(form.match(code).hasMatch()) << code.toStdString();
        // The prefix stays and the two dashes go: 3 + 4 + 4 characters.
        EXPECT_EQ(SyncService::normalizeShopCode(code).size(), 11);
        EXPECT_TRUE(SyncService::isUsableShopCode(code));
    }
}

TEST(Codes, TypedShopCodesNormalise) {
    const struct {
        const char* typed;
        const char* normalised;
        // Eight characters without the prefix are enough, seven are not. Normalising doesn't add
        // the prefix: "abcd-efgh" becomes "ABCDEFGH" and is usable as it is.
        bool usable;
    } cases[] = {
        {"VRL-ABCD-EFGH", "VRLABCDEFGH", true},
        {"vrl abcd efgh", "VRLABCDEFGH", true},
        {"  vrl-abcd-efgh\n", "VRLABCDEFGH", true},
        {"abcd-efg", "ABCDEFG", false},
        {"abcd-efgh", "ABCDEFGH", true},
        {"é-ab_cd.ef/gh", "ABCDEFGH", true},
        {"", "", false},
    };
    // Read as UTF-8 because one case holds an accented letter, which is dropped like punctuation,
    // not turned into a plain E.
    for (const auto& c : cases) {
        EXPECT_EQ(SyncService::normalizeShopCode(QString::fromUtf8(c.typed)), QString::fromUtf8(c.normalised)) << c.typed;
        EXPECT_EQ(SyncService::isUsableShopCode(QString::fromUtf8(c.typed)), c.usable) << c.typed;
    }
}

// The order is shop, host, code, and an absent one leaves no empty parameter; with none, the
// question mark goes too. Several hosts share one parameter, joined by a comma that is itself
// encoded as %2C.
TEST(JoinLinks, ParametersComeInOrderWithTheirValuesEncoded) {
    const struct {
        JoinLink link;
        const char* text;
    } cases[] = {
        {JoinLink{std::nullopt, {QStringLiteral("192.168.1.10"), QStringLiteral("10.0.0.5:8765")}, QStringLiteral("ABCDEFGH")},
         "vantrel://join?host=192.168.1.10%2C10.0.0.5%3A8765&code=ABCDEFGH"},
        {JoinLink{QStringLiteral("VRL-ABCD-EFGH"), {}, std::nullopt}, "vantrel://join?shop=VRL-ABCD-EFGH"},
        {JoinLink{std::nullopt, {}, QStringLiteral("ABCDEFGH")}, "vantrel://join?code=ABCDEFGH"},
        {JoinLink{QStringLiteral("VRL-ABCD-EFGH"), {QStringLiteral("fe80::1")}, QStringLiteral("ABCDEFGH")},
         "vantrel://join?shop=VRL-ABCD-EFGH&host=fe80%3A%3A1&code=ABCDEFGH"},
        {JoinLink{QStringLiteral("a b&c=d"), {}, std::nullopt}, "vantrel://join?shop=a%20b%26c%3Dd"},
        {JoinLink{}, "vantrel://join"},
    };
    for (const auto& c : cases) EXPECT_EQ(c.link.encode(), QString::fromUtf8(c.text));
}
