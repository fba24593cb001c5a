// Pharmacy batches: FEFO attribution, days to expiry, the live list, receiving and deleting.
#include "back_office_fixture.h"

#include "core/db/live_query.h"
#include "core/services/pharmacy_service.h"
#include "core/services/service_errors.h"

#include <QTimeZone>

#include <cstdlib>
#include <tuple>
#include <ctime>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// Checks how a product's stock is attributed to its received batches, how many calendar days a
// batch has left, and how the batch list, receiving and deleting behave. allocateFefo and
// daysUntil are first tried alone on hand-built values; the Pharmacy tests then go through
// PharmacyService and the database. A batch row keeps the quantity received, while its remaining
// share follows from the product's present stock, so adjusting the stock or deleting a batch can
// move the shares of the others. Quantities are in thousandths of a unit: 30000 is 30.
db::StockBatch batch(const QString& id, const char* expiryIso, int64_t qty, const char* createdIso = "2025-01-01T00:00:00Z") {
    db::StockBatch b;
    b.id = id;
    b.expiry = utcAt(expiryIso);
    b.qty = qty;
    b.createdAt = utcAt(createdIso);
    return b;
}

TEST(Fefo, LatestExpiryTakesTheStockFirst) {
    const std::vector<db::StockBatch> ab = {batch(QStringLiteral("A"), "2026-05-10T00:00:00Z", 20000),
                                            batch(QStringLiteral("B"), "2026-06-10T00:00:00Z", 20000)};
    struct Case {
        int64_t stock, a, b;
    };
    // With 30000 in stock, B expires later and keeps its full 20000, which leaves 10000 for A: the
    // earliest expiry is taken to be sold first. At 50000 both are full and 10000 stays
    // unattributed; a stock of zero or below gives nothing to either.
    for (const Case& c : {Case{30000, 10000, 20000}, Case{15000, 0, 15000}, Case{50000, 20000, 20000},
                          Case{0, 0, 0}, Case{-5000, 0, 0}, Case{40000, 20000, 20000}}) {
        const auto shares = allocateFefo(ab, c.stock);
        // value() answers 0 for an absent key, so the size is what proves that a batch with no
        // share still has its entry.
        EXPECT_EQ(shares.size(), 2);
        EXPECT_EQ(shares.value(QStringLiteral("A")), c.a) << c.stock;
        EXPECT_EQ(shares.value(QStringLiteral("B")), c.b) << c.stock;
    }
    EXPECT_TRUE(allocateFefo({}, 1000).isEmpty());
}

TEST(Fefo, EqualExpiriesTakeInAFixedOrder) {
    // Same expiry: the later received batch takes first, then the greater id; input order is irrelevant.
    const auto early = batch(QStringLiteral("early"), "2026-05-10T00:00:00Z", 10000, "2025-01-01T00:00:00Z");
    // x and y match in expiry and received time, so the id alone separates them and y goes before
    // x.
    const auto lateX = batch(QStringLiteral("x"), "2026-05-10T00:00:00Z", 10000, "2025-02-01T00:00:00Z");
    const auto lateY = batch(QStringLiteral("y"), "2026-05-10T00:00:00Z", 10000, "2025-02-01T00:00:00Z");
    for (const auto& order : {std::vector{early, lateX, lateY}, std::vector{lateY, early, lateX}}) {
        // y fills its 10000, x gets the 5000 left and early ends with nothing.
        const auto shares = allocateFefo(order, 15000);
        EXPECT_EQ(shares.value(QStringLiteral("y")), 10000);
        EXPECT_EQ(shares.value(QStringLiteral("x")), 5000);
        EXPECT_EQ(shares.value(QStringLiteral("early")), 0);
    }
}

// Runs a test body under another local time zone, then puts the test zone back.
class LocalZone {
public:
    // The old value is read in the initialiser list, before qputenv replaces it. tzset makes the C
    // library read TZ again; without it, local times could go on using the previous zone.
    explicit LocalZone(const char* tz) : old_(qgetenv("TZ")) {
        qputenv("TZ", tz);
        tzset();
    }
    // Being a destructor, this also runs when a failed ASSERT or an exception leaves the test
    // early, so the zone does not leak into later tests of the same process.
    ~LocalZone() {
        qputenv("TZ", old_);
        tzset();
    }

private:
    QByteArray old_;
};

