// The change log: its triggers and seeding as another SQLite client sees the file, and the batches
// read from it.
#include "sync_fixture.h"

#include "core/db/report_sums.h"
#include "core/db/stored_bound_guard.h"
#include "core/sync/sync_tables.h"

using namespace vantrel;
using vantrel::test::await;
using vantrel::test::SyncFixture;
using vantrel::test::sqliteTool;

namespace {

// The tests change the fixture's store `a` through plain SQL and settings calls, then check what
// the log made of it. Set-up and the triggers are judged on the file itself, read through
// `sqliteTool` or SQL, while batches come from `a.changes(cursor)`, which returns rows, a new
// cursor and whether to ask again. The tests of batches first read the log from 0 and keep the
// cursor reached, so that the entries set-up seeded don't count. The cursor counts log entries,
// not rows, so it can move further than the number of rows returned, or move with none.
QString everyTrigger() {
    return QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'trigger' ORDER BY name");
}

}  // namespace

// The rows and settings go in before `setup()`, while no log trigger exists yet, so the entries
// found afterwards can only come from seeding.
TEST_F(SyncFixture, SetupAddsTheTriggersAndSeedsEveryRowThenEverySettingOnce) {
    a.fillEveryTable(1000);
    // Two more products: an older one, soft-deleted, and a newer one; the log orders by created_at.
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("products-0")},
                                          {QStringLiteral("created_at"), int64_t{500}},
                                          {QStringLiteral("updated_at"), int64_t{500}},
                                          {QStringLiteral("deleted_at"), int64_t{900}},
                                          {QStringLiteral("name"), QStringLiteral("old")}});
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("products-2")},
                                          {QStringLiteral("created_at"), int64_t{2000}},
                                          {QStringLiteral("updated_at"), int64_t{2000}},
                                          {QStringLiteral("name"), QStringLiteral("new")}});
    a.exec(QStringLiteral("INSERT INTO settings(key, value, updated_at) VALUES ('company_name', 'Shop', 1), "
                          "('theme', 'dark', 1)"));
    a.setup();
    const QString path = a.db->filePath();

    QStringList triggers;
    for (const db::TableSpec* t : a.service->lookup().replicated)
        triggers << QStringLiteral("sync_%1_i").arg(t->name) << QStringLiteral("sync_%1_u").arg(t->name);
    triggers << QStringLiteral("sync_settings_i") << QStringLiteral("sync_settings_u");
    triggers.sort();
    // 27 replicated tables with an insert and an update trigger each make 54, and the pair on
    // settings makes 56. A new replicated table moves this number by 2.
    ASSERT_EQ(triggers.size(), 56);
    EXPECT_EQ(sqliteTool(path, QStringLiteral("SELECT COUNT(*) FROM sqlite_master WHERE type = 'trigger' AND name "
                                              "LIKE 'sync%'")),
              QStringLiteral("56"));
    // Besides the log's, the file holds only the report sums' own triggers and the bound's guard.
    QStringList all = triggers + db::reportSumsTriggers() + db::storedBoundGuardTriggers();
    // Sorted again because the joined list is compared as one text with the names SQLite returns
    // in order.
    all.sort();
    EXPECT_EQ(sqliteTool(path, everyTrigger()), all.join(u'\n'));

    // Table by table in store order, by created_at within one, then every settings key.
    QStringList expected;
    for (const db::TableSpec* t : a.service->lookup().replicated) {
        if (t->name == QLatin1String("products"))
            expected << QStringLiteral("products|products-0") << QStringLiteral("products|products-1")
                     << QStringLiteral("products|products-2");
        else
            expected << t->name + QStringLiteral("|") + t->name + QStringLiteral("-1");
    }
    const int rowEntries = static_cast<int>(expected.size());
    // One entry for each of the 27 tables, plus the two extra products. The soft-deleted product
    // counts too: seeding must not skip it, or its deletion would never reach another PC.
    EXPECT_EQ(rowEntries, 27 + 2);
    // The keys are read from the store instead of being listed here, as it may hold settings
    // besides the two inserted above.
    const QStringList settingKeys =
        sqliteTool(path, QStringLiteral("SELECT 'settings|' || key FROM settings ORDER BY key")).split(u'\n');
    EXPECT_TRUE(settingKeys.contains(QStringLiteral("settings|company_name")));
    EXPECT_TRUE(settingKeys.contains(QStringLiteral("settings|theme")));
    const QStringList log =
        sqliteTool(path, QStringLiteral("SELECT tbl || '|' || row_id FROM sync_log ORDER BY seq")).split(u'\n');
    // An exact size is needed beside the two comparisons below, and a mismatch stops the test
    // before the log is cut in two at `rowEntries`.
    ASSERT_EQ(log.size(), rowEntries + settingKeys.size());
    EXPECT_EQ(log.mid(0, rowEntries), expected);
    QStringList loggedSettings = log.mid(rowEntries);
    // Settings must follow all the rows, but their order among themselves is left open, so both
    // sides are compared sorted.
    loggedSettings.sort();
    EXPECT_EQ(loggedSettings, settingKeys);

    // A second set-up changes neither the schema nor the log.
    const QString schema = sqliteTool(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name"));
    const QString wholeLog = sqliteTool(path, QStringLiteral("SELECT * FROM sync_log ORDER BY seq"));
    a.setup();
    EXPECT_EQ(sqliteTool(path, QStringLiteral("SELECT type, name, sql FROM sqlite_master ORDER BY name")), schema);
    EXPECT_EQ(sqliteTool(path, QStringLiteral("SELECT * FROM sync_log ORDER BY seq")), wholeLog);
}

