// One order paid on two PCs within one sync interval: each PC sees the order still open, so both
// take the money. Two stores replicate in this process, a main PC and a client over the local
// network, and each PC's live list of orders paid twice must name the order and both receipts as
// soon as replication brings the other payment, and only then.
#include "restaurant_workshop_fixture.h"

#include "core/db/live_query.h"
#include "core/services/backup_service.h"
#include "core/services/document_service.h"
#include "core/services/restaurant_settle.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"

#include <algorithm>
#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// The services of one PC on its own store.
struct Pc {
    db::AppDatabase& db;
    ShopService shop;
    RestaurantService restaurant;
};

class RestaurantPaidTwice : public RestaurantWorkshopFixture {
public:  // the cases below reach the fixture through a reference
    void SetUp() override {
        RestaurantWorkshopFixture::SetUp();
        salad = product(QStringLiteral("Salade"), 51000, 0, 0, false);
        couscous = product(QStringLiteral("Couscous"), 120000, 0, 0, false);
        tajine = product(QStringLiteral("Tajine"), 96000, 0, 0, false);
        coffee = product(QStringLiteral("Café"), 15000, 0, 0, false);
        clientDb = std::make_unique<db::AppDatabase>(QStringLiteral("client"), dir.path(), clock());
        await(clientDb->setSetting(QStringLiteral("number_suffix"), QStringLiteral("B")));
        a = std::make_unique<Pc>(Pc{*db, *shop, *restaurant});
        b = std::make_unique<Pc>(Pc{*clientDb, ShopService(*clientDb, QStringLiteral("pc-b")),
                                    RestaurantService(*clientDb, QStringLiteral("pc-b"), clock())});
        hubSide = std::make_unique<vantrel::sync::SyncService>(*db);
        clientSide = std::make_unique<vantrel::sync::SyncService>(*clientDb);
        await(hubSide->ensureSetup());
        await(clientSide->ensureSetup());
        vantrel::sync::SyncServer::Options options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        options.port = 0;
        server = std::make_unique<vantrel::sync::SyncServer>(*hubSide, kSyncCode, options);
        await(server->start());
        liveA = restaurant->watchPaidTwice(nullptr);
        liveB = b->restaurant.watchPaidTwice(nullptr);
    }
    void TearDown() override {
        delete liveA;
        delete liveB;
        delete liveC;
        server.reset();
        otherClientSide.reset();
        c.reset();
        if (otherClientDb) await(otherClientDb->close());
        otherClientDb.reset();
        clientSide.reset();
        hubSide.reset();
        b.reset();
        await(clientDb->close());
        clientDb.reset();
        RestaurantWorkshopFixture::TearDown();
    }

    // A third PC of the shop, a client with the letter C.
    void addOtherClient() {
        otherClientDb = std::make_unique<db::AppDatabase>(QStringLiteral("client-c"), dir.path(), clock());
        await(otherClientDb->setSetting(QStringLiteral("number_suffix"), QStringLiteral("C")));
        c = std::make_unique<Pc>(Pc{*otherClientDb, ShopService(*otherClientDb, QStringLiteral("pc-c")),
                                    RestaurantService(*otherClientDb, QStringLiteral("pc-c"), clock())});
        otherClientSide = std::make_unique<vantrel::sync::SyncService>(*otherClientDb);
        await(otherClientSide->ensureSetup());
        liveC = c->restaurant.watchPaidTwice(nullptr);
    }

    // One sync of the client with the main PC: its rows go up, the main PC's come down.
    void exchange() { exchange(*clientSide); }
    void exchange(vantrel::sync::SyncService& client) {
        advance(1);
        await(client.syncWith(QStringLiteral("127.0.0.1:") + QString::number(server->port()), kSyncCode), 30000);
    }

    // A table's order opened on the main PC with the dishes, known to both PCs.
    QString tableOrder(const QString& table, const std::vector<db::Product>& dishes) {
        const QString tableId = await(restaurant->saveTable(table));
        const QString o = await(restaurant->openOrder(tableId, QStringLiteral("amel")));
        for (const db::Product& p : dishes) await(restaurant->addItem(o, p, std::nullopt));
        exchange();
        return o;
    }

