/*
 * Checks per-party balances and per-product stock totals, both as computed by a full query and as
 * kept up to date by live streams. Each test gets its own database in a temporary directory,
 * writes parties, documents, payments and stock movements through a session, then compares the
 * resulting maps, keyed by id, with figures worked out by hand or with the full query. Live
 * results arrive asynchronously, so a test has to wait or settle after a write before it reads a
 * stream or its run counter. The last test replaces hand-made cases with a repeatable
 * pseudo-random mix of raw SQL writes.
 */
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "support/test_support.h"

#include <QTemporaryDir>

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::await;

namespace {

class LiveTotals : public ::testing::Test {
protected:
    // Declared before the database because the database's initialiser uses its path. Members are
    // destroyed in reverse order, so the directory also outlives the database that keeps its files
    // there.
    QTemporaryDir dir;
    AppDatabase db{QStringLiteral("totals"), dir.path()};

    // Inserts a party and returns its id.
    static QString party(Session& s, const QString& kind, int64_t opening = 0, bool deleted = false) {
        PartiesCompanion rest;
        rest.openingBalance = opening;
        if (deleted) rest.deletedAt = std::optional(s.now());
        return s.parties().insertReturning(PartiesCompanion::insert(kind, QStringLiteral("P"), rest)).id;
    }
    // Documents made here all carry the number N-1, even several of one kind for one party, so the
    // tests rely on repeated numbers being accepted. The total is passed as a positive figure;
    // whether it adds to or takes from the balance follows from the kind.
    static void document(Session& s, const QString& party, const QString& kind, int64_t total,
                         const QString& status = documentStatuses::final, bool deleted = false) {
        DocumentsCompanion rest;
        rest.partyId = std::optional(party);
        rest.status = status;
        rest.total = total;
        if (deleted) rest.deletedAt = std::optional(s.now());
        s.documents().insert(DocumentsCompanion::insert(kind, QStringLiteral("N-1"), rest));
    }
    // The amount is positive whichever way the money goes. Its effect depends on the direction
    // together with the party's kind: "in" lowers a customer's balance and "out" lowers a
    // supplier's, while the reverse raises it.
    static void payment(Session& s, const QString& party, int64_t amount, const QString& direction,
                        bool deleted = false) {
        PaymentsCompanion rest;
        rest.partyId = std::optional(party);
        rest.direction = direction;
        if (deleted) rest.deletedAt = std::optional(s.now());
        s.payments().insert(PaymentsCompanion::insert(amount, rest));
    }
    // Runs the full query, not a live stream. Looking up an absent id in the returned map gives 0,
    // so a test that cares whether a party is present must check the size or use contains.
    QHash<QString, qint64> balances() {
        return await(db.run([](Session& s) { return s.balances(); }));
    }

    // Lets the worker finish whatever live runs earlier writes queued, then delivers their results.
    void settle() {
        // An empty job queued behind the earlier ones: once it has been answered, the work queued
        // before it is done.
        await(db.run([](Session&) {}));
        // The predicate never holds, so this waits out its whole limit. That also gives an
        // unwanted extra run time to show up, which a wait that stops at the first result would
        // miss.
        test::waitUntil([] { return false; }, 150);
    }
};

}  // namespace