// The wall-clock time is read in the zone in force, so a LocalZone has to exist before this is
// called.
QDateTime localAt(int y, int m, int d, int h, int min = 0) { return QDateTime(QDate(y, m, d), QTime(h, min), Qt::LocalTime); }

TEST(DaysUntil, CountsCalendarDates) {
    const QDateTime now = localAt(2025, 6, 15, 10);
    EXPECT_EQ(daysUntil(localAt(2025, 6, 15, 23, 59), now), 0);
    EXPECT_EQ(daysUntil(localAt(2025, 6, 15, 0, 0), now), 0);
    // Little more than 14 hours ahead, yet a day away because the date has changed; whole 24-hour
    // spans would give 0.
    EXPECT_EQ(daysUntil(localAt(2025, 6, 16, 0, 1), now), 1);
    EXPECT_EQ(daysUntil(localAt(2025, 6, 16, 23, 59), now), 1);
    // Only some ten hours back, but already yesterday; rounding elapsed time toward zero would
    // lose the sign and give 0.
    EXPECT_EQ(daysUntil(localAt(2025, 6, 14, 23, 59), now), -1);
    // An hour short of 365 full days, still 365 dates.
    EXPECT_EQ(daysUntil(localAt(2026, 6, 15, 9), now), 365);
    // UTC instants are taken on the local calendar (Algiers is UTC+1): 23:30 UTC is tomorrow.
    EXPECT_EQ(daysUntil(utcAt("2025-06-15T23:30:00Z"), now), 1);
}

TEST(DaysUntil, DaylightSavingDaysStillCountAsOne) {
    // Stays in scope to the end of the test, so the localAt calls below and daysUntil itself work
    // in Paris time.
    const LocalZone paris("Europe/Paris");
    // 30 March 2025 has 23 hours and 26 October 2025 has 25 in Paris.
    EXPECT_EQ(daysUntil(localAt(2025, 3, 31, 0), localAt(2025, 3, 30, 0)), 1);
    // 47 hours apart: dividing by 24 and cutting the fraction would give 1.
    EXPECT_EQ(daysUntil(localAt(2025, 4, 1, 0), localAt(2025, 3, 30, 0)), 2);
    EXPECT_EQ(daysUntil(localAt(2025, 3, 30, 0), localAt(2025, 3, 31, 0)), -1);
    // 25 hours back, where rounding down would give -2.
    EXPECT_EQ(daysUntil(localAt(2025, 10, 26, 0), localAt(2025, 10, 27, 0)), -1);
    EXPECT_EQ(daysUntil(localAt(2025, 10, 28, 0), localAt(2025, 10, 26, 0)), 2);
    // The same two midnights given as UTC, 22:00 on 30 March and 23:00 on 29 March: the count must
    // not depend on how the instants are expressed.
    EXPECT_EQ(daysUntil(localAt(2025, 3, 31, 0).toUTC(), localAt(2025, 3, 30, 0).toUTC()), 1);
}

class Pharmacy : public BackOfficeFixture {
protected:
    void SetUp() override {
        BackOfficeFixture::SetUp();
        // Rows written through this service carry the device id dev-p, which ReceiveBatch looks
        // for in the batch and in its stock movement.
        pharmacy = std::make_unique<PharmacyService>(*db, QStringLiteral("dev-p"));
    }

    // Returns the new batch's id; a refusal comes out of await as an exception. By default the
    // stock is left alone, so a test can set stock and batches independently.
    QString receive(const QString& productId, const QString& number, const QDateTime& expiry, int64_t qty,
                    bool addToStock = false) {
        return await(pharmacy->receiveBatch(addToStock, number, expiry, productId, qty));
    }
    std::vector<BatchStatus> listed() { return await(pharmacy->batches()); }

    std::unique_ptr<PharmacyService> pharmacy;
};