    // The receipt and the order's settlement in one transaction, as the till does it on `pc`.
    db::Document pay(Pc& pc, const QString& orderId, const OrderBill& bill) {
        advance(1);
        return await(pc.db.transaction([shop = pc.shop, service = pc.restaurant, orderId, bill](db::Session& s) mutable {
            const db::Document receipt = shop.checkoutIn(s, Sale{.cart = bill.lines});
            settleOrderIn(s, service, orderId, bill, receipt.id);
            return receipt;
        }));
    }
    db::Document payWhole(Pc& pc, const QString& orderId) {
        return pay(pc, orderId, await(billOrder(pc.db, pc.restaurant, orderId)));
    }
    db::Document payShare(Pc& pc, const QString& orderId, const db::Product& dish) { return payDishes(pc, orderId, {dish}); }
    // A guest's share of one piece of each dish.
    db::Document payDishes(Pc& pc, const QString& orderId, const std::vector<db::Product>& dishes) {
        const auto itemsOnPc = await(pc.db.run([orderId](db::Session& s) {
            return s.orderItems().select(QStringLiteral("\"order_id\" = ? AND \"deleted_at\" IS NULL"), {orderId});
        }));
        ItemQuantities wanted;
        for (const db::Product& dish : dishes)
            for (const db::OrderItem& i : itemsOnPc)
                if (i.productId == dish.id) wanted.insert(i.id, 1000);
        return pay(pc, orderId, await(billItems(pc.db, pc.restaurant, orderId, wanted)));
    }
    // The guest's dish brought back from a receipt through the return rule, on `store`, paid back in cash.
    static db::Document refund(db::AppDatabase& store, const db::Document& receipt, const db::Product& dish) {
        DocumentService documents(store, QStringLiteral("returns"));
        QtyByLine chosen;
        for (const db::DocumentLine& line : await(documents.linesOf(receipt.id)))
            if (line.productId == dish.id) chosen.insert(line.id, 1000);
        EXPECT_EQ(chosen.size(), 1);
        return await(documents.creditNoteForReturn(receipt.id, chosen, QStringLiteral("cash"), std::nullopt, false))
            .document;
    }

    // The rows a store logged after `cursor`, as replication reads them; and where its log ends.
    static QJsonArray rowsAfter(vantrel::sync::SyncService& side, int64_t cursor) {
        return vantrel::sync::toJsonArray(await(side.changesSince(cursor, 1000000)).rows);
    }
    static int64_t logEnd(vantrel::sync::SyncService& side) { return await(side.changesSince(0, 1000000)).cursor; }

    // What a list says about one order: "table: first + second" per pair.
    static QStringList about(const std::vector<PaidTwice>& list, const QString& orderId) {
        QStringList out;
        for (const PaidTwice& p : list)
            if (p.orderId == orderId)
                out << p.tableName.value_or(QStringLiteral("?")) + QStringLiteral(": ") +
                           p.receipts.join(QStringLiteral(" + "));
        return out;
    }
    // What the live list of one PC says about one order.
    static QStringList told(db::LiveQuery<std::vector<PaidTwice>>* live, const QString& orderId) {
        return live->hasValue() ? about(live->value(), orderId) : QStringList{QStringLiteral("<nothing yet>")};
    }
    // What the store of one PC holds about it, read now.
    QStringList held(db::AppDatabase& store, const QString& orderId) {
        const QDateTime since = now().addDays(-RestaurantService::paidTwiceDays);
        return about(await(store.run([since](db::Session& s) { return paidTwiceIn(s, since); })), orderId);
    }

    db::Product salad, couscous, tajine, coffee;
    std::unique_ptr<db::AppDatabase> clientDb, otherClientDb;
    std::unique_ptr<Pc> a, b, c;
    std::unique_ptr<vantrel::sync::SyncService> hubSide, clientSide, otherClientSide;
    std::unique_ptr<vantrel::sync::SyncServer> server;
    db::LiveQuery<std::vector<PaidTwice>>* liveA = nullptr;
    db::LiveQuery<std::vector<PaidTwice>>* liveB = nullptr;
    db::LiveQuery<std::vector<PaidTwice>>* liveC = nullptr;
};

