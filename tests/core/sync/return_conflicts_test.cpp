// Returns made on two PCs of one shop before they sync: the main PC serves over loopback, a client
// syncs with it. Each PC alone refuses a return from a cancelled sale and a return of more than is
// left of a line; apart, each sees the sale as it was and takes what the other would have refused.
// Once they have synced, both PCs tell the case (the live list the notices follow and the data
// check), and nothing is told of returns that together stay within the sale.
#include "sync_fixture.h"

#include "core/db/live_query.h"
#include "core/services/backup_service.h"
#include "core/services/document_service.h"
#include "core/services/return_cases.h"
#include "core/services/shop_service.h"

#include <functional>
#include <memory>

using namespace vantrel;
using test::await;
using test::kSyncCode;
using test::LoopbackServer;
using test::SyncStore;

namespace {

class ReturnCases : public ::testing::Test {
public:  // the cases below reach the fixture through a reference
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        main = std::make_unique<SyncStore>(QStringLiteral("main"), dir.path(), clock());
        client = std::make_unique<SyncStore>(QStringLiteral("client"), dir.path(), clock());
        await(client->db->setSetting(QStringLiteral("number_suffix"), QStringLiteral("B")));
        main->setup();
        client->setup();
        server = std::make_unique<LoopbackServer>(*main, kSyncCode);
        ShopService shop(*main->db, QStringLiteral("pc-main"));
        chair = product(shop, QStringLiteral("Chaise"), 150000);
        lamp = product(shop, QStringLiteral("Lampe"), 80000);
        liveMain = watchReturnCases(*main->db, clock(), nullptr);
        liveClient = watchReturnCases(*client->db, clock(), nullptr);
        exchange();
    }
    void TearDown() override {
        delete liveMain;
        delete liveClient;
        server.reset();
        client.reset();
        main.reset();
    }

    Clock clock() {
        return [at = now] { return *at; };
    }
    void advance(int seconds) { *now = now->addSecs(seconds); }

    db::Product product(ShopService& shop, const QString& name, int64_t price) {
        db::ProductsCompanion c = db::ProductsCompanion::insert(name);
        c.price = price;
        const QString id = await(shop.saveProduct(c, 50000));
        return *main->run([id](db::Session& s) { return s.products().byId(id); });
    }

    // One client sync: its rows go up, the main PC's come down.
    void exchange() {
        advance(1);
        await(client->service->syncWith(server->address, kSyncCode), 30000);
    }

    // Two chairs and a lamp sold in cash on the main PC, known to both PCs.
    db::Document sale() {
        advance(1);
        Sale s;
        s.cart = {CartLine{chair, 2000, chair.price, 0}, CartLine{lamp, 1000, lamp.price, 0}};
        const db::Document sold = await(ShopService(*main->db, QStringLiteral("pc-main")).checkout(s));
        exchange();
        return sold;
    }

    // Pieces of one product brought back from the sale on `pc`, through the return rule.
    db::Document giveBack(SyncStore& pc, const db::Document& sold, const db::Product& what, int64_t qty) {
        advance(1);
        DocumentService documents(*pc.db, &pc == main.get() ? QStringLiteral("pc-main") : QStringLiteral("pc-b"));
        QtyByLine chosen;
        for (const db::DocumentLine& line : await(documents.linesOf(sold.id)))
            if (line.productId == what.id) chosen.insert(line.id, qty);
        return await(documents.creditNoteForReturn(sold.id, chosen, QStringLiteral("cash"), std::nullopt, false))
            .document;
    }
    void cancel(SyncStore& pc, const db::Document& doc) {
        advance(1);
        await(DocumentService(*pc.db, QStringLiteral("pc")).cancel(doc.id, std::nullopt));
    }