TEST_F(Pharmacy, ListsTheBatchesTheStockReaches) {
    const db::Product p = product(QStringLiteral("Doliprane"), 1000, 30000);
    const QString a = receive(p.id, QStringLiteral("A"), utcAt("2026-05-10T00:00:00Z"), 20000);
    const QString b = receive(p.id, QStringLiteral("B"), utcAt("2026-06-10T00:00:00Z"), 20000);

    auto list = listed();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].batch.id, a);  // earliest expiry first
    EXPECT_EQ(list[0].remaining, 10000);
    EXPECT_EQ(list[1].batch.id, b);
    EXPECT_EQ(list[1].remaining, 20000);
    EXPECT_EQ(list[0].product.id, p.id);
    EXPECT_FALSE(list[0].product.image.has_value());
    // The fixture's clock stands on 15 June 2025, which makes this 329 days.
    EXPECT_EQ(list[0].daysLeft, QDate(2025, 6, 15).daysTo(QDate(2026, 5, 10)));

    // adjustStock takes the new level, not a difference. B alone can hold 15000, so A's share
    // falls to 0.
    await(shop->adjustStock(p.id, 15000, std::nullopt));
    list = listed();
    ASSERT_EQ(list.size(), 1u);  // A gets nothing and is left out
    EXPECT_EQ(list[0].batch.id, b);
    EXPECT_EQ(list[0].remaining, 15000);

    await(shop->adjustStock(p.id, 50000, std::nullopt));
    list = listed();
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].remaining + list[1].remaining, 40000);  // the other 10 belong to no batch

    for (const int64_t none : {int64_t{0}, int64_t{-3000}}) {
        await(shop->adjustStock(p.id, none, std::nullopt));
        EXPECT_TRUE(listed().empty()) << none;
    }

    // Deleting the latest batch shifts its stock onto the older one.
    await(shop->adjustStock(p.id, 30000, std::nullopt));
    // With B gone, A can take no more than its own 20000 of the 30000 in stock; the rest belongs
    // to no batch.
    await(pharmacy->deleteBatch(b));
    list = listed();
    ASSERT_EQ(list.size(), 1u);
    EXPECT_EQ(list[0].batch.id, a);
    EXPECT_EQ(list[0].remaining, 20000);
}

TEST_F(Pharmacy, ExpiredDeletedAndTiedBatches) {
    // Stock well above the 40000 received for this product, so no batch drops out for want of a
    // share.
    const db::Product p = product(QStringLiteral("P"), 1000, 100000);
    const db::Product gone = product(QStringLiteral("Gone"), 1000, 100000);
    const QString expired = receive(p.id, QStringLiteral("OLD"), utcAt("2025-06-10T12:00:00Z"), 10000);
    receive(gone.id, QStringLiteral("G"), utcAt("2026-01-01T00:00:00Z"), 10000);
    await(shop->deleteProduct(gone.id, std::nullopt));
    // Three batches of one expiry, received in one clock second: listed by id.
    std::vector<QString> tied;
    for (const char* n : {"T1", "T2", "T3"})
        tied.push_back(receive(p.id, QString::fromLatin1(n), utcAt("2026-02-01T00:00:00Z"), 10000));
    // Ids need not sort in the order of receiving, so the expected order comes from sorting them.
    std::sort(tied.begin(), tied.end());

    const auto list = listed();
    ASSERT_EQ(list.size(), 4u);  // nothing of the deleted product
    EXPECT_EQ(list[0].batch.id, expired);
    // From 15 June back to 10 June: an expired batch stays listed while stock is attributed to it,
    // with a negative count.
    EXPECT_EQ(list[0].daysLeft, -5);
    for (size_t i = 0; i < tied.size(); ++i) EXPECT_EQ(list[i + 1].batch.id, tied[i]);
    EXPECT_EQ(listed(), list);
}