// Fault: both payments succeeded, the shared dish was charged twice, and no screen ever said so.
TEST_F(RestaurantPaidTwice, EachPcTellsOfAnOrderPaidOnBothAtOnceAndOnlyOfThat) {
    struct Case {
        const char* what;
        // Pays the order on the PCs; gives the receipts' numbers that must be named ("" for none).
        std::function<QString(RestaurantPaidTwice&, const QString&)> pay;
    };
    using T = RestaurantPaidTwice;
    const std::vector<Case> cases = {
        {"the whole bill on A, a guest's salad on B at once",
         [](T& t, const QString& o) {
             const db::Document onA = t.payWhole(*t.a, o);
             const db::Document onB = t.payShare(*t.b, o, t.salad);
             t.exchange();
             return onA.number + QStringLiteral(" + ") + onB.number;
         }},
        {"the whole bill on both PCs at once",
         [](T& t, const QString& o) {
             const db::Document onA = t.payWhole(*t.a, o);
             const db::Document onB = t.payWhole(*t.b, o);
             t.exchange();
             return onA.number + QStringLiteral(" + ") + onB.number;
         }},
        {"a guest's salad on B, replicated, then the rest on A",
         [](T& t, const QString& o) {
             t.payShare(*t.b, o, t.salad);
             t.exchange();
             t.payWhole(*t.a, o);
             t.exchange();
             return QString();
         }},
        {"two guests paying their own dishes on A and B at once",
         [](T& t, const QString& o) {
             t.payShare(*t.a, o, t.couscous);
             t.payShare(*t.b, o, t.salad);
             t.exchange();
             return QString();
         }},
        {"a share and then the rest on A while B takes the salad",
         [](T& t, const QString& o) {
             t.payShare(*t.a, o, t.couscous);
             const db::Document rest = t.payWhole(*t.a, o);  // tajine and salad
             const db::Document onB = t.payShare(*t.b, o, t.salad);
             t.exchange();
             return rest.number + QStringLiteral(" + ") + onB.number;
         }},
        {"two guests each paying one of the two coffees on A and B at once",
         [](T& t, const QString& o) {
             t.payShare(*t.a, o, t.coffee);
             t.payShare(*t.b, o, t.coffee);
             t.exchange();
             return QString();
         }},
        {"one of two coffees on each PC at once, then the rest on A: no third coffee charged",
         [](T& t, const QString& o) {
             t.payShare(*t.a, o, t.coffee);
             t.payShare(*t.b, o, t.coffee);
             t.exchange();
             const db::Document rest = t.payWhole(*t.a, o);
             t.exchange();
             EXPECT_EQ(rest.total, 51000 + 120000 + 96000) << "salad, couscous and tajine, no coffee";
             return QString();
         }},
        {"paid twice, then the guest refunded on B",
         [](T& t, const QString& o) {
             t.payWhole(*t.a, o);
             const db::Document onB = t.payShare(*t.b, o, t.salad);
             t.exchange();
             refund(*t.clientDb, onB, t.salad);
             t.exchange();
             return QString();
         }},
        // Fault: any credit note took its receipt out of the count, so refunding the couscous hid
        // the salad charged on both PCs.
        {"salad and couscous paid on B while A took the whole bill, then only the couscous refunded on B",
         [](T& t, const QString& o) {
             const db::Document onA = t.payWhole(*t.a, o);
             const db::Document onB = t.payDishes(*t.b, o, {t.salad, t.couscous});
             t.exchange();
             refund(*t.clientDb, onB, t.couscous);
             t.exchange();
             return onA.number + QStringLiteral(" + ") + onB.number;
         }},
        {"the same, the couscous refunded on A: A still charged the salad that B charged",
         [](T& t, const QString& o) {
             const db::Document onA = t.payWhole(*t.a, o);
             const db::Document onB = t.payDishes(*t.b, o, {t.salad, t.couscous});
             t.exchange();
             refund(t.a->db, onA, t.couscous);
             t.exchange();
             return onA.number + QStringLiteral(" + ") + onB.number;
         }},
        {"salad and couscous paid on B while A took the whole bill, both refunded on B",
         [](T& t, const QString& o) {
             t.payWhole(*t.a, o);
             const db::Document onB = t.payDishes(*t.b, o, {t.salad, t.couscous});
             t.exchange();
             refund(*t.clientDb, onB, t.couscous);
             refund(*t.clientDb, onB, t.salad);
             t.exchange();
             return QString();
         }},
    };
    int n = 0;
    for (const Case& k : cases) {
        const QString table = QStringLiteral("T") + QString::number(++n);
        const QString o = tableOrder(table, {salad, couscous, tajine, coffee, coffee});
        const QString pair = k.pay(*this, o);
        const QStringList expected = pair.isEmpty() ? QStringList{} : QStringList{table + QStringLiteral(": ") + pair};
        EXPECT_EQ(held(*db, o), expected) << k.what << " (main PC)";
        EXPECT_EQ(held(*clientDb, o), expected) << k.what << " (client)";
        // Each PC says it as soon as it holds both receipts: the main PC when the client's rows
        // arrive, the client when the main PC's answer is applied.
        EXPECT_TRUE(waitUntil([&] { return told(liveA, o) == expected && told(liveB, o) == expected; }))
            << k.what << "\n  main PC: " << told(liveA, o).join(QLatin1Char('|')).toStdString()
            << "\n  client:  " << told(liveB, o).join(QLatin1Char('|')).toStdString()
            << "\n  expected: " << expected.join(QLatin1Char('|')).toStdString();
    }
}