// Builds one party per rule in a single transaction, checks the full query against hand-worked
// figures, then adds payments in the unusual direction. The final step opens a live stream before
// its last writes, so the stream has to end on the same map as the full query.
TEST_F(LiveTotals, BalancesFollowTheDocumentsAndPaymentsThatCount) {
    struct Ids {
        QString opening, customer, supplier, ignored, credited, deletedParty;
    };
    const Ids ids = await(db.transaction([](Session& s) {
        Ids i;
        i.opening = party(s, partyKinds::customer, 5000);
        i.customer = party(s, partyKinds::customer);
        document(s, i.customer, documentKinds::invoice, 10000);
        payment(s, i.customer, 4000, paymentDirections::in);
        i.supplier = party(s, partyKinds::supplier);
        document(s, i.supplier, documentKinds::purchase, 20000);
        payment(s, i.supplier, 20000, paymentDirections::out);
        // Nothing here counts: cancelled, converted, soft-deleted, a quote, a deleted payment.
        i.ignored = party(s, partyKinds::customer, -300);
        document(s, i.ignored, documentKinds::invoice, 3000, documentStatuses::cancelled);
        document(s, i.ignored, documentKinds::delivery, 3000, documentStatuses::converted);
        document(s, i.ignored, documentKinds::invoice, 2000, documentStatuses::final, true);
        document(s, i.ignored, documentKinds::quote, 4000);
        payment(s, i.ignored, 1000, paymentDirections::in, true);
        // Credit notes and returns to a supplier take away, whatever the party's kind.
        i.credited = party(s, partyKinds::customer);
        document(s, i.credited, documentKinds::receipt, 10000);
        document(s, i.credited, documentKinds::creditNote, 2500);
        document(s, i.credited, documentKinds::purchaseReturn, 500);
        i.deletedParty = party(s, partyKinds::customer, 900, true);
        return i;
    }));
    QHash<QString, qint64> b = balances();
    // Six parties were created and only the deleted one is left out. The settled supplier stays in
    // with a balance of 0, which the value check below could not tell from a missing entry.
    EXPECT_EQ(b.size(), 5);
    EXPECT_EQ(b.value(ids.opening), 5000);
    EXPECT_EQ(b.value(ids.customer), 6000);
    EXPECT_EQ(b.value(ids.supplier), 0);
    EXPECT_EQ(b.value(ids.ignored), -300);
    // 10000 for the receipt, less 2500 for the credit note and 500 for the purchase return, gives
    // 7000.
    EXPECT_EQ(b.value(ids.credited), 7000);
    EXPECT_FALSE(b.contains(ids.deletedParty));

    // Money going the other way re-opens a balance.
    await(db.transaction([&](Session& s) {
        // The customer goes from 6000 to 7000 and the supplier from 0 to 500, since neither
        // payment is in the direction that settles that kind of party.
        payment(s, ids.customer, 1000, paymentDirections::out);
        payment(s, ids.supplier, 500, paymentDirections::in);
    }));
    b = balances();
    EXPECT_EQ(b.value(ids.customer), 7000);
    EXPECT_EQ(b.value(ids.supplier), 500);

    // A direction that is neither "in" nor "out" is not the settling one: it re-opens the balance
    // too, in the full query and in the live stream alike.
    QObject owner;
    auto* live = db.watchBalances(&owner);
    await(db.transaction([&](Session& s) {
        payment(s, ids.customer, 250, QStringLiteral("refund"));
        payment(s, ids.supplier, 250, QString());
    }));
    settle();
    b = balances();
    EXPECT_EQ(b.value(ids.customer), 7250);
    EXPECT_EQ(b.value(ids.supplier), 750);
    ASSERT_TRUE(live->hasValue());
    // Compares the whole maps, so a party that is missing from the stream, or left over in it,
    // fails here as well as a wrong amount.
    EXPECT_EQ(live->value(), b);
}

// Stock is summed from movements alone. A product with no movements has no entry instead of a
// zero, and a deleted product with stock tracking off still has one.
TEST_F(LiveTotals, StockIsTheSumOfMovementsNotDeleted) {
    struct Ids {
        QString product, still, deletedProduct, firstMovement;
    };
    const Ids ids = await(db.transaction([](Session& s) {
        Ids i;
        i.product = s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Milk"))).id;
        i.still = s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Salt"))).id;
        ProductsCompanion old;
        old.deletedAt = std::optional(s.now());
        // Deleted and untracked at once, so its movement tests that neither flag on the product
        // filters the sum.
        old.trackStock = false;
        i.deletedProduct = s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Old"), old)).id;
        i.firstMovement =
            s.stockMovements().insertReturning(StockMovementsCompanion::insert(i.product, 5000, movementKinds::purchase)).id;
        s.stockMovements().insert(StockMovementsCompanion::insert(i.product, -2000, movementKinds::sale));
        s.stockMovements().insert(StockMovementsCompanion::insert(i.deletedProduct, 1500, movementKinds::opening));
        return i;
    }));
    QHash<QString, qint64> levels = await(db.run([](Session& s) { return s.stockLevels(); }));
    EXPECT_EQ(levels.size(), 2);
    EXPECT_EQ(levels.value(ids.product), 3000);
    EXPECT_EQ(levels.value(ids.deletedProduct), 1500);  // movements count whatever their product's state
    EXPECT_FALSE(levels.contains(ids.still));

    StockMovementsCompanion del;
    del.deletedAt = std::optional(QDateTime::currentDateTimeUtc());
    await(db.stockMovements().update(del, QStringLiteral("\"id\" = ?"), {ids.firstMovement}));
    levels = await(db.run([](Session& s) { return s.stockLevels(); }));
    // With the 5000 purchase soft-deleted only the sale of 2000 is left, so the level goes below
    // zero and is reported that way.
    EXPECT_EQ(levels.value(ids.product), -2000);
}

