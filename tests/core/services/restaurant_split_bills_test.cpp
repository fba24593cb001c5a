// A split bill in the sales per waiter: every receipt that paid a part of a waiter's order adds to
// that waiter's day (the day the receipt was made), the order counts once, and the link from each
// receipt to its order travels with the store through a backup and through replication.
#include "restaurant_workshop_fixture.h"

#include "core/services/backup_service.h"
#include "core/services/restaurant_settle.h"
#include "core/sync/sync_server.h"
#include "core/sync/sync_service.h"

#include <QDir>

#include <functional>

using namespace vantrel;
using namespace vantrel::test;

namespace vantrel {
// A report row as "key: count orders, total" in a failure message.
void PrintTo(const CountAndTotal& r, std::ostream* out) {
    *out << r.key.toStdString() << ": " << r.count << " orders, " << r.total;
}
}  // namespace vantrel

namespace {

const QString kAmel = QStringLiteral("amel");

class RestaurantSplitBills : public RestaurantWorkshopFixture {
public:  // the cases below reach the fixture through a reference
    using RestaurantWorkshopFixture::setNow;
    using ShopFixture::sync;
    void SetUp() override {
        RestaurantWorkshopFixture::SetUp();
        salad = product(QStringLiteral("Salade"), 51000, 0, 0, false);
        couscous = product(QStringLiteral("Couscous"), 120000, 0, 0, false);
        tajine = product(QStringLiteral("Tajine"), 96000, 0, 0, false);
        pizza = product(QStringLiteral("Pizza"), 115000, 0, 0, false);
    }

    QString newOrder(const std::vector<db::Product>& dishes) {
        const QString o = await(restaurant->openOrder(std::nullopt, kAmel));
        for (const db::Product& p : dishes) await(restaurant->addItem(o, p, std::nullopt));
        return o;
    }
    // What the till does with a bill: the receipt and the order's settlement in one transaction.
    db::Document pay(const QString& orderId, const OrderBill& bill) {
        return await(db->transaction([shop = *shop, service = *restaurant, orderId, bill](db::Session& s) mutable {
            const db::Document receipt = shop.checkoutIn(s, Sale{.cart = bill.lines});
            settleOrderIn(s, service, orderId, bill, receipt.id);
            return receipt;
        }));
    }
    db::Document payShare(const QString& orderId, const db::Product& dish) {
        QString item;
        for (const db::OrderItem& i : items(orderId))
            if (i.productId == dish.id) item = i.id;
        return pay(orderId, await(billItems(*db, *restaurant, orderId, {{item, 1000}})));
    }
    db::Document payRest(const QString& orderId) { return pay(orderId, await(billOrder(*db, *restaurant, orderId))); }

    // A table of three: a guest's salad (510,00) paid apart, then the rest (2 160,00); and another
    // order of the same waiter paid whole (1 150,00).
    void splitDay(const QDate& day) {
        setNow(QDateTime(day, QTime(12, 0)));
        const QString o = newOrder({salad, couscous, tajine});
        advance(600);
        payShare(o, salad);
        advance(60);
        payRest(o);
        advance(600);
        payRest(newOrder({pizza}));
    }

    static CountsAndTotals report(RestaurantService& service, const QDate& day) {
        const QDateTime from(day, QTime(0, 0));
        return await(service.byWaiter(from, from.addSecs(86400)));
    }
    CountsAndTotals report(const QDate& day) { return report(*restaurant, day); }