// Table T5 (2 600 DA: Couscous × 2, Tajine, Soda) opened on the main PC. Client B pays a guest's
// couscous (800 DA), which reaches the main PC; the main PC pays the rest (1 800 DA: couscous,
// tajine, soda); client C, offline all along, pays a guest's tajine (900 DA), then comes back.
// Fault: 3 500 DA taken for 2 600, the tajine charged twice, and no PC ever said so.
class ThreePcs : public RestaurantPaidTwice {
protected:
    void SetUp() override {
        RestaurantPaidTwice::SetUp();
        addOtherClient();
        couscous800 = product(QStringLiteral("Couscous royal"), 80000, 0, 0, false);
        tajine900 = product(QStringLiteral("Tajine d'agneau"), 90000, 0, 0, false);
        soda = product(QStringLiteral("Soda"), 10000, 0, 0, false);
        const QString tableId = await(restaurant->saveTable(QStringLiteral("T5")));
        order = await(restaurant->openOrder(tableId, QStringLiteral("amel")));
        for (const db::Product& p : {couscous800, couscous800, tajine900, soda})
            await(restaurant->addItem(order, p, std::nullopt));
        exchange(*clientSide);
        exchange(*otherClientSide);
    }
    db::Product couscous800, tajine900, soda;
    QString order;
};

TEST_F(ThreePcs, ATajinePaidOnTheMainPcAndOnAClientThatWasOfflineIsToldOnEveryPc) {
    const db::Document share = payShare(*b, order, couscous800);
    exchange(*clientSide);  // the couscous paid reaches the main PC
    const db::Document rest = payWhole(*a, order);
    const db::Document offline = payShare(*c, order, tajine900);
    EXPECT_EQ(share.total + rest.total + offline.total, 350000);
    EXPECT_EQ(rest.total, 180000);

    exchange(*otherClientSide);  // C comes back: it sends its tajine and receives the rest
    exchange(*clientSide);       // B hears of both
    const QStringList expected{QStringLiteral("T5: ") + rest.number + QStringLiteral(" + ") + offline.number};
    EXPECT_EQ(held(*db, order), expected);
    EXPECT_EQ(held(*clientDb, order), expected);
    EXPECT_EQ(held(*otherClientDb, order), expected);
    EXPECT_TRUE(waitUntil([&] { return told(liveA, order) == expected && told(liveB, order) == expected &&
                                       told(liveC, order) == expected; }))
        << "main PC: " << told(liveA, order).join(QLatin1Char('|')).toStdString()
        << "\nB: " << told(liveB, order).join(QLatin1Char('|')).toStdString()
        << "\nC: " << told(liveC, order).join(QLatin1Char('|')).toStdString();

    // The bills travel in a backup: the main PC's, restored on a new PC, tells the same.
    const QByteArray backup = await(BackupService(*db, dir.path()).exportBackup());
    db::AppDatabase restored(QStringLiteral("restored"), dir.path(), clock());
    await(BackupService(restored, dir.path()).restore(backup));
    EXPECT_EQ(held(restored, order), expected);
    await(restored.close());
}