// Counts how often each stream reports a change, then writes to one table at a time. The counters
// are exact, so each step must settle before the next write or a late run would be blamed on the
// wrong table.
TEST_F(LiveTotals, EachStreamRunsAgainOnlyForTheTablesItReads) {
    const QString customer = await(db.run([](Session& s) { return party(s, partyKinds::customer, 100); }));
    const QString product =
        await(db.products().insertReturning(ProductsCompanion::insert(QStringLiteral("Tea")))).id;

    QObject owner;
    auto* bal = db.watchBalances(&owner);
    auto* stock = db.watchStockLevels(&owner);
    int balRuns = 0, stockRuns = 0;
    QObject::connect(bal, &LiveQueryBase::changed, &owner, [&] { ++balRuns; });
    QObject::connect(stock, &LiveQueryBase::changed, &owner, [&] { ++stockRuns; });
    // Both first results must be in before anything is written. They set the baseline of one run
    // that the later counts build on.
    ASSERT_TRUE(test::waitUntil([&] { return balRuns == 1 && stockRuns == 1; }));
    EXPECT_EQ(bal->value().value(customer), 100);
    EXPECT_TRUE(stock->value().isEmpty());

    // A product write is read by neither query.
    ProductsCompanion price;
    price.price = 500;
    await(db.products().update(price, QStringLiteral("\"id\" = ?"), {product}));
    settle();
    EXPECT_EQ(balRuns, 1);
    EXPECT_EQ(stockRuns, 1);

    // A payment re-runs the balances only.
    await(db.run([customer](Session& s) { payment(s, customer, 40, paymentDirections::in); }));
    ASSERT_TRUE(test::waitUntil([&] { return balRuns == 2; }));
    // Reaching two runs is not enough; settling afterwards gives a third balance run, or a stray
    // stock run, the chance to appear before the checks.
    settle();
    EXPECT_EQ(bal->value().value(customer), 60);
    EXPECT_EQ(stockRuns, 1);

    // A movement re-runs the stock levels only.
    await(db.stockMovements().insert(StockMovementsCompanion::insert(product, 2500, movementKinds::adjust)));
    ASSERT_TRUE(test::waitUntil([&] { return stockRuns == 2; }));
    settle();
    EXPECT_EQ(stock->value().value(product), 2500);
    EXPECT_EQ(balRuns, 2);

    // Taking the first result reads the current value once.
    EXPECT_EQ(await(bal->first()).value(customer), 60);
}

