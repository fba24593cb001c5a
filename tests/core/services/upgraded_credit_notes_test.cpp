// A shop run with schema 13 whose store the schema-14 version then opened (tests/data/upgraded_store):
// that version linked only a credit note noted with the number of a sale of its own party, so the
// credit note of a walk-in sale made on Lina and the three left with an empty note counted against
// no sale, and its own backups carry them so. Whatever door the shop comes in by (either store
// opened, a backup of either version restored into a new shop, the rows of a PC of either version,
// even sent again over the links this PC made), each old credit note counts once against its sale:
// by the sale's number whatever its party, by the one sale of its party that held it, by the one
// walk-in sale that held it, or listed for the owner.
#include "old_shop_fixture.h"

#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/services/cash_service.h"
#include "core/services/data_check.h"
#include "core/services/return_cases.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

struct UpgradedDoor {
    const char* name;
    OldDoor door;
    int version;  // of the files the door takes: 13 (e5baf36) or 14 (43a6940)
};

void PrintTo(const UpgradedDoor& d, std::ostream* out) { *out << d.name; }

class UpgradedShop : public OldShopFixture, public ::testing::TestWithParam<UpgradedDoor> {
protected:
    void SetUp() override {
        using namespace upgraded_shop;
        const UpgradedDoor& d = GetParam();
        openThrough(d.door, d.version == 13 ? OldFiles{store13(), backup13(), protectedBackup13(), password(), {}}
                                            : OldFiles{store14(), backup14(), protectedBackup14(), password(), store13()});
    }
    void TearDown() override { closeStore(); }

    // Whether the door brings the whole store (the drawer's session and the stock movements too),
    // not only the rows of sales and returns a PC sends.
    bool wholeStore() const { return GetParam().door != OldDoor::OlderPeer && GetParam().door != OldDoor::OlderPeerOverLinks; }

    int64_t expectedInDrawer() {
        CashService cash(*store, QStringLiteral("pc-new"));
        const std::optional<db::CashSession> open = await(cash.current());
        EXPECT_TRUE(open.has_value());
        return open ? await(cash.summary(*open)).expectedCash() : -1;
    }

    QStringList stock() {
        ShopService shop(*store, QStringLiteral("pc-new"));
        QStringList out;
        for (const db::Product& p : await(store->run([](db::Session& s) { return s.products().select(QStringLiteral("1"), {}, QStringLiteral("name")); })))
            out << QStringLiteral("%1 %2").arg(p.name).arg(await(shop.stockOf(p.id)) / 1000);
        return out;
    }

    ReturnCases checked() { return await(BackupService(*store, dir.path()).check()).returnCases; }
};