// The three payments reach a fourth store in every order, through replication's own apply: the
// tajine is told as paid twice once both its bills are there, and never before.
TEST_F(ThreePcs, EveryOrderOfArrivalEndsWithTheSameNotice) {
    const QJsonArray shared = rowsAfter(*hubSide, 0);  // the menu, the table and the order
    int64_t from = logEnd(*clientSide);
    const db::Document share = payShare(*b, order, couscous800);
    const QJsonArray fromB = rowsAfter(*clientSide, from);
    exchange(*clientSide);
    from = logEnd(*hubSide);
    const db::Document rest = payWhole(*a, order);
    const QJsonArray fromMain = rowsAfter(*hubSide, from);
    from = logEnd(*otherClientSide);
    const db::Document offline = payShare(*c, order, tajine900);
    const QJsonArray fromC = rowsAfter(*otherClientSide, from);

    const QString both = QStringLiteral("T5: ") + rest.number + QStringLiteral(" + ") + offline.number;
    struct Batch {
        char name;
        const QJsonArray* rows;
    };
    std::vector<Batch> batches{{'B', &fromB}, {'C', &fromC}, {'M', &fromMain}};  // sorted, for every permutation
    int n = 0;
    do {
        const QString order3 = QString(QLatin1Char(batches[0].name)) + batches[1].name + batches[2].name;
        SCOPED_TRACE(order3.toStdString());
        db::AppDatabase seen(QStringLiteral("seen-%1").arg(++n), dir.path(), clock());
        vantrel::sync::SyncService side(seen);
        await(side.ensureSetup());
        ASSERT_EQ(await(side.apply(shared, false)), 0);
        bool mainSeen = false, offlineSeen = false;
        for (const Batch& batch : batches) {
            ASSERT_EQ(await(side.apply(*batch.rows, false)), 0);
            mainSeen = mainSeen || batch.name == 'M';
            offlineSeen = offlineSeen || batch.name == 'C';
            EXPECT_EQ(held(seen, order), mainSeen && offlineSeen ? QStringList{both} : QStringList{})
                << "after " << batch.name;
        }
        await(seen.close());
    } while (std::next_permutation(batches.begin(), batches.end(),
                                   [](const Batch& x, const Batch& y) { return x.name < y.name; }));
    EXPECT_EQ(n, 6);
    EXPECT_EQ(share.total, 80000);
}

// The list looks back a week from the later receipt: a pair no one refunded leaves it after that.
TEST_F(RestaurantPaidTwice, APairLeavesTheListAWeekAfterItsLaterReceipt) {
    const QString o = tableOrder(QStringLiteral("T1"), {salad, couscous});
    payWhole(*a, o);
    payShare(*b, o, salad);
    exchange();
    const auto listed = [&](const QDateTime& at) {
        setNow(at);
        return await(db->run([at](db::Session& s) { return paidTwiceIn(s, at.addDays(-RestaurantService::paidTwiceDays)); }))
            .size();
    };
    const QDateTime paidAt = now();
    EXPECT_EQ(listed(paidAt.addDays(7).addSecs(-2)), 1u);
    EXPECT_EQ(listed(paidAt.addDays(7).addSecs(60)), 0u);
}