// The live totals re-read only what a write touched; whatever the writes, they must equal
// the full query's figures.
TEST_F(LiveTotals, IncrementalTotalsAlwaysEqualTheFullQuery) {
    // Both streams are opened on an empty database, before the parties and products exist, so
    // everything they hold later has to come from following writes.
    QObject owner;
    auto* balancesLive = db.watchBalances(&owner);
    auto* stockLive = db.watchStockLevels(&owner);
    struct Ids {
        QStringList parties, products;
    };
    const Ids ids = await(db.transaction([](Session& s) {
        Ids out;
        for (int i = 0; i < 6; ++i)
            out.parties << party(s, i % 2 ? partyKinds::supplier : partyKinds::customer, 100 * i);
        for (int i = 0; i < 6; ++i)
            out.products << s.products().insertReturning(ProductsCompanion::insert(QStringLiteral("P%1").arg(i))).id;
        return out;
    }));

    // A direction that is neither "in" nor "out" is stored as it came (from a peer, a backup).
    static const char* const directions[] = {"in", "out", "refund", ""};
    // A fixed seed makes the choices the same on each run, so a failing round can be repeated.
    // Unsigned arithmetic wraps on overflow, which the generator depends on.
    uint32_t seed = 20261215;
    const auto next = [&seed](int bound) {
        seed = seed * 1103515245u + 12345u;
        // Uses the upper 16 bits, as the low bits of such a generator repeat quickly. The result
        // lies between 0 and bound - 1, so bound must be above zero.
        return static_cast<int>((seed >> 16) % static_cast<uint32_t>(bound));
    };
    for (int round = 0; round < 12; ++round) {
        // Each round mixes every kind of write the totals depend on, raw SQL included.
        std::vector<std::pair<QString, std::vector<SqlValue>>> writes;
        for (int k = 0; k < 8; ++k) {
            // The four ids are drawn whichever write is chosen, and the two of a pair may be
            // equal, in which case a move leaves the row where it was.
            const QString pa = ids.parties[next(6)], pb = ids.parties[next(6)];
            const QString ma = ids.products[next(6)], mb = ids.products[next(6)];
            switch (next(10)) {
            case 0:
                writes.push_back({QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, "
                                                 "qty, kind) VALUES (lower(hex(randomblob(8))), 1, 1, ?, ?, 'adjust')"),
                                  {ma, int64_t{next(5000) - 1000}}});
                break;
            case 1:
                // Moving a movement changes two totals: the product it leaves must drop by the
                // quantity that the other gains. If the first product has no movement, no row
                // matches and nothing changes.
                writes.push_back({QStringLiteral("UPDATE stock_movements SET product_id = ? WHERE rowid IN "
                                                 "(SELECT rowid FROM stock_movements WHERE product_id = ? LIMIT 1)"),
                                  {mb, ma}});
                break;
            case 2:
                // A toggle over all of the product's movements: a CASE without ELSE yields NULL,
                // so rows already deleted come back while the others are marked deleted.
                writes.push_back({QStringLiteral("UPDATE stock_movements SET deleted_at = CASE WHEN deleted_at IS "
                                                 "NULL THEN 5 END WHERE product_id = ?"),
                                  {ma}});
                break;
            case 3:
                writes.push_back({QStringLiteral("DELETE FROM stock_movements WHERE rowid IN (SELECT rowid FROM "
                                                 "stock_movements WHERE product_id = ? LIMIT 1)"),
                                  {ma}});
                break;
            case 4:
                writes.push_back({QStringLiteral("INSERT INTO documents (id, created_at, updated_at, kind, number, "
                                                 "party_id, status, total, date) VALUES (lower(hex(randomblob(8))), 1, 1, "
                                                 "?, 'N', ?, 'final', ?, 1)"),
                                  {QString::fromLatin1(next(2) ? "invoice" : "credit_note"), pa,
                                   int64_t{next(10000)}}});
                break;
            case 5:
                writes.push_back({QStringLiteral("UPDATE documents SET party_id = ?, status = CASE WHEN ? THEN "
                                                 "'final' ELSE 'cancelled' END WHERE rowid IN (SELECT rowid FROM "
                                                 "documents WHERE party_id = ? LIMIT 1)"),
                                  {pb, int64_t{next(2)}, pa}});
                break;
            case 6:
                writes.push_back({QStringLiteral("INSERT INTO payments (id, created_at, updated_at, party_id, amount, "
                                                 "direction, date) VALUES (lower(hex(randomblob(8))), 1, 1, ?, ?, ?, 1)"),
                                  {pa, int64_t{next(5000)}, QString::fromLatin1(directions[next(4)])}});
                break;
            case 7:
                writes.push_back({QStringLiteral("UPDATE payments SET party_id = ? WHERE rowid IN (SELECT rowid FROM "
                                                 "payments WHERE party_id = ? LIMIT 1)"),
                                  {pb, pa}});
                break;
            case 8:
                // Swapping the kind reverses the effect of payments already stored. A customer
                // opening at 100 with 40 paid "in" stands at 60; as a supplier the same payment
                // adds, giving 107 + 40 = 147.
                writes.push_back({QStringLiteral("UPDATE parties SET kind = CASE kind WHEN 'supplier' THEN 'customer' "
                                                 "ELSE 'supplier' END, opening_balance = opening_balance + 7 "
                                                 "WHERE id = ?"),
                                  {pa}});
                break;
            default:
                writes.push_back({QStringLiteral("UPDATE parties SET deleted_at = CASE WHEN deleted_at IS NULL THEN 5 "
                                                 "END WHERE id = ?"),
                                  {pa}});
                break;
            }
        }
        // True for rounds 3, 7 and 11.
        const bool rollBack = round % 4 == 3;  // written then undone: the totals must not move
        struct Undo {};  // only the undo asked for is caught: a write that fails fails the test
        try {
            await(db.transaction([&](Session& s) {
                // The eight writes run in order in one transaction, so a later one can move,
                // delete or restore a row that an earlier one has just touched.
                for (const auto& [sql, binds] : writes) s.execute(sql, binds);
                s.announce({QStringLiteral("stock_movements"), QStringLiteral("documents"),
                            QStringLiteral("payments"), QStringLiteral("parties")});
                if (rollBack) throw Undo{};
            }));
        } catch (const Undo&) {
        }
        // Sent outside the undone transaction, with one table that each stream reads. Being told
        // of a change when the data is as before must leave the totals as they were.
        if (rollBack) db.announce({QStringLiteral("stock_movements"), QStringLiteral("parties")});
        settle();
        // Both full results are taken in the same job, after settling, so they describe the state
        // the streams should have reached.
        const auto full = await(db.run([](Session& s) { return std::make_pair(s.balances(), s.stockLevels()); }));
        ASSERT_TRUE(balancesLive->hasValue());
        ASSERT_TRUE(stockLive->hasValue());
        EXPECT_EQ(balancesLive->value(), full.first) << "round " << round;
        EXPECT_EQ(stockLive->value(), full.second) << "round " << round;
    }
}
