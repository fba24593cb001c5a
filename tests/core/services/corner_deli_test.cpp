// "Corner Deli" (tests/data/upgraded_store), run with schema 13 and opened by each later version:
// credit notes made with the old button on the wrong customer, one that a customer's own sale and
// walk-in sales could all hold, and second credit notes for goods already paid back. Whatever door
// the shop comes in by (a store of any of those versions opened here, its plain or protected backup
// restored, the rows of a PC of that version), a credit note that names no sale is tied only where
// one sale alone could hold it; every other sale that could hold it asks before it gives anything
// back; and what may have been paid twice is said.
#include "old_shop_fixture.h"

#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/services/cash_service.h"
#include "core/services/data_check.h"
#include "core/services/notices.h"
#include "core/services/return_cases.h"
#include "core/sync/sync_service.h"
#include "l10n/return_case_texts.h"
#include "support/older_credit_note.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Which version's files a door takes, and what that version did to the shop.
enum class Wrote {
    E5baf36,     // schema 13, the shop as run
    V43a6940,    // opened by 43a6940: nothing tied but the till's return
    Acffcf4,     // opened by acffcf4, which tied AV-2026-0005 to Tom's sale, then till returns there
    V40086fc,    // opened by 40086fc, which tied AV-2026-0004 and AV-2026-0005 by a guess
    OwnersLink,  // the same, then the owner linked AV-2026-0003 to TK-2026-0002 there
};

struct DeliDoor {
    const char* name;
    OldDoor door;
    Wrote wrote;
};

void PrintTo(const DeliDoor& d, std::ostream* out) { *out << d.name; }

OldFiles filesOf(Wrote wrote) {
    using namespace corner_deli;
    const Files f = of(wrote == Wrote::E5baf36    ? "13"
                       : wrote == Wrote::V43a6940 ? "14a"
                       : wrote == Wrote::Acffcf4  ? "14b"
                       : wrote == Wrote::V40086fc ? "15"
                                                  : "15-linked");
    return {f.store, f.backup, f.protectedBackup, password(), of("13").store};
}

class DeliFixture : public OldShopFixture {
protected:
    // The day after the last version opened the deli.
    DeliFixture() { day = QDate(2026, 3, 10); }
    int64_t expectedInDrawer() {
        CashService cash(*store, QStringLiteral("pc-new"));
        const std::optional<db::CashSession> open = await(cash.current());
        EXPECT_TRUE(open.has_value());
        return open ? await(cash.summary(*open)).expectedCash() : -1;
    }
    int64_t stockOf(const QString& name) {
        ShopService shop(*store, QStringLiteral("pc-new"));
        const auto id = await(store->run([name](db::Session& s) {
            return s.queryOne(QStringLiteral("SELECT id FROM products WHERE name = ?"), {name})->text(QStringLiteral("id"));
        }));
        return await(shop.stockOf(id)) / 1000;
    }
    ReturnCases checked() { return await(BackupService(*store, dir.path()).check()).returnCases; }
    // The case of the credit note of that number, as the check lists it.
    std::optional<ReturnCase> caseOf(const QString& creditNote) {
        for (const ReturnCase& c : checked())
            if (c.creditNotes.contains(creditNote)) return c;
        return std::nullopt;
    }
    // "TK-2026-0004,TK-2026-0008 ~TK-2026-0005 xTK-2026-0002": the sales that can still hold it,
    // those that gave its goods back (~) and those cancelled under it (x); "=TK-…" where it is tied.
    QString standing(const QString& creditNote) {
        const db::Document note = sale(creditNote);
        if (note.saleId) return QStringLiteral("=") + await(store->run([id = *note.saleId](db::Session& s) {
                                   return s.documents().byId(id)->number;
                               }));
        const std::optional<ReturnCase> c = caseOf(creditNote);
        if (!c) return QStringLiteral("not listed");
        QStringList out{c->candidateSales.join(QLatin1Char(','))};
        for (const QString& n : c->spentSales) out << QStringLiteral("~") + n;
        for (const QString& n : c->cancelledSales) out << QStringLiteral("x") + n;
        return out.join(QLatin1Char(' ')).trimmed();
    }
};