    // "kind sale: credit notes" for each case of one sale.
    static QStringList about(const vantrel::ReturnCases& list, const QString& saleId) {
        QStringList out;
        for (const ReturnCase& c : list) {
            if (c.saleId != saleId) continue;
            const char* kind = c.kind == ReturnCase::Kind::SaleCancelled   ? "cancelled"
                               : c.kind == ReturnCase::Kind::ReturnedTwice ? "returned twice"
                                                                               : "refunded too much";
            out << QString::fromLatin1(kind) + QLatin1Char(' ') + c.saleNumber + QStringLiteral(": ") +
                       c.creditNotes.join(QStringLiteral(" + "));
        }
        return out;
    }
    // What the data check of a PC lists about the sale.
    QStringList checked(SyncStore& pc, const QString& saleId) {
        return about(pc.run([](db::Session& s) { return BackupService::checkIn(s); }).returnCases, saleId);
    }
    static QStringList told(db::LiveQuery<vantrel::ReturnCases>* live, const QString& saleId) {
        return live->hasValue() ? about(live->value(), saleId)
                                : QStringList{QStringLiteral("<nothing yet>")};
    }

    QTemporaryDir dir;
    std::shared_ptr<QDateTime> now =
        std::make_shared<QDateTime>(QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 86400, Qt::UTC));
    std::unique_ptr<SyncStore> main, client;
    std::unique_ptr<LoopbackServer> server;
    db::Product chair, lamp;
    db::LiveQuery<vantrel::ReturnCases>* liveMain = nullptr;
    db::LiveQuery<vantrel::ReturnCases>* liveClient = nullptr;
};

// Fault: after the sync both PCs held exactly what each refuses alone (a live credit note against a
// cancelled sale, three chairs back of two sold) and nothing said so: "Check the data" found the
// store consistent.
TEST_F(ReturnCases, BothPcsTellWhatTheyMadeApartOnceTheySync) {
    using T = ReturnCases;
    struct Case {
        const char* what;
        // Acts on both PCs before they sync; gives what must be told ("" for nothing).
        std::function<QString(T&, const db::Document&)> act;
    };
    const std::vector<Case> cases = {
        {"the sale cancelled on the main PC while the client takes a chair back",
         [](T& t, const db::Document& sold) {
             t.cancel(*t.main, sold);
             const db::Document back = t.giveBack(*t.client, sold, t.chair, 1000);
             return QStringLiteral("cancelled ") + sold.number + QStringLiteral(": ") + back.number;
         }},
        {"the sale cancelled on the client while the main PC takes the lamp back",
         [](T& t, const db::Document& sold) {
             t.cancel(*t.client, sold);
             const db::Document back = t.giveBack(*t.main, sold, t.lamp, 1000);
             return QStringLiteral("cancelled ") + sold.number + QStringLiteral(": ") + back.number;
         }},
        {"both chairs taken back on each PC",
         [](T& t, const db::Document& sold) {
             const db::Document first = t.giveBack(*t.main, sold, t.chair, 2000);
             const db::Document second = t.giveBack(*t.client, sold, t.chair, 2000);
             return QStringLiteral("returned twice ") + sold.number + QStringLiteral(": ") + first.number +
                    QStringLiteral(" + ") + second.number;
         }},
        {"one chair on the main PC, both chairs and the lamp on the client",
         [](T& t, const db::Document& sold) {
             const db::Document first = t.giveBack(*t.main, sold, t.chair, 1000);
             t.advance(1);
             DocumentService documents(*t.client->db, QStringLiteral("pc-b"));
             QtyByLine chosen;
             for (const db::DocumentLine& line : await(documents.linesOf(sold.id))) chosen.insert(line.id, line.qty);
             const db::Document second =
                 await(documents.creditNoteForReturn(sold.id, chosen, QStringLiteral("cash"), std::nullopt, false))
                     .document;
             return QStringLiteral("returned twice ") + sold.number + QStringLiteral(": ") + first.number +
                    QStringLiteral(" + ") + second.number;
         }},
        {"one chair on each PC: two of two, nothing to tell",
         [](T& t, const db::Document& sold) {
             t.giveBack(*t.main, sold, t.chair, 1000);
             t.giveBack(*t.client, sold, t.chair, 1000);
             return QString();
         }},
        {"the chairs on one PC, the lamp on the other: nothing to tell",
         [](T& t, const db::Document& sold) {
             t.giveBack(*t.main, sold, t.chair, 2000);
             t.giveBack(*t.client, sold, t.lamp, 1000);
             return QString();
         }},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        const db::Document sold = sale();
        const QString expected = k.act(*this, sold);
        const QStringList want = expected.isEmpty() ? QStringList{} : QStringList{expected};
        // Apart, each PC holds only what it refused nothing of.
        EXPECT_EQ(checked(*main, sold.id), QStringList{});
        EXPECT_EQ(checked(*client, sold.id), QStringList{});
        exchange();
        EXPECT_EQ(checked(*main, sold.id), want) << "main PC";
        EXPECT_EQ(checked(*client, sold.id), want) << "client";
        EXPECT_TRUE(test::waitUntil([&] { return told(liveMain, sold.id) == want && told(liveClient, sold.id) == want; }))
            << "main PC: " << told(liveMain, sold.id).join(QLatin1Char('|')).toStdString()
            << "\nclient: " << told(liveClient, sold.id).join(QLatin1Char('|')).toStdString();
        // Syncing again tells it once, the same.
        exchange();
        EXPECT_EQ(checked(*main, sold.id), want) << "main PC, synced again";
    }
    EXPECT_FALSE(main->run([](db::Session& s) { return BackupService::checkIn(s); }).ok());
}

}  // namespace