// TK-2026-0001 walk-in Oil, AV-2026-0001 on Lina noted "TK-2026-0001"; TK-2026-0002 Karim Shampoo +
// 2 Biscuits, AV-2026-0002 of the shampoo with an empty note; TK-2026-0003 walk-in Oil, AV-2026-0004
// on Lina with an empty note; TK-2026-0004 Karim Biscuits, AV-2026-0003 with an empty note that
// either of Karim's sales could hold; TK-2026-0005 Lina 2 Dish soaps, one returned at the till
// (AV-2026-0005). Fault: through a store or backup of schema 14, TK-2026-0001 read "Oil 1/1" and
// paid its 650 DA back again, TK-2026-0002 paid back 420 DA, and nothing was listed; through every
// door the walk-in sale TK-2026-0003 paid its oil back again, and nothing was said. AV-2026-0004's
// oil could be TK-2026-0003's or a second refund of TK-2026-0001's (whose oil AV-2026-0001 had
// already brought back): it is tied to neither, and TK-2026-0003 asks before giving its oil back.
TEST_P(UpgradedShop, EveryOldCreditNoteCountsOnceWhateverVersionWroteTheStore) {
    const std::vector<std::pair<QString, QStringList>> left{
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("Oil 0/1")}},
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("Shampoo 0/1"), QStringLiteral("Biscuits 2/2")}},
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("Oil 1/1")}},
        {QStringLiteral("TK-2026-0004"), {QStringLiteral("Biscuits 1/1")}},
        {QStringLiteral("TK-2026-0005"), {QStringLiteral("Dish soap 1/2")}},
    };
    for (const auto& [number, expected] : left) EXPECT_EQ(leftToReturn(number), expected) << number.toStdString();

    const std::vector<std::pair<QString, QString>> cancels{
        {QStringLiteral("TK-2026-0001"), QStringLiteral("cancel its returns first: AV-2026-0001")},
        {QStringLiteral("TK-2026-0002"), QStringLiteral("cancel its returns first: AV-2026-0002")},
        {QStringLiteral("TK-2026-0003"), QStringLiteral("asks about AV-2026-0004 (1 Oil 65000)")},
        {QStringLiteral("TK-2026-0004"), QStringLiteral("asks about AV-2026-0003 (1 Biscuits 5000)")},
        {QStringLiteral("TK-2026-0005"), QStringLiteral("cancel its returns first: AV-2026-0005")},
    };
    for (const auto& [number, expected] : cancels) EXPECT_EQ(cancel(number), expected) << number.toStdString();

    // The credit notes more than one sale could hold are listed with them, and only they: Karim's
    // biscuit with both his sales, the nearest first; Lina's oil with TK-2026-0003, and with
    // TK-2026-0001, whose oil came back already.
    ReturnCases listed = checked();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].kind, ReturnCase::Kind::UndecidedCreditNote);
    EXPECT_EQ(listed[0].creditNotes, QStringList{QStringLiteral("AV-2026-0003")});
    EXPECT_EQ(listed[0].candidateSales, (QStringList{QStringLiteral("TK-2026-0004"), QStringLiteral("TK-2026-0002")}));
    EXPECT_EQ(listed[1].kind, ReturnCase::Kind::UndecidedCreditNote);
    EXPECT_EQ(listed[1].creditNotes, QStringList{QStringLiteral("AV-2026-0004")});
    EXPECT_EQ(listed[1].candidateSales, QStringList{QStringLiteral("TK-2026-0003")});
    EXPECT_EQ(listed[1].spentSales, QStringList{QStringLiteral("TK-2026-0001")});

    // The drawer: 2 000 DA of float, 2 090 sold, 1 830 paid back, each once.
    if (wholeStore()) {
        EXPECT_EQ(expectedInDrawer(), 226000);
    }

    // Full returns pay back only what is left: never the same goods twice.
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0001"), {{QStringLiteral("Oil"), 1}}),
              QStringLiteral("more than is left to return"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0003"), {{QStringLiteral("Oil"), 1}}),
              QStringLiteral("asks about AV-2026-0004 (1 Oil 65000)"));
    // A return refused whatever the answer asks nothing; Karim's biscuits ask about his credit note.
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0002"), {{QStringLiteral("Shampoo"), 1}, {QStringLiteral("Biscuits"), 2}}),
              QStringLiteral("more than is left to return"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0002"), {{QStringLiteral("Biscuits"), 2}}),
              QStringLiteral("asks about AV-2026-0003 (1 Biscuits 5000)"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0002"), {{QStringLiteral("Biscuits"), 2}},
                       {{QStringLiteral("AV-2026-0003"), CreditNoteAnswer::madeForAnotherSale}}),
              QStringLiteral("pays back 10000"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0005"), {{QStringLiteral("Dish soap"), 2}}),
              QStringLiteral("more than is left to return"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0005"), {{QStringLiteral("Dish soap"), 1}}), QStringLiteral("pays back 16000"));
    if (wholeStore()) {
        EXPECT_EQ(expectedInDrawer(), 200000);
        EXPECT_EQ(stock(), (QStringList{QStringLiteral("Biscuits 20"), QStringLiteral("Dish soap 20"),
                                        QStringLiteral("Oil 20"), QStringLiteral("Shampoo 20")}));
    }

    // Said not to be made for TK-2026-0002: only TK-2026-0004 can still hold AV-2026-0003.
    listed = checked();
    ASSERT_EQ(listed.size(), 2);
    EXPECT_EQ(listed[0].candidateSales, QStringList{QStringLiteral("TK-2026-0004")});
    EXPECT_EQ(listed[0].candidateSalesTotal, 1);
}

INSTANTIATE_TEST_SUITE_P(Doors, UpgradedShop,
                         ::testing::Values(UpgradedDoor{"Store13", OldDoor::Upgrade, 13},
                                           UpgradedDoor{"Backup13", OldDoor::Restore, 13},
                                           UpgradedDoor{"ProtectedBackup13", OldDoor::RestoreProtected, 13},
                                           UpgradedDoor{"Peer13", OldDoor::OlderPeer, 13},
                                           UpgradedDoor{"Store14", OldDoor::Upgrade, 14},
                                           UpgradedDoor{"Backup14", OldDoor::Restore, 14},
                                           UpgradedDoor{"ProtectedBackup14", OldDoor::RestoreProtected, 14},
                                           UpgradedDoor{"Peer14", OldDoor::OlderPeer, 14},
                                           UpgradedDoor{"Peer14OverLinks", OldDoor::OlderPeerOverLinks, 14}),
                         [](const ::testing::TestParamInfo<UpgradedDoor>& info) { return std::string(info.param.name); });

}  // namespace