// What is open of an order is what was ordered less what the bills that still count paid of it,
// whatever version of the items' rows replication kept and whatever order the bills arrived in.
class OpenItems : public RestaurantPaidTwice {
protected:
    // What the floor shows of the order on a store: "dish ×n" per item, or "not open".
    QString shown(db::AppDatabase& store, const QString& orderId) {
        RestaurantService service(store, QStringLiteral("reader"), clock());
        return shownIn(await(store.run([service](db::Session& s) mutable { return service.openOrdersIn(s); })),
                       orderId);
    }
    static QString shownIn(const std::vector<OpenOrder>& orders, const QString& orderId) {
        for (const OpenOrder& o : orders) {
            if (o.order.id != orderId) continue;
            QStringList parts;
            for (const db::OrderItem& i : o.items) parts << i.label + QStringLiteral(" ×") + QString::number(i.qty / 1000.0);
            return parts.join(QStringLiteral(", "));
        }
        return QStringLiteral("not open");
    }
    static QString live(db::LiveQuery<std::vector<OpenOrder>>* feed, const QString& orderId) {
        return feed->hasValue() ? shownIn(feed->value(), orderId) : QStringLiteral("<nothing yet>");
    }
    db::Document payItems(Pc& pc, const QString& orderId, const ItemQuantities& wanted) {
        return pay(pc, orderId, await(billItems(pc.db, pc.restaurant, orderId, wanted)));
    }
    QString itemOf(const QString& orderId, const db::Product& dish) {
        for (const db::OrderItem& i : await(db->run([orderId](db::Session& s) {
                 return s.orderItems().select(QStringLiteral("\"order_id\" = ?"), {orderId});
             })))
            if (i.productId == dish.id) return i.id;
        return {};
    }
};

// Fault: each PC wrote the coffees' row (2 → 1 open); replication kept one version, so the merged
// order still showed a coffee open and the till charged it a third time.
TEST_F(OpenItems, TwoCoffeesPaidOnTwoPcsLeaveNothingOpenWhicheverArrivesFirst) {
    const QString o = tableOrder(QStringLiteral("T1"), {coffee, coffee});
    const QString tableId = *await(restaurant->order(o))->tableId;
    const QJsonArray shared = rowsAfter(*hubSide, 0);
    int64_t from = logEnd(*hubSide);
    const db::Document onA = payShare(*a, o, coffee);
    const QJsonArray fromA = rowsAfter(*hubSide, from);
    from = logEnd(*clientSide);
    const db::Document onB = payShare(*b, o, coffee);
    const QJsonArray fromB = rowsAfter(*clientSide, from);
    EXPECT_EQ(onA.total + onB.total, 30000);

    struct Arrival {
        const char* what;
        const QJsonArray* first;
        const QJsonArray* second;
    };
    int n = 0;
    for (const Arrival& k : {Arrival{"A then B", &fromA, &fromB}, Arrival{"B then A", &fromB, &fromA}}) {
        SCOPED_TRACE(k.what);
        db::AppDatabase seen(QStringLiteral("arrival-%1").arg(++n), dir.path(), clock());
        vantrel::sync::SyncService side(seen);
        await(side.ensureSetup());
        ASSERT_EQ(await(side.apply(shared, false)), 0);
        ASSERT_EQ(await(side.apply(*k.first, false)), 0);
        EXPECT_EQ(shown(seen, o), QStringLiteral("Café ×1"));
        EXPECT_TRUE(await(isOrderOpen(seen, o)));
        ASSERT_EQ(await(side.apply(*k.second, false)), 0);
        EXPECT_EQ(shown(seen, o), QStringLiteral("not open"));
        EXPECT_FALSE(await(isOrderOpen(seen, o)));
        EXPECT_EQ(held(seen, o), QStringList{});
        // The table is free: seating it starts a new order, and the old one is paid by the later receipt.
        RestaurantService there(seen, QStringLiteral("pc-x"), clock());
        EXPECT_NE(await(there.openOrder(tableId, QStringLiteral("amel"))), o);
        const auto paid = await(there.order(o));
        ASSERT_TRUE(paid.has_value());
        EXPECT_EQ(paid->status, db::orderStatuses::paid);
        EXPECT_EQ(paid->documentId, std::optional<QString>(onB.id));
        await(seen.close());
    }

    // The same through the PCs' own sync: both floors drop the order, no till can charge it again.
    auto* floorA = restaurant->watchOpenOrders(nullptr);
    auto* floorB = b->restaurant.watchOpenOrders(nullptr);
    EXPECT_TRUE(waitUntil([&] { return live(floorA, o) == QStringLiteral("Café ×1") && live(floorB, o) == QStringLiteral("Café ×1"); }));
    exchange();
    EXPECT_TRUE(waitUntil([&] { return live(floorA, o) == QStringLiteral("not open") && live(floorB, o) == QStringLiteral("not open"); }))
        << "main PC: " << live(floorA, o).toStdString() << ", client: " << live(floorB, o).toStdString();
    EXPECT_FALSE(await(isOrderOpen(*db, o)));
    EXPECT_FALSE(await(isOrderOpen(*clientDb, o)));
    EXPECT_EQ(held(*db, o), QStringList{});
    EXPECT_EQ(held(*clientDb, o), QStringList{});

    // B's receipt cancelled on the main PC: its coffee is open again on both PCs.
    await(DocumentService(*db, QStringLiteral("pc-a")).cancel(onB.id, std::nullopt));
    EXPECT_TRUE(waitUntil([&] { return live(floorA, o) == QStringLiteral("Café ×1"); })) << live(floorA, o).toStdString();
    exchange();
    EXPECT_TRUE(waitUntil([&] { return live(floorB, o) == QStringLiteral("Café ×1"); })) << live(floorB, o).toStdString();
    delete floorA;
    delete floorB;
}