class CornerDeli : public DeliFixture, public ::testing::TestWithParam<DeliDoor> {
protected:
    void SetUp() override { openThrough(GetParam().door, filesOf(GetParam().wrote)); }
    void TearDown() override { closeStore(); }
    bool wholeStore() const {
        return GetParam().door != OldDoor::OlderPeer && GetParam().door != OldDoor::OlderPeerOverLinks;
    }
    bool returnedThere() const { return GetParam().wrote == Wrote::Acffcf4; }
};

// The sales: TK-0001 walk-in Coffee + Rice, TK-0002 walk-in Coffee, TK-0003 walk-in Honey, TK-0004
// Tom 2 Jam + Milk, TK-0005 Lina Oil + Sugar, TK-0006 walk-in Tea + Milk, TK-0007 walk-in Oil,
// TK-0008 walk-in Milk. AV-0001: TK-0005's till return. Through the old button, each note left
// empty: AV-0002 TK-0003's honey on Nadia; AV-0003 TK-0002's coffee on Nadia; AV-0004 Lina's oil
// again (TK-0005's came back with AV-0001; walk-in TK-0007 holds oil too); AV-0005 TK-0008's milk
// on Tom (his TK-0004 and walk-in TK-0006 hold a milk too); AV-0006 Lina's sugar again. Faults:
// 40086fc tied AV-0005 to TK-0004 and AV-0004 to TK-0007 without a word, so TK-0008 and TK-0002
// cancelled and paid back 120 and 480 DA a second time, and TK-0007's real return was refused.
TEST_P(CornerDeli, ACreditNoteIsTiedOnlyWhereOneSaleAloneCouldHoldItAndEverySaleItMayBelongToAsks) {
    const bool back = returnedThere();
    const bool ownersLink = GetParam().wrote == Wrote::OwnersLink;
    // Where each credit note stands.
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0001")), QStringLiteral("=TK-2026-0005"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0002")), QStringLiteral("=TK-2026-0003"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0003")),
              ownersLink ? QStringLiteral("=TK-2026-0002")
              : back     ? QStringLiteral("TK-2026-0001 ~TK-2026-0002")
                         : QStringLiteral("TK-2026-0002,TK-2026-0001"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0004")),
              back ? QStringLiteral("~TK-2026-0005 ~TK-2026-0007") : QStringLiteral("TK-2026-0007 ~TK-2026-0005"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0005")), back ? QStringLiteral("TK-2026-0004,TK-2026-0006 ~TK-2026-0008")
                                                             : QStringLiteral("TK-2026-0004,TK-2026-0008,TK-2026-0006"));
    const std::optional<ReturnCase> second = caseOf(QStringLiteral("AV-2026-0006"));
    ASSERT_TRUE(second.has_value());
    EXPECT_EQ(second->kind, ReturnCase::Kind::PaidBackTwice);
    EXPECT_EQ(second->saleNumber, QStringLiteral("TK-2026-0005"));
    EXPECT_EQ(second->earlierCreditNotes, QStringList{QStringLiteral("AV-2026-0001")});

    // What is left to return, and what a cancel does.
    const std::vector<std::pair<QString, QStringList>> left{
        {QStringLiteral("TK-2026-0002"), {back || ownersLink ? QStringLiteral("Coffee 0/1") : QStringLiteral("Coffee 1/1")}},
        {QStringLiteral("TK-2026-0004"), {QStringLiteral("Jam 2/2"), QStringLiteral("Milk 1/1")}},
        {QStringLiteral("TK-2026-0007"), {back ? QStringLiteral("Oil 0/1") : QStringLiteral("Oil 1/1")}},
        {QStringLiteral("TK-2026-0008"), {back ? QStringLiteral("Milk 0/1") : QStringLiteral("Milk 1/1")}},
    };
    for (const auto& [number, expected] : left) EXPECT_EQ(leftToReturn(number), expected) << number.toStdString();
    const QString milk = QStringLiteral("asks about AV-2026-0005 (1 Milk 12000)");
    const std::vector<std::pair<QString, QString>> cancels{
        {QStringLiteral("TK-2026-0008"), back ? QStringLiteral("cancel its returns first: AV-2026-0007") : milk},
        {QStringLiteral("TK-2026-0002"), back         ? QStringLiteral("cancel its returns first: AV-2026-0009")
                                         : ownersLink ? QStringLiteral("cancel its returns first: AV-2026-0003")
                                                      : QStringLiteral("asks about AV-2026-0003 (1 Coffee 48000)")},
        {QStringLiteral("TK-2026-0004"), milk},
        {QStringLiteral("TK-2026-0006"), milk},
        {QStringLiteral("TK-2026-0007"), back ? QStringLiteral("cancel its returns first: AV-2026-0008")
                                              : QStringLiteral("asks about AV-2026-0004 (1 Oil 65000)")},
        {QStringLiteral("TK-2026-0003"), QStringLiteral("cancel its returns first: AV-2026-0002")},
        {QStringLiteral("TK-2026-0005"), QStringLiteral("cancel its returns first: AV-2026-0001")},
    };
    for (const auto& [number, expected] : cancels) EXPECT_EQ(cancel(number), expected) << number.toStdString();
    // Asked, nothing moved: the drawer holds the float, the sales and the refunds, each once.
    if (wholeStore()) {
        EXPECT_EQ(expectedInDrawer(), back ? 232000 : 357000);
        EXPECT_EQ(stockOf(QStringLiteral("Milk")), back ? 29 : 28);
        EXPECT_EQ(stockOf(QStringLiteral("Coffee")), back ? 30 : 29);
    }

    // The mirror case: the walk-in sale that holds Lina's second oil gives its own back once told
    // that the credit note was not made for it.
    const QHash<QString, CreditNoteAnswer> notForIt{{QStringLiteral("AV-2026-0004"), CreditNoteAnswer::madeForAnotherSale}};
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0007"), {{QStringLiteral("Oil"), 1}}),
              back ? QStringLiteral("more than is left to return") : QStringLiteral("asks about AV-2026-0004 (1 Oil 65000)"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0007"), {{QStringLiteral("Oil"), 1}}, notForIt),
              back ? QStringLiteral("more than is left to return") : QStringLiteral("pays back 65000"));
    // Its one sale left has given its oil back already: a second credit note for goods paid back.
    EXPECT_EQ(caseOf(QStringLiteral("AV-2026-0004"))->kind,
              back ? ReturnCase::Kind::UndecidedCreditNote : ReturnCase::Kind::PaidBackTwice);
}

INSTANTIATE_TEST_SUITE_P(
    Doors, CornerDeli,
    ::testing::Values(DeliDoor{"Store13", OldDoor::Upgrade, Wrote::E5baf36},
                      DeliDoor{"Backup13", OldDoor::Restore, Wrote::E5baf36},
                      DeliDoor{"ProtectedBackup13", OldDoor::RestoreProtected, Wrote::E5baf36},
                      DeliDoor{"Peer13", OldDoor::OlderPeer, Wrote::E5baf36},
                      DeliDoor{"Store43a6940", OldDoor::Upgrade, Wrote::V43a6940},
                      DeliDoor{"Backup43a6940", OldDoor::Restore, Wrote::V43a6940},
                      DeliDoor{"ProtectedBackup43a6940", OldDoor::RestoreProtected, Wrote::V43a6940},
                      DeliDoor{"Peer43a6940", OldDoor::OlderPeer, Wrote::V43a6940},
                      DeliDoor{"StoreAcffcf4", OldDoor::Upgrade, Wrote::Acffcf4},
                      DeliDoor{"BackupAcffcf4", OldDoor::Restore, Wrote::Acffcf4},
                      DeliDoor{"ProtectedBackupAcffcf4", OldDoor::RestoreProtected, Wrote::Acffcf4},
                      DeliDoor{"PeerAcffcf4", OldDoor::OlderPeer, Wrote::Acffcf4},
                      DeliDoor{"Store40086fc", OldDoor::Upgrade, Wrote::V40086fc},
                      DeliDoor{"Backup40086fc", OldDoor::Restore, Wrote::V40086fc},
                      DeliDoor{"ProtectedBackup40086fc", OldDoor::RestoreProtected, Wrote::V40086fc},
                      DeliDoor{"Peer40086fc", OldDoor::OlderPeer, Wrote::V40086fc},
                      DeliDoor{"Peer40086fcOverLinks", OldDoor::OlderPeerOverLinks, Wrote::V40086fc},
                      DeliDoor{"StoreOwnersLink", OldDoor::Upgrade, Wrote::OwnersLink},
                      DeliDoor{"PeerOwnersLink", OldDoor::OlderPeer, Wrote::OwnersLink}),
    [](const ::testing::TestParamInfo<DeliDoor>& info) { return std::string(info.param.name); });

// --- one door at a time -------------------------------------------------------------------------

class CornerDeliAnswers : public DeliFixture, public ::testing::Test {
protected:
    void SetUp() override { openThrough(OldDoor::Upgrade, filesOf(Wrote::V40086fc)); }
    void TearDown() override { closeStore(); }
};

// TK-2026-0008 (walk-in, Milk 120) that AV-2026-0005 may belong to: the cancel waits for the answer.
// "Made for another sale": cancelled, 120 DA out of the drawer and the milk back on the shelf, and
// AV-2026-0005 is offered with Tom's sale and TK-2026-0006 only. "Made for this sale": tied, the milk
// came back already, and the cancel says its returns go first; nothing moves.
TEST_F(CornerDeliAnswers, CancellingTheWalkInSaleOfTheMilkWaitsForWhereItsCreditNoteWasMade) {
    EXPECT_EQ(expectedInDrawer(), 357000);
    EXPECT_EQ(stockOf(QStringLiteral("Milk")), 28);
    EXPECT_EQ(cancel(QStringLiteral("TK-2026-0008")), QStringLiteral("asks about AV-2026-0005 (1 Milk 12000)"));
    EXPECT_EQ(cancel(QStringLiteral("TK-2026-0008"), {{QStringLiteral("AV-2026-0005"), CreditNoteAnswer::madeForThisSale}}),
              QStringLiteral("cancel its returns first: AV-2026-0005"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0005")), QStringLiteral("TK-2026-0004,TK-2026-0008,TK-2026-0006"))
        << "a refused cancel ties nothing";

    await(docs->answerCreditNoteQuestions(sale(QStringLiteral("TK-2026-0008")).id,
                                          {{creditNoteId(QStringLiteral("AV-2026-0005")), CreditNoteAnswer::madeForThisSale}},
                                          std::nullopt));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0005")), QStringLiteral("=TK-2026-0008"));
    EXPECT_EQ(leftToReturn(QStringLiteral("TK-2026-0008")), QStringList{QStringLiteral("Milk 0/1")});
    EXPECT_EQ(cancel(QStringLiteral("TK-2026-0008")), QStringLiteral("cancel its returns first: AV-2026-0005"));
    EXPECT_EQ(expectedInDrawer(), 357000);
    EXPECT_EQ(stockOf(QStringLiteral("Milk")), 28);
    // Tom's sale is no longer guarded by it.
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0004"), {{QStringLiteral("Milk"), 1}}), QStringLiteral("pays back 12000"));
}

// Tom's TK-2026-0004 (2 Jam 260 + Milk 120), which AV-2026-0005 (a Milk 120, made for walk-in
// TK-2026-0008, put on Tom) may belong to. Its cancel asks, since it gives the milk back too; its
// jam comes back without a word, 260 DA a jar, since no credit note could have brought jam back;
// its milk waits for the answer, then 120 DA. Fault: a jar of jam asked about the milk's credit note.
TEST_F(CornerDeliAnswers, TomsJamComesBackUnaskedAndHisMilkWaitsForTheAnswer) {
    const QString tom = QStringLiteral("TK-2026-0004");
    const QString milk = QStringLiteral("asks about AV-2026-0005 (1 Milk 12000)");
    EXPECT_EQ(cancel(tom), milk);
    EXPECT_EQ(giveBack(tom, {{QStringLiteral("Jam"), 1}}), QStringLiteral("pays back 26000"));
    EXPECT_EQ(giveBack(tom, {{QStringLiteral("Milk"), 1}}), milk);
    EXPECT_EQ(giveBack(tom, {{QStringLiteral("Jam"), 1}, {QStringLiteral("Milk"), 1}}), milk);
    EXPECT_EQ(giveBack(tom, {{QStringLiteral("Jam"), 1}}), QStringLiteral("pays back 26000"));
    EXPECT_EQ(giveBack(tom, {{QStringLiteral("Milk"), 1}}, {{QStringLiteral("AV-2026-0005"), CreditNoteAnswer::madeForAnotherSale}}),
              QStringLiteral("pays back 12000"));
    EXPECT_EQ(leftToReturn(tom), (QStringList{QStringLiteral("Jam 0/2"), QStringLiteral("Milk 0/1")}));
    // Each jar and the milk paid back once.
    EXPECT_EQ(expectedInDrawer(), 357000 - 2 * 26000 - 12000);
    EXPECT_EQ(stockOf(QStringLiteral("Jam")), 30);
    EXPECT_EQ(stockOf(QStringLiteral("Milk")), 29);
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0005")), QStringLiteral("TK-2026-0008,TK-2026-0006"));
}

TEST_F(CornerDeliAnswers, ToldItWasMadeForAnotherSaleTheWalkInSaleCancelsAndIsOfferedNoMore) {
    EXPECT_EQ(cancel(QStringLiteral("TK-2026-0008"), {{QStringLiteral("AV-2026-0005"), CreditNoteAnswer::madeForAnotherSale}}),
              QStringLiteral("cancelled"));
    EXPECT_EQ(expectedInDrawer(), 345000);
    EXPECT_EQ(stockOf(QStringLiteral("Milk")), 29);
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0005")), QStringLiteral("TK-2026-0004,TK-2026-0006"));
    EXPECT_EQ(caseOf(QStringLiteral("AV-2026-0005"))->candidateSalesTotal, 2);
    // The answer is kept where every PC and backup sees it, and asked no more at another door.
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0006"), {{QStringLiteral("Milk"), 1}}),
              QStringLiteral("asks about AV-2026-0005 (1 Milk 12000)"));
}

// TK-2026-0002 is cancelled on a PC of an earlier version, which asks nothing: its rows come here.
// The check never says all is well: AV-2026-0003 may have been made for TK-2026-0002, whose coffee
// and 480 DA came back twice then, and TK-2026-0001 is the only sale that can still hold it.
// Fault: the notice offered only "Link to TK-2026-0001", and linking it gave "Everything is consistent".
TEST_F(CornerDeliAnswers, ASaleCancelledUnderItOnAnotherPcIsToldAsMoneyThatMayHaveBeenPaidTwice) {
    QJsonArray rows;
    await(store->run([&rows](db::Session& s) {
        for (const db::ResultRow& r : s.query(QStringLiteral("SELECT * FROM documents WHERE number = 'TK-2026-0002'"))) {
            QJsonObject o = olderPcRecord(QStringLiteral("documents"), r, {}).value(QStringLiteral("r")).toObject();
            o.insert(QStringLiteral("status"), QStringLiteral("cancelled"));
            o.insert(QStringLiteral("updated_at"), o.value(QStringLiteral("updated_at")).toInteger() + 86400 * 5);
            rows.append(QJsonObject{{QStringLiteral("t"), QStringLiteral("documents")}, {QStringLiteral("r"), o}});
        }
    }));
    sync::SyncService replication(*store);
    await(replication.ensureSetup());
    EXPECT_EQ(await(replication.apply(rows, false)), 0);

    const HealthReport report = await(BackupService(*store, dir.path()).check());
    EXPECT_FALSE(report.ok());
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0003")), QStringLiteral("TK-2026-0001 xTK-2026-0002"));
    const ReturnCase c = *caseOf(QStringLiteral("AV-2026-0003"));
    const QString said = QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0003")) +
                         QStringLiteral(" names no sale and may have been made for sale ") +
                         isolate(QStringLiteral("TK-2026-0002")) +
                         QStringLiteral(", which was cancelled since: if so, its goods and money came back twice. It "
                                        "could also belong to sale ") +
                         isolate(QStringLiteral("TK-2026-0001")) +
                         QStringLiteral(", which can still hold it: link it there if it was made for that sale; "
                                        "otherwise cancel it and take back from the customer what it paid out.");
    EXPECT_EQ(returnCaseSentence(c, L(Lang::En)), said);
    // The notice says the same, from what it keeps.
    const std::vector<Notice> notices = buildNotices({QStringLiteral("sales")}, NoticeCounts{.returnCases = {c}});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(noticeSentence(notices[0], L(Lang::En)), said);
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        const QString other = returnCaseSentence(c, L(lang));
        EXPECT_TRUE(other.contains(isolate(QStringLiteral("TK-2026-0002"))) && other != said);
    }
    // The owner's choice settles it: the credit note counts against TK-2026-0001 from then on.
    await(linkCreditNoteToSale(*store, {}, c.creditNoteIds.value(0), c.candidateSaleIds.value(0)));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0003")), QStringLiteral("=TK-2026-0001"));
}

// Lina's second oil: her own sale TK-2026-0005 gave its oil back already (AV-2026-0001), and walk-in
// TK-2026-0007 still holds one. Its words say both; her second sugar, which only TK-2026-0005 ever
// held, is a second credit note for goods already paid back, in words of its own.
TEST_F(CornerDeliAnswers, ASecondCreditNoteForGoodsPaidBackIsToldInItsOwnWords) {
    const L en(Lang::En);
    EXPECT_EQ(returnCaseSentence(*caseOf(QStringLiteral("AV-2026-0004")), en),
              QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0004")) +
                  QStringLiteral(" names no sale and may have been made for sale ") + isolate(QStringLiteral("TK-2026-0005")) +
                  QStringLiteral(", whose goods already came back through another credit note: if so, they were paid "
                                 "back twice. It could also belong to sale ") +
                  isolate(QStringLiteral("TK-2026-0007")) +
                  QStringLiteral(", which can still hold it: link it there if it was made for that sale; otherwise "
                                 "cancel it and take back from the customer what it paid out."));
    EXPECT_EQ(returnCaseSentence(*caseOf(QStringLiteral("AV-2026-0006")), en),
              QStringLiteral("Credit note ") + isolate(QStringLiteral("AV-2026-0006")) +
                  QStringLiteral(" names no sale, and the only sale that held its goods, ") +
                  isolate(QStringLiteral("TK-2026-0005")) + QStringLiteral(", had already given them back (") +
                  isolate(QStringLiteral("AV-2026-0001")) +
                  QStringLiteral("): it is a second credit note for goods already paid back. It counts against no "
                                 "sale. Unless it was a goodwill credit, cancel it and take back from the customer what "
                                 "it paid out."));
    for (const QString& note : {QStringLiteral("AV-2026-0004"), QStringLiteral("AV-2026-0006")})
        for (Lang lang : {Lang::Ar, Lang::Fr}) {
            const QString said = returnCaseSentence(*caseOf(note), L(lang));
            EXPECT_TRUE(said.contains(isolate(note)) && said.contains(isolate(QStringLiteral("TK-2026-0005"))))
                << said.toStdString();
        }
}

// An afternoon at the deli: TK-2026-0008's milk is said to be AV-2026-0005's; TK-2026-0002
// is cancelled, AV-2026-0003 said to be made for another sale; TK-2026-0001 gives back its rice, then
// its coffee. TK-2026-0001 is then the last sale that can still hold AV-2026-0003, and its question
// says so before the answer. Answered "another sale" there too, its coffee is paid back (three
// coffees back of two sold): AV-2026-0003 stays told, in the words of a second credit note.
// Fault: the question said nothing of it, AV-2026-0003 left the list, the notices said "All good"
// and the check "Everything is consistent".
TEST_F(CornerDeliAnswers, TheLastSaleThatCanHoldACreditNoteSaysSoAndItsRefundIsNeverAllGood) {
    const QString coffee = QStringLiteral("AV-2026-0003");
    const auto another = [&coffee] { return QHash<QString, CreditNoteAnswer>{{coffee, CreditNoteAnswer::madeForAnotherSale}}; };
    EXPECT_EQ(expectedInDrawer(), 357000);
    EXPECT_EQ(stockOf(QStringLiteral("Coffee")), 29);
    await(docs->answerCreditNoteQuestions(sale(QStringLiteral("TK-2026-0008")).id,
                                          {{creditNoteId(QStringLiteral("AV-2026-0005")), CreditNoteAnswer::madeForThisSale}},
                                          std::nullopt));
    EXPECT_EQ(leftToReturn(QStringLiteral("TK-2026-0008")), QStringList{QStringLiteral("Milk 0/1")});
    EXPECT_EQ(expectedInDrawer(), 357000);

    // TK-2026-0001 can still hold it: TK-2026-0002 is not its last sale.
    EXPECT_EQ(lastSaleOf(QStringLiteral("TK-2026-0002")), QStringList{});
    EXPECT_EQ(cancel(QStringLiteral("TK-2026-0002"), another()), QStringLiteral("cancelled"));
    EXPECT_EQ(expectedInDrawer(), 357000 - 48000);
    EXPECT_EQ(standing(coffee), QStringLiteral("TK-2026-0001"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0001"), {{QStringLiteral("Rice"), 1}}), QStringLiteral("pays back 18000"));
    EXPECT_EQ(expectedInDrawer(), 357000 - 48000 - 18000);

    EXPECT_EQ(lastSaleOf(QStringLiteral("TK-2026-0001"), {{QStringLiteral("Coffee"), 1}}), QStringList{coffee});
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0001"), {{QStringLiteral("Coffee"), 1}}, another()),
              QStringLiteral("pays back 48000"));
    EXPECT_EQ(expectedInDrawer(), 357000 - 48000 - 18000 - 48000);
    EXPECT_EQ(stockOf(QStringLiteral("Coffee")), 31);

    // Told as a second credit note for goods already paid back, in the check and the notices.
    const HealthReport report = await(BackupService(*store, dir.path()).check());
    EXPECT_FALSE(report.ok());
    const std::optional<ReturnCase> told = caseOf(coffee);
    ASSERT_TRUE(told.has_value());
    EXPECT_EQ(told->kind, ReturnCase::Kind::PaidBackTwice);
    EXPECT_EQ(told->answeredSales, (QStringList{QStringLiteral("TK-2026-0001"), QStringLiteral("TK-2026-0002")}));
    const QString said = QStringLiteral("Credit note ") + isolate(coffee) +
                         QStringLiteral(" names no sale, and it was made for none of the sales that held its goods, as "
                                        "was answered for ") +
                         isolate(QStringLiteral("TK-2026-0001")) + QStringLiteral(" and ") +
                         isolate(QStringLiteral("TK-2026-0002")) +
                         QStringLiteral(": it is a second credit note for goods already paid back. It counts against no "
                                        "sale. Unless it was a goodwill credit, cancel it and take back from the customer "
                                        "what it paid out.");
    EXPECT_EQ(returnCaseSentence(*told, L(Lang::En)), said);
    std::vector<ReturnCase> recent = await(store->run([this](db::Session& s) {
        return returnCasesIn(s, clock()().addDays(-returnCaseDays));
    }));
    std::erase_if(recent, [&coffee](const ReturnCase& c) { return !c.creditNotes.contains(coffee); });
    const std::vector<Notice> notices = buildNotices({QStringLiteral("sales")}, NoticeCounts{.returnCases = recent});
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(noticeSentence(notices[0], L(Lang::En)), said);
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        const QString other = noticeSentence(notices[0], L(lang));
        EXPECT_TRUE(other.contains(isolate(coffee)) && other.contains(isolate(QStringLiteral("TK-2026-0002"))) &&
                    other != said)
            << other.toStdString();
    }
}

// The owner's explicit choice for all at once: each credit note tied to the one sale of its own
// customer that can hold it. Tom's milk goes to TK-2026-0004; Lina's oil and sugar (her one sale
// gave them back already) and Nadia's coffee (she has no sale) stay as they are.
TEST_F(CornerDeliAnswers, TheOwnerTiesEachToItsOwnCustomersSaleByAChoiceOfItsOwn) {
    EXPECT_EQ(await(tieEachToItsOwnCustomersSale(*store, {}, std::nullopt, QStringLiteral("pc-new"))).size(), 1);
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0005")), QStringLiteral("=TK-2026-0004"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0003")), QStringLiteral("TK-2026-0002,TK-2026-0001"));
    EXPECT_EQ(standing(QStringLiteral("AV-2026-0004")), QStringLiteral("TK-2026-0007 ~TK-2026-0005"));
    EXPECT_EQ(cancel(QStringLiteral("TK-2026-0008")), QStringLiteral("cancelled"));
    EXPECT_EQ(await(tieEachToItsOwnCustomersSale(*store, {}, std::nullopt, QStringLiteral("pc-new"))).size(), 0);
    const L en(Lang::En);
    EXPECT_EQ(texts::tiedToOwnCustomersSale(en, 1), QStringLiteral("1 credit note tied to its customer's sale."));
}

}  // namespace
