// An old credit note that names no sale, answered for at one PC, as the other PCs of the shop take
// that PC's rows (in batches as small as three, in one batch, or by joining it): every PC decides
// the same from the same rows. C, Lina's old credit note for a Milk at 120 DA, could belong to
// walk-in sale A or walk-in sale B; A is cancelled, its user answering that C was made for another
// sale. That answer takes A away from C and ties C nowhere: C stays undecided with B, and B's
// cancel asks about it, on the PC that answered and on every PC that took its rows.
#include "sync_fixture.h"

#include "core/services/document_service.h"
#include "core/services/return_cases.h"
#include "core/services/shop_service.h"
#include "core/services/undecided_credit_notes.h"
#include "support/older_credit_note.h"

#include <functional>
#include <memory>

using namespace vantrel;
using test::await;
using test::kSyncCode;
using test::LoopbackServer;
using test::SyncStore;

namespace {

class UndecidedCreditNoteRows : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The answering PC: its change log following every write from the start, or made from the
    // rows afterwards (a store upgraded, then replicated for the first time).
    std::unique_ptr<SyncStore> answeringPc(bool logFromStart) {
        auto pc = std::make_unique<SyncStore>(QStringLiteral("answered-%1").arg(logFromStart), dir.path(), clock());
        if (logFromStart) pc->setup();
        ShopService shop(*pc->db, QStringLiteral("pc-1"));
        db::ProductsCompanion c = db::ProductsCompanion::insert(QStringLiteral("Milk"));
        c.price = 12000;
        const QString milkId = await(shop.saveProduct(c, 100000));
        milk = *pc->run([&](db::Session& s) { return s.products().byId(milkId); });
        const QString lina =
            await(shop.saveParty(db::PartiesCompanion::insert(QStringLiteral("customer"), QStringLiteral("Lina"))));
        a = sellMilk(*pc);
        b = sellMilk(*pc);
        advance(60);
        DocLine back = DocLine::fromProduct(milk, 1, false);
        back.qty = 1000;
        back.unitPrice = 12000;
        creditNote = test::olderCreditNote(DocumentService(*pc->db, QStringLiteral("pc-1")), {back}, 12000,
                                           std::nullopt, lina);
        advance(60);
        await(DocumentService(*pc->db, QStringLiteral("pc-1"))
                  .cancel(a.id, std::nullopt, {{creditNote.id, CreditNoteAnswer::madeForAnotherSale}}));
        if (!logFromStart) pc->setup();
        return pc;
    }

    Clock clock() {
        return [at = now] { return *at; };
    }
    void advance(int seconds) { *now = now->addSecs(seconds); }

    db::Document sellMilk(SyncStore& pc) {
        advance(60);
        Sale sale;
        sale.cart = {CartLine{milk, 1000, milk.price, 0}};
        return await(ShopService(*pc.db, QStringLiteral("pc-1")).checkout(sale));
    }

    // Where C stands on that PC: "=<number>" tied, else the numbers of the sales it is listed with.
    QString standing(SyncStore& pc) {
        return pc.run([id = creditNote.id](db::Session& s) {
            const auto tied = s.queryOne(
                QStringLiteral("SELECT sd.number AS n FROM documents c JOIN documents sd ON sd.id = c.sale_id WHERE c.id = ?"),
                {id});
            if (tied) return QStringLiteral("=") + tied->text(QStringLiteral("n"));
            for (const ReturnCase& c : returnCasesIn(s, std::nullopt))
                if (c.creditNoteIds.contains(id)) return c.candidateSales.join(QLatin1Char(','));
            return QStringLiteral("not listed");
        });
    }

    // What B's cancel says on that PC (nothing is cancelled: it asks, or it is refused).
    QString cancellingB(SyncStore& pc) {
        try {
            await(DocumentService(*pc.db, QStringLiteral("pc-2")).cancel(b.id, std::nullopt));
            return QStringLiteral("cancelled");
        } catch (const CreditNoteQuestionException& e) {
            QStringList asked;
            for (const CreditNoteGoods& g : e.creditNotes()) asked << g.number;
            return QStringLiteral("asks about ") + asked.join(QStringLiteral(", "));
        } catch (const std::exception& e) {
            return QString::fromUtf8(e.what());
        }
    }

    QTemporaryDir dir;
    std::shared_ptr<QDateTime> now =
        std::make_shared<QDateTime>(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400, Qt::UTC));
    db::Product milk;
    db::Document a, b, creditNote;
};

// Every row of `from` taken by `to` in batches of `size` log entries, as an exchange brings them.
void takeInBatches(SyncStore& from, SyncStore& to, int size) {
    int64_t cursor = 0;
    for (;;) {
        const sync::SyncBatch batch = from.changes(cursor, size);
        EXPECT_EQ(to.apply(sync::toJsonArray(batch.rows), false), 0);
        cursor = batch.cursor;
        if (!batch.more) break;
    }
}

// Fault: a PC that took the answering PC's rows ran the links again with the answer and tied C to B
// by itself (no stamp, no audit row): there B's cancel said "cancel its returns first", here it asked.
TEST_F(UndecidedCreditNoteRows, EveryPcThatTakesTheRowsDecidesAsThePcThatAnswered) {
    struct Way {
        const char* name;
        std::function<void(SyncStore& answered, SyncStore& other)> take;
    };
    const std::vector<Way> ways = {
        {"batches of 3", [](SyncStore& from, SyncStore& to) { takeInBatches(from, to, 3); }},
        {"batches of 1000", [](SyncStore& from, SyncStore& to) { takeInBatches(from, to, 1000); }},
        {"a join of the answering PC",
         [](SyncStore& from, SyncStore& to) {
             LoopbackServer server(from, kSyncCode);
             await(to.service->syncWith(server.address, kSyncCode), 30000);
         }},
    };
    int n = 0;
    for (const bool logFromStart : {true, false}) {
        SCOPED_TRACE(logFromStart ? "the log followed every write" : "the log made from the rows afterwards");
        const std::unique_ptr<SyncStore> answered = answeringPc(logFromStart);
        const QString listed = b.number;
        const QString asks = QStringLiteral("asks about ") + creditNote.number;
        ASSERT_EQ(standing(*answered), listed);
        ASSERT_EQ(cancellingB(*answered), asks);
        for (const Way& way : ways) {
            SCOPED_TRACE(way.name);
            SyncStore other(QStringLiteral("other-%1").arg(++n), dir.path(), clock());
            other.setup();
            way.take(*answered, other);
            EXPECT_EQ(standing(other).toStdString(), listed.toStdString());
            EXPECT_EQ(cancellingB(other).toStdString(), asks.toStdString());
            EXPECT_EQ(other.scalar(QStringLiteral("SELECT COUNT(*) FROM audit_log WHERE action = 'credit_note_linked'")), 0);
        }
        // The PC that answered, having served the join, still says the same.
        EXPECT_EQ(standing(*answered).toStdString(), listed.toStdString());
    }
}

}  // namespace