// A guest's couscous paid on the main PC while the client, offline, bills the rest of the table as
// it sees it: the other couscous, the tajine and the salad.
TEST_F(OpenItems, AShareOnOnePcAndTheRestOnAnotherLeaveNothingOpen) {
    const QString o = tableOrder(QStringLiteral("T2"), {couscous, couscous, tajine, salad});
    const db::Document share = payShare(*a, o, couscous);
    const db::Document rest = payItems(*b, o, {{itemOf(o, couscous), 1000}, {itemOf(o, tajine), 1000}, {itemOf(o, salad), 1000}});
    EXPECT_EQ(share.total, 120000);
    EXPECT_EQ(rest.total, 120000 + 96000 + 51000);
    EXPECT_EQ(shown(*db, o), QStringLiteral("Couscous ×1, Tajine ×1, Salade ×1"));
    EXPECT_EQ(shown(*clientDb, o), QStringLiteral("Couscous ×1"));
    exchange();
    exchange();
    for (db::AppDatabase* store : {db.get(), clientDb.get()}) {
        EXPECT_EQ(shown(*store, o), QStringLiteral("not open"));
        EXPECT_FALSE(await(isOrderOpen(*store, o)));
        EXPECT_EQ(held(*store, o), QStringList{});
        // The waiter's report counts the order once, with both receipts.
        const QDateTime day = now().addSecs(-3600);
        EXPECT_EQ(await(RestaurantService(*store, QStringLiteral("reader"), clock()).byWaiter(day, day.addSecs(86400))),
                  (CountsAndTotals{{QStringLiteral("amel"), 1, share.total + rest.total}}));
    }
}

// Cancelling a share's receipt gives its dishes back to the order, even a dish it paid in full.
TEST_F(OpenItems, CancellingAShareReopensItsItems) {
    const QString o = tableOrder(QStringLiteral("T3"), {coffee, coffee, salad});
    const db::Document coffees = payItems(*a, o, {{itemOf(o, coffee), 2000}});
    const db::Document half = payItems(*a, o, {{itemOf(o, salad), 500}});
    EXPECT_EQ(shown(*db, o), QStringLiteral("Salade ×0.5"));
    await(DocumentService(*db, QStringLiteral("pc-a")).cancel(coffees.id, std::nullopt));
    EXPECT_EQ(shown(*db, o), QStringLiteral("Café ×2, Salade ×0.5"));
    await(DocumentService(*db, QStringLiteral("pc-a")).cancel(half.id, std::nullopt));
    EXPECT_EQ(shown(*db, o), QStringLiteral("Café ×2, Salade ×1"));
    // The waiter changes what is open: a third coffee, a second salad.
    await(restaurant->setQty(itemOf(o, coffee), 3000));
    await(restaurant->setQty(itemOf(o, salad), 2000));
    EXPECT_EQ(shown(*db, o), QStringLiteral("Café ×3, Salade ×2"));
    // What is open is billed again, and paying it closes the order.
    const db::Document whole = payWhole(*a, o);
    EXPECT_EQ(whole.total, 3 * 15000 + 2 * 51000);
    EXPECT_EQ(shown(*db, o), QStringLiteral("not open"));
    EXPECT_EQ(await(restaurant->order(o))->status, db::orderStatuses::paid);
    EXPECT_EQ(held(*db, o), QStringList{});
}

}  // namespace