TEST_F(SyncFixture, TriggersRecordInsertsAndUpdatesUnlessTheStateTableHoldsARow) {
    a.setup();
    // Used below both as a bound on `seq` and as a size to count from, so the two must agree once
    // set-up has seeded the log.
    const int64_t before = a.logSize();
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p")}, {QStringLiteral("name"), QStringLiteral("n")}});
    a.exec(QStringLiteral("UPDATE products SET name = 'm' WHERE id = 'p'"));
    // `theme` is logged although it never leaves the PC: the triggers record every settings key,
    // and the choice of what travels is made when a batch is read.
    await(a.db->setSetting(QStringLiteral("theme"), QStringLiteral("dark")));
    await(a.db->setSetting(QStringLiteral("theme"), QStringLiteral("light")));
    EXPECT_EQ(a.text(QStringLiteral("SELECT group_concat(tbl || '/' || row_id, ' ') FROM sync_log WHERE seq > ?"), {before}),
              QStringLiteral("products/p products/p settings/theme settings/theme"));

    // Any row in `sync_state` silences the triggers. The update made meanwhile leaves no entry,
    // and neither does clearing the table, so the count stays at the four changes above.
    a.exec(QStringLiteral("INSERT INTO sync_state(k) VALUES ('applying')"));
    a.exec(QStringLiteral("UPDATE products SET name = 'o' WHERE id = 'p'"));
    a.exec(QStringLiteral("DELETE FROM sync_state"));
    EXPECT_EQ(a.logSize(), before + 4);
}

TEST_F(SyncFixture, ARowChangedSeveralTimesTravelsOnceWithItsLatestContent) {
    a.setup();
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p")}, {QStringLiteral("name"), QStringLiteral("first")}});
    a.insert(QStringLiteral("categories"), {{QStringLiteral("id"), QStringLiteral("c")}, {QStringLiteral("name"), QStringLiteral("Tea")}});
    // The large second argument lets one read reach the end of the log, past the seeding and both
    // inserts. Only the updates that follow lie after this cursor.
    const int64_t cursor = a.changes(0, 100000).cursor;
    for (const char* name : {"second", "third", "fourth"})
        a.exec(QStringLiteral("UPDATE products SET name = ? WHERE id = 'p'"), {QString::fromUtf8(name)});
    a.exec(QStringLiteral("UPDATE categories SET name = 'Coffee' WHERE id = 'c'"));

    const sync::SyncBatch batch = a.changes(cursor);
    ASSERT_EQ(batch.rows.size(), 2u);
    EXPECT_EQ(batch.rows[0].table, QStringLiteral("products"));
    EXPECT_EQ(batch.rows[0].row.text(QStringLiteral("name")), QStringLiteral("fourth"));
    EXPECT_EQ(batch.rows[1].table, QStringLiteral("categories"));
    // Three updates of the product and one of the category are four entries, though they collapse
    // into two rows. A cursor moved by the number of rows would read the last two entries again.
    EXPECT_EQ(batch.cursor, cursor + 4);
    EXPECT_FALSE(batch.more);
    // Every column the store returns, in its order.
    EXPECT_EQ(batch.rows[0].row.columnNames(),
              a.run([](db::Session& s) { return s.queryOne(QStringLiteral("SELECT * FROM products"))->columnNames(); }));
}

