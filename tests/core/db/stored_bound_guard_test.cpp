// The store itself refuses to keep an amount or a quantity beyond the bound, or one that is not a
// whole number, whatever statement would write it: a typed row, SQL arithmetic, an upsert. Only
// the statement at fault is undone, and the refusal names its table and column.
#include <gtest/gtest.h>

#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/money/stored_bound.h"
#include "support/test_support.h"

#include <QTemporaryDir>

#include <limits>
#include <memory>

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::await;

namespace {

// The bound holds on both sides: kBound and -kBound are kept, while kBound + 1 and -kBound - 1 are
// refused.
constexpr int64_t kBound = kMaxStoredMagnitude;

// Each test gets a store of its own in a fresh temporary directory, so rows and dropped guards
// never carry over from one test to the next.
class StoredBoundGuard : public ::testing::Test {
protected:
    void SetUp() override { open(); }
    void TearDown() override { await(db->close()); }
    void open() { db = std::make_unique<AppDatabase>(QStringLiteral("guard"), dir.path()); }
    // The old store is closed first because open() builds the new AppDatabase before the
    // assignment destroys the old one. Name and directory stay the same, so the rows written
    // earlier are still there.
    void reopen() {
        await(db->close());
        open();
    }

    // Waits for the result, which is what lets callers pass lambdas that capture their locals by
    // reference. An exception thrown inside f comes out here, and refusalOf and the EXPECT_THROW
    // checks depend on that.
    template <class F>
    auto run(F f) {
        return await(db->run(std::move(f)));
    }
    void exec(const QString& sql, const std::vector<SqlValue>& binds = {}) {
        run([&](Session& s) { s.execute(sql, binds); });
    }
    // Reads the first column of the first row. The query must yield a row, since the result is
    // dereferenced unchecked.
    QString text(const QString& sql) {
        return run([&](Session& s) { return sqlValueText(s.queryOne(sql)->values().front()); });
    }
    // The place the guard names for `sql`, or "kept" when it is not refused.
    QString refusalOf(const QString& sql, const std::vector<SqlValue>& binds = {}) {
        // Only the bound's own exception counts as a refusal. Any other failure, such as a mistake
        // in the SQL, passes through and fails the test.
        try {
            exec(sql, binds);
            return QStringLiteral("kept");
        } catch (const StoredBoundException& e) {
            return e.table() + QLatin1Char('.') + e.column();
        }
    }
    // Plain SQL bypasses the insert builder, so the id and both times have to be given by hand.
    void movement(const QString& id, int64_t qty) {
        exec(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                            "VALUES (?, 1, 1, 'p', ?, 'adjustment')"),
             {id, qty});
    }

    // Declared before db so that it is destroyed after it: the directory must outlive the store
    // that has its file there.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
};

TEST_F(StoredBoundGuard, EveryKindOfWriteIsHeldAtTheBound) {
    exec(QStringLiteral("INSERT INTO products (id, created_at, updated_at, name) VALUES ('p', 1, 1, 'P')"));
    // Starts one below the bound. The first case adds 1 and reaches kBound, which is kept; the
    // second adds 1 again and is refused, so the row still holds kBound.
    movement(QStringLiteral("m"), kBound - 1);
    constexpr int64_t kMax = std::numeric_limits<int64_t>::max();
    // The cases share one store and run in this order, so a kept write is the starting point of
    // those after it. Moving or adding a case can change the outcome of later ones and the final
    // figures below.
    const struct {
        const char* what;
        QString sql;
        std::vector<SqlValue> binds;
        const char* expected;
    } cases[] = {
        {"arithmetic up to the bound", QStringLiteral("UPDATE stock_movements SET qty = qty + ?"), {int64_t{1}}, "kept"},
        {"arithmetic one past it", QStringLiteral("UPDATE stock_movements SET qty = qty + ?"), {int64_t{1}}, "stock_movements.qty"},
        {"arithmetic past 64 bits", QStringLiteral("UPDATE stock_movements SET qty = qty + ?"), {kMax}, "stock_movements.qty"},
        {"a product of two amounts", QStringLiteral("UPDATE products SET price = ? * 2"), {kBound}, "products.price"},
        {"the negative bound", QStringLiteral("UPDATE products SET cost = ?"), {-kBound}, "kept"},
        {"one below it", QStringLiteral("UPDATE products SET cost = ?"), {-kBound - 1}, "products.cost"},
        {"a text", QStringLiteral("UPDATE products SET price2 = ?"), {QStringLiteral("12x")}, "products.price2"},
        {"a fraction", QStringLiteral("UPDATE products SET price3 = ?"), {12.5}, "products.price3"},
        {"a text of digits, kept as the number", QStringLiteral("UPDATE products SET price3 = ?"), {QStringLiteral("1200")}, "kept"},
        {"a null where allowed", QStringLiteral("INSERT INTO cash_sessions (id, created_at, updated_at, opened_at, "
                                                "opening_float, counted_cash) VALUES ('c', 1, 1, 1, ?, NULL)"),
         {kBound}, "kept"},
        {"an insert past it", QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                                            "VALUES ('m2', 1, 1, 'p', ?, 'adjustment')"),
         {kBound + 1}, "stock_movements.qty"},
        {"an upsert past it", QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                                            "VALUES ('m', 2, 2, 'p', ?, 'adjustment') ON CONFLICT(id) DO UPDATE SET qty = excluded.qty"),
         {-kBound - 1}, "stock_movements.qty"},
    };
    for (const auto& c : cases) EXPECT_EQ(refusalOf(c.sql, c.binds), QLatin1String(c.expected)) << c.what;
    // Only the refused statements were undone.
    EXPECT_EQ(text(QStringLiteral("SELECT group_concat(id || ':' || qty) FROM stock_movements")),
              QStringLiteral("m:%1").arg(kBound));
    // price and price2 still have their default 0 because their writes were refused, and cost
    // holds the negative bound. The typeof shows that the text "1200" was stored as an integer,
    // not as text.
    EXPECT_EQ(text(QStringLiteral("SELECT price || ' ' || cost || ' ' || price2 || ' ' || typeof(price3) || ' ' || price3 FROM products")),
              QStringLiteral("0 %1 0 integer 1200").arg(-kBound));
}