// Two credit notes within what was sold of each line that together pay back more than the sale
// brought in (a peer that priced its returns otherwise): told as such, naming both. One credit note
// alone, within the sale, says nothing.
TEST(ReturnCaseKinds, CreditNotesPayingBackMoreThanTheSaleAreToldWithEveryCreditNote) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    SyncStore store(QStringLiteral("store"), dir.path());
    store.exec(QStringLiteral(
        "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total, discount, sale_id) VALUES "
        "('s', 10, 10, 'invoice', 'FA-2026-0001', 10, 'final', 400000, 50000, NULL), "
        "('c1', 20, 20, 'credit_note', 'AV-2026-0001', 20, 'final', 200000, 0, 's')"));
    store.exec(QStringLiteral(
        "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, line_total, "
        "source_line_id) VALUES "
        "('a', 10, 10, 's', 'Installation', 1000, 200000, 200000, NULL), "
        "('b', 10, 10, 's', 'Huile 5 L', 2000, 125000, 250000, NULL), "
        "('ca', 20, 20, 'c1', 'Installation', 1000, 200000, 200000, 'a')"));
    const auto found = [&] { return store.run([](db::Session& s) { return returnCasesIn(s, std::nullopt); }); };
    EXPECT_TRUE(found().empty());
    store.exec(QStringLiteral(
        "INSERT INTO documents (id, created_at, updated_at, kind, number, date, status, total, discount, sale_id) VALUES "
        "('c2', 21, 21, 'credit_note', 'AVB-2026-0001', 21, 'final', 250000, 0, 's')"));
    store.exec(QStringLiteral(
        "INSERT INTO document_lines (id, created_at, updated_at, document_id, label, qty, unit_price, line_total, "
        "source_line_id) VALUES ('cb', 21, 21, 'c2', 'Huile 5 L', 2000, 125000, 250000, 'b')"));
    const auto both = found();
    ASSERT_EQ(both.size(), 1u);
    EXPECT_EQ(both[0].kind, ReturnCase::Kind::RefundedTooMuch);
    EXPECT_EQ(both[0].saleNumber, QStringLiteral("FA-2026-0001"));
    EXPECT_EQ(both[0].creditNotes, (QStringList{QStringLiteral("AV-2026-0001"), QStringLiteral("AVB-2026-0001")}));
    // The one paying too much cancelled: nothing left to tell.
    store.exec(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = 'c2'"));
    EXPECT_TRUE(found().empty());
}