    db::Product salad, couscous, tajine, pizza;
};

// Fault: only the receipt stored on the order counted, so a guest's share was in no day at all.
TEST_F(RestaurantSplitBills, EveryReceiptOfASplitOrderCountsOnItsOwnDayAndTheOrderOnce) {
    struct Case {
        const char* what;
        QDate day;
        std::function<void(RestaurantSplitBills&, const QDate&)> run;
        std::vector<std::pair<QDate, CountsAndTotals>> expected;  // the report of each day
    };
    const QDate d1(2025, 3, 10), d2(2025, 3, 12), d3(2025, 3, 14);
    const std::vector<Case> cases = {
        {"a split order and a whole one", d1,
         [](RestaurantSplitBills& t, const QDate& day) { t.splitDay(day); },
         {{d1, {{kAmel, 2, 382000}}}}},
        {"the guest's share cancelled afterwards", d2,
         [](RestaurantSplitBills& t, const QDate& day) {
             t.setNow(QDateTime(day, QTime(12, 0)));
             const QString o = t.newOrder({t.salad, t.couscous, t.tajine});
             const db::Document share = t.payShare(o, t.salad);
             t.payRest(o);
             t.sync([&](db::Session& s) {
                 s.execute(QStringLiteral("UPDATE documents SET status = 'cancelled' WHERE id = ?"), {share.id});
             });
         },
         {{d2, {{kAmel, 1, 216000}}}}},
        {"a share before midnight, the rest after it", d3,
         [](RestaurantSplitBills& t, const QDate& day) {
             t.setNow(QDateTime(day, QTime(22, 0)));
             const QString o = t.newOrder({t.salad, t.couscous, t.tajine});
             t.setNow(QDateTime(day, QTime(23, 50)));
             t.payShare(o, t.salad);
             t.setNow(QDateTime(day.addDays(1), QTime(0, 20)));
             t.payRest(o);
         },
         {{d3, {{kAmel, 0, 51000}}}, {d3.addDays(1), {{kAmel, 1, 216000}}}}},
    };
    for (const Case& c : cases) {
        c.run(*this, c.day);
        for (const auto& [day, expected] : c.expected)
            EXPECT_EQ(report(day), expected) << c.what << " on " << day.toString(Qt::ISODate).toStdString();
    }
    // Every receipt is linked once to its order, and no list of orders shows the links.
    EXPECT_EQ(sync([](db::Session& s) {
                  return s.queryOne(QStringLiteral("SELECT COUNT(*) - COUNT(DISTINCT document_id) AS n FROM orders"
                                                   " WHERE status = 'bill'"))
                      ->integer(QStringLiteral("n"));
              }),
              0);
    EXPECT_TRUE(sync([&](db::Session& s) { return restaurant->openOrdersIn(s); }).empty());
}

// The link is an order row of its own: it must come back from a backup and arrive on another PC.
TEST_F(RestaurantSplitBills, TheLinkOfEachReceiptSurvivesABackupAndReachesAnotherPc) {
    const QDate day(2025, 3, 10);
    splitDay(day);
    const CountsAndTotals expected{{kAmel, 2, 382000}};
    ASSERT_EQ(report(day), expected);

    const QString docs = dir.filePath(QStringLiteral("docs"));
    ASSERT_TRUE(QDir().mkpath(docs));
    const QByteArray backup = await(BackupService(*db, docs).exportBackup());
    {
        db::AppDatabase restored(QStringLiteral("restored"), dir.path(), clock());
        await(BackupService(restored, docs).restore(backup));
        RestaurantService service(restored, QStringLiteral("dev-2"), clock());
        EXPECT_EQ(report(service, day), expected) << "after a restore";
        await(restored.close());
    }
    {
        // A second PC joins this one (the main PC) over the local network and pulls the store.
        vantrel::sync::SyncService hubSide(*db);
        vantrel::sync::SyncServer::Options options;
        options.address = QHostAddress(QHostAddress::LocalHost);
        options.port = 0;
        vantrel::sync::SyncServer server(hubSide, kSyncCode, options);
        await(hubSide.ensureSetup());
        await(server.start());
        db::AppDatabase client(QStringLiteral("client"), dir.path(), clock());
        vantrel::sync::SyncService clientSide(client);
        await(clientSide.ensureSetup());
        await(clientSide.syncWith(QStringLiteral("127.0.0.1:") + QString::number(server.port()), kSyncCode), 30000);
        RestaurantService service(client, QStringLiteral("dev-3"), clock());
        EXPECT_EQ(report(service, day), expected) << "on the other PC";
        await(client.close());
    }
}

}  // namespace