TEST_F(StoredBoundGuard, ARefusedStatementLeavesTheRestOfItsTransactionToTheCaller) {
    exec(QStringLiteral("INSERT INTO products (id, created_at, updated_at, name) VALUES ('p', 1, 1, 'P')"));
    // Taken, the transaction commits what came before; let through, it is all undone.
    run([&](Session& s) {
        s.transaction([&](Session& s) {
            s.execute(QStringLiteral("UPDATE products SET price = 500"));
            // The exception is caught inside the transaction's function, which then returns
            // normally, so the price of 500 is committed.
            EXPECT_THROW(s.execute(QStringLiteral("UPDATE products SET cost = ?"), {kBound + 1}), StoredBoundException);
        });
    });
    EXPECT_EQ(text(QStringLiteral("SELECT price || ' ' || cost FROM products")), QStringLiteral("500 0"));
    // Here the exception leaves the transaction's function. The price of 700, accepted a statement
    // earlier, is undone with it, and the 500 from the first transaction remains.
    EXPECT_THROW(run([&](Session& s) {
                     s.transaction([&](Session& s) {
                         s.execute(QStringLiteral("UPDATE products SET price = 700"));
                         s.execute(QStringLiteral("UPDATE products SET cost = ?"), {kBound + 1});
                     });
                 }),
                 StoredBoundException);
    EXPECT_EQ(text(QStringLiteral("SELECT price || ' ' || cost FROM products")), QStringLiteral("500 0"));
}

TEST_F(StoredBoundGuard, AValueLeftFromBeforeStaysButNoWriteMakesAnother) {
    exec(QStringLiteral("INSERT INTO products (id, created_at, updated_at, name) VALUES ('p', 1, 1, 'P')"));
    // With the guard gone, the next insert can leave a row at kBound + 5, as if it had been stored
    // before there was a guard.
    test::dropStoredBoundGuard(*db);
    movement(QStringLiteral("old"), kBound + 5);
    reopen();  // the guard is made again at opening
    // The row stays editable in its other columns, and can be corrected.
    EXPECT_EQ(refusalOf(QStringLiteral("UPDATE stock_movements SET note = 'seen', qty = qty")), QStringLiteral("kept"));
    // Writing back the same kBound + 5 was kept, but a changed value is judged afresh, so kBound +
    // 6 is refused.
    EXPECT_EQ(refusalOf(QStringLiteral("UPDATE stock_movements SET qty = qty + 1")), QStringLiteral("stock_movements.qty"));
    EXPECT_EQ(refusalOf(QStringLiteral("UPDATE stock_movements SET qty = 5")), QStringLiteral("kept"));
    // The exception made for the old row belongs to that row's unchanged value, not to the number:
    // a new row with the same kBound + 5 is refused.
    EXPECT_EQ(refusalOf(QStringLiteral("INSERT INTO stock_movements (id, created_at, updated_at, product_id, qty, kind) "
                                       "VALUES ('new', 1, 1, 'p', ?, 'adjustment')"),
                        {kBound + 5}),
              QStringLiteral("stock_movements.qty"));
}

}  // namespace