// The list against the rule it follows, worked out from the stored rows themselves: a seeded mix
// of products with several batches each (shared expiries, one received clock second, bad negative
// quantities, deleted batches, stocks below, within and beyond what the batches hold).
TEST_F(Pharmacy, ListMatchesFefoOverEveryProduct) {
    // A fixed seed repeats the same mix on each run with the same C library, so a failing index
    // can be looked at again.
    std::srand(50);
    const auto pick = [](int n) { return std::rand() % n; };
    std::vector<db::Product> products;
    QHash<QString, QString> names;
    for (int i = 0; i < 12; ++i) {
        products.push_back(product(QStringLiteral("P%1").arg(i), 1000, 0));
        names.insert(products.back().id, products.back().name);
    }
    for (const db::Product& p : products) {
        const int n = 1 + pick(4);
        for (int b = 0; b < n; ++b) {
            // 23:00 UTC on 1 June is already 2 June in the test zone, so counting UTC dates would
            // be a day off. Adding 0, 20 or 40 days gives both expired and coming batches, and
            // plenty of ties.
            const QDateTime expiry = utcAt("2025-06-01T23:00:00Z").addDays(pick(3) * 20);
            const QString id = receive(p.id, QStringLiteral("L%1").arg(b), expiry, 1000 * (1 + pick(5)));
            if (pick(6) == 0) await(pharmacy->deleteBatch(id));
            if (pick(8) == 0)
                sync([&](db::Session& s) {
                    // Written straight to the table, because receiveBatch refuses a quantity that
                    // is not positive.
                    s.execute(QStringLiteral("UPDATE batches SET qty = -2000 WHERE id = ?"), {id});
                });
        }
        // Levels run from -2000 to 11000, while a product's batches may hold up to 20000.
        await(shop->adjustStock(p.id, 1000 * (pick(14) - 2), std::nullopt));
    }

    // The field order is the list's sort order: expiry, then received time, then id. Ids are
    // unique, so share and days never decide a comparison.
    std::vector<std::tuple<int64_t, int64_t, QString, int64_t, int64_t>> expected;  // expiry, created, id, share, days
    for (const db::Product& p : products) {
        // Deleted batches are dropped before the allocation, not after it; otherwise they would
        // take stock that belongs to the live ones.
        const auto batches = sync([&](db::Session& s) {
            return s.batches().select(QStringLiteral("product_id = ? AND deleted_at IS NULL"), {p.id});
        });
        const auto shares = allocateFefo(batches, stock(p.id));
        for (const db::StockBatch& b : batches) {
            if (shares.value(b.id) < 1) continue;
            expected.emplace_back(b.expiry.toSecsSinceEpoch(), b.createdAt.toSecsSinceEpoch(), b.id, shares.value(b.id),
                                  daysUntil(b.expiry, now()));
        }
    }
    std::sort(expected.begin(), expected.end());
    // Guards against a mix that leaves next to nothing listed, where the comparison below would
    // prove little.
    ASSERT_GT(expected.size(), 5u);

    const auto list = listed();
    ASSERT_EQ(list.size(), expected.size());
    for (size_t i = 0; i < list.size(); ++i) {
        const auto& [expiry, created, id, share, days] = expected[i];
        EXPECT_EQ(list[i].batch.id, id) << i;
        EXPECT_EQ(list[i].batch.expiry.toSecsSinceEpoch(), expiry) << i;
        EXPECT_EQ(list[i].remaining, share) << i;
        EXPECT_EQ(list[i].daysLeft, days) << i;
        EXPECT_EQ(list[i].product.id, list[i].batch.productId) << i;
        EXPECT_EQ(list[i].product.name, names.value(list[i].product.id)) << i;
        EXPECT_EQ(list[i].product.unit, QStringLiteral("pcs")) << i;
    }
}