TEST_F(SyncFixture, UnsharedSettingsAddNoRowsButMoveTheCursor) {
    a.setup();
    const int64_t cursor = a.changes(0, 100000).cursor;
    a.run([](db::Session& s) {
        s.transaction([](db::Session& s) {
            // The same key is written 500 times and each write adds its own entry; the log itself
            // merges nothing.
            for (int i = 0; i < 500; ++i) s.setSetting(QStringLiteral("sync_pulled"), QString::number(i));
        });
    });
    const sync::SyncBatch batch = a.changes(cursor);
    EXPECT_TRUE(batch.rows.empty());
    // `more` is true although nothing is left: a batch that read its full 500 entries can't tell,
    // and only the next read, which finds none, ends the loop. A caller must therefore not stop at
    // an empty batch.
    EXPECT_TRUE(batch.more);
    EXPECT_EQ(batch.cursor, cursor + 500);

    const sync::SyncBatch end = a.changes(cursor + 500);
    EXPECT_TRUE(end.rows.empty());
    EXPECT_FALSE(end.more);
    EXPECT_EQ(end.cursor, cursor + 500);
    // Past the end: the same cursor back.
    EXPECT_EQ(a.changes(cursor + 10000).cursor, cursor + 10000);
}

TEST_F(SyncFixture, SharedSettingsTravelAndOthersStay) {
    a.setup();
    const int64_t cursor = a.changes(0, 100000).cursor;
    // Nine keys are written and four travel. Those that stay belong to one PC, such as `device_id`
    // or `number_suffix`: sharing the latter would make two PCs number in the same series.
    for (const char* key : {"company_name", "company_bank", "currency", "happy_hour", "device_id", "theme",
                            "number_suffix", "sync_code", "receipt_printer"})
        await(a.db->setSetting(QString::fromUtf8(key), QStringLiteral("v")));
    QStringList keys;
    for (const auto& r : a.changes(cursor).rows) {
        EXPECT_EQ(r.table, QStringLiteral("settings"));
        EXPECT_EQ(r.row.columnNames(), (QStringList{QStringLiteral("key"), QStringLiteral("value"), QStringLiteral("updated_at")}));
        keys << r.row.text(QStringLiteral("key"));
    }
    // The keys come in the order they were written, not by name: `company_name` precedes
    // `company_bank`.
    EXPECT_EQ(keys, (QStringList{QStringLiteral("company_name"), QStringLiteral("company_bank"), QStringLiteral("currency"),
                                 QStringLiteral("happy_hour")}));
    EXPECT_TRUE(sync::isSharedSetting(QStringLiteral("recovery_hash")));
    EXPECT_FALSE(sync::isSharedSetting(QStringLiteral("sync_shop")));
    // Pins the size of the list, so that sharing one more setting is a deliberate change here too.
    EXPECT_EQ(sync::sharedSettingKeys().size(), 18);
}

TEST_F(SyncFixture, AnEntryWhoseRowIsGoneAddsNothing) {
    a.setup();
    const int64_t cursor = a.changes(0, 100000).cursor;
    a.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("gone")}, {QStringLiteral("name"), QStringLiteral("n")}});
    a.exec(QStringLiteral("DELETE FROM products WHERE id = 'gone'"));
    const sync::SyncBatch batch = a.changes(cursor);
    EXPECT_TRUE(batch.rows.empty());
    // Only the insert was logged, since there is no trigger for DELETE. The cursor still passes
    // that entry, or every later read would meet it again.
    EXPECT_EQ(batch.cursor, cursor + 1);
}

TEST(SyncTables, TheReplicationTablesAreNamed) {
    EXPECT_EQ(sync::replicationTableNames(),
              (QStringList{QStringLiteral("sync_log"), QStringLiteral("sync_state"), QStringLiteral("sync_generation")}));
}