TEST_F(Pharmacy, ReceiveBatch) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const QDateTime expiry = localAt(2026, 3, 1, 0);
    // Blanks and a tab around the number are trimmed before it is stored, and the movement's note
    // uses the trimmed number too.
    const QString withStock = receive(p.id, QStringLiteral("  LOT-7 \t"), expiry, 12000, true);
    const auto b = sync([&](db::Session& s) { return s.batches().byId(withStock); });
    ASSERT_TRUE(b.has_value());
    EXPECT_EQ(b->batchNo, QStringLiteral("LOT-7"));
    EXPECT_EQ(b->expiry, expiry);
    EXPECT_EQ(b->qty, 12000);
    EXPECT_FALSE(b->note.has_value());
    EXPECT_EQ(b->deviceId, QStringLiteral("dev-p"));
    // Read as a bare integer, past the row mapping, to pin the column's format: seconds since the
    // epoch.
    EXPECT_EQ(sync([&](db::Session& s) {
                  return s.queryOne(QStringLiteral("SELECT expiry FROM batches WHERE id = ?"), {withStock})
                      ->integer(QStringLiteral("expiry"));
              }),
              expiry.toSecsSinceEpoch());
    // The 5000 opened plus the 12000 received.
    EXPECT_EQ(stock(p.id), 17000);
    const auto moves = sync([&](db::Session& s) { return s.stockMovements().select(QStringLiteral("kind = 'purchase'")); });
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].qty, 12000);
    EXPECT_EQ(moves[0].note, QStringLiteral("lot LOT-7"));
    EXPECT_FALSE(moves[0].documentId.has_value());
    EXPECT_EQ(moves[0].deviceId, QStringLiteral("dev-p"));

    // Without adding stock only the attribution changes.
    receive(p.id, QStringLiteral("LOT-8"), expiry.addDays(10), 3000);
    EXPECT_EQ(stock(p.id), 17000);
    // Receiving leaves no audit entry; the product's own creation does, hence the exclusion.
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("entity NOT IN ('product')")), 0);

    const int64_t batchesBefore = count(QStringLiteral("batches"));
    for (const int64_t bad : {int64_t{0}, int64_t{-1}}) {
        try {
            // Asks to add stock as well, so a refusal that came too late would show in the stock
            // checked at the end.
            receive(p.id, QStringLiteral("X"), expiry, bad, true);
            ADD_FAILURE() << bad;
        } catch (const RefusedException& e) {
            EXPECT_EQ(e.code(), Refusal::QuantityNotPositive);
        }
    }
    EXPECT_THROW(receive(QStringLiteral("missing"), QStringLiteral("X"), expiry, 1000, true), StateException);
    // A number that is only blanks is refused by the column's bounds, with nothing written.
    EXPECT_ANY_THROW(receive(p.id, QStringLiteral("   "), expiry, 1000, true));
    EXPECT_EQ(count(QStringLiteral("batches")), batchesBefore);
    EXPECT_EQ(stock(p.id), 17000);
}

TEST_F(Pharmacy, DeleteBatch) {
    const db::Product p = product(QStringLiteral("P"), 1000, 5000);
    const QString id = receive(p.id, QStringLiteral("A"), utcAt("2026-01-01T00:00:00Z"), 5000);
    // Moves the clock on, so the deletion time cannot be mistaken for the time of receiving.
    setNow(now().addSecs(120));
    await(pharmacy->deleteBatch(id));
    auto b = sync([&](db::Session& s) { return s.batches().byId(id); });
    EXPECT_EQ(b->deletedAt, now());
    EXPECT_EQ(b->updatedAt, now());
    // Deleting a batch takes away its attribution, not the goods: the stock stays at 5000.
    EXPECT_EQ(stock(p.id), 5000);

    // Again: the first deletion stands.
    const QDateTime first = now();
    setNow(now().addSecs(120));
    await(pharmacy->deleteBatch(id));
    b = sync([&](db::Session& s) { return s.batches().byId(id); });
    EXPECT_EQ(b->deletedAt, first);
    EXPECT_THROW(await(pharmacy->deleteBatch(QStringLiteral("missing"))), StateException);
}

TEST_F(Pharmacy, LiveListFollowsBatchesAndProducts) {
    const db::Product p = product(QStringLiteral("P"), 1000, 10000);
    QObject owner;
    auto* live = pharmacy->watchBatches(&owner);
    // The first value arrives asynchronously, so value() is read after hasValue() turns true.
    ASSERT_TRUE(waitUntil([&] { return live->hasValue(); }));
    EXPECT_TRUE(live->value().empty());

    receive(p.id, QStringLiteral("A"), utcAt("2026-01-01T00:00:00Z"), 4000);
    // An ASSERT, since the next line indexes the first entry.
    ASSERT_TRUE(waitUntil([&] { return live->value().size() == 1; }));
    // The stock is 10000, but a share cannot exceed what the batch received.
    EXPECT_EQ(live->value()[0].remaining, 4000);

    await(shop->deleteProduct(p.id, std::nullopt));
    EXPECT_TRUE(waitUntil([&] { return live->value().empty(); }));
    // Restoring the product is enough to bring the entry back: its batch was not deleted with it.
    await(shop->restoreProduct(p.id));
    EXPECT_TRUE(waitUntil([&] { return live->value().size() == 1; }));
}

}  // namespace
