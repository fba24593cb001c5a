#include <gtest/gtest.h>

#include <limits>

#include "core/db/app_database.h"
#include "core/db/db_errors.h"
#include "core/db/sequence_counter.h"
#include "core/db/table_sql.h"
#include "support/test_support.h"

#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QSemaphore>
#include <QTemporaryDir>

#include <sqlite3.h>

#include <ctime>
#include <memory>

using namespace vantrel;
using namespace vantrel::db;
using vantrel::test::await;

namespace {

QDateTime utc(const char* iso) { return QDateTime::fromString(QString::fromLatin1(iso), Qt::ISODateWithMs); }

// A clock the test moves by hand.
struct ManualClock {
    std::shared_ptr<QDateTime> now = std::make_shared<QDateTime>(utc("2025-03-01T10:15:30.900Z"));
    Clock clock() const {
        return [n = now] { return *n; };
    }
};

class AppDatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        qputenv("TZ", "Africa/Algiers");  // no daylight saving: UTC+1 all year
        tzset();
    }

    std::unique_ptr<AppDatabase> open(const QString& id = QStringLiteral("store1")) {
        return std::make_unique<AppDatabase>(id, dir.path(), manual.clock());
    }

    int64_t count(AppDatabase& db, const QString& table) {
        return await(db.queryOne(QStringLiteral("SELECT COUNT(*) AS n FROM ") + table))->integer(QStringLiteral("n"));
    }

    // Lets every result already posted by the worker reach its live query.
    static void settle(AppDatabase& db) {
        await(db.run([](Session&) {}));
        QCoreApplication::processEvents();
    }

    QTemporaryDir dir;
    ManualClock manual;
};

// Counts the results a live query delivers.
template <class T>
struct Follower {
    explicit Follower(LiveQuery<T>* q) : query(q) {
        QObject::connect(q, &LiveQueryBase::changed, q, [this] { ++results; });
        QObject::connect(q, &LiveQueryBase::ended, q, [this] { ended = true; });
    }
    bool waitFor(int n) {
        return vantrel::test::waitUntil([&] { return results >= n; });
    }
    LiveQuery<T>* query;
    int results = 0;
    bool ended = false;
};

UsersCompanion user(const QString& name) { return UsersCompanion::insert(name, QStringLiteral("p2$hash")); }

}  // namespace

TEST_F(AppDatabaseTest, NewFileGetsTheSchemaAndTheDocumentsFileName) {
    auto db = open();
    EXPECT_EQ(db->state(), DatabaseState::Created);
    EXPECT_EQ(await(db->queryOne(QStringLiteral("PRAGMA user_version")))->integer(QStringLiteral("user_version")),
              AppDatabase::schemaVersion);
    EXPECT_EQ(db->state(), DatabaseState::Open);
    EXPECT_EQ(await(db->queryOne(QStringLiteral("PRAGMA foreign_keys")))->integer(QStringLiteral("foreign_keys")), 1);
    EXPECT_TRUE(QFile::exists(dir.filePath(QStringLiteral("store1.sqlite"))));
    EXPECT_EQ(AppDatabase::allTables().front()->name, QStringLiteral("users"));
    EXPECT_EQ(AppDatabase::allSchemaEntities().size(), AppDatabase::allTables().size());
}

TEST_F(AppDatabaseTest, InsertThroughHandlesChecksFirstAndFillsDefaults) {
    auto db = open();
    // Refused before any SQL: the insert names every failing field and writes nothing.
    try {
        await(db->users().insert(UsersCompanion{.name = QString()}));
        FAIL() << "expected a refusal";
    } catch (const InvalidDataException& e) {
        EXPECT_TRUE(e.hasField(QStringLiteral("name")));
        EXPECT_TRUE(e.hasField(QStringLiteral("pinHash")));
    }
    EXPECT_EQ(count(*db, QStringLiteral("users")), 0);

    const User u = await(db->users().insertReturning(user(QStringLiteral("Amina"))));
    EXPECT_TRUE(u.id.contains(QRegularExpression(QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7"))));
    EXPECT_EQ(u.createdAt, u.updatedAt);
    EXPECT_EQ(u.deviceId, QString());
    EXPECT_EQ(u.version, 1);
    EXPECT_EQ(u.role, roles::cashier);
    EXPECT_EQ(await(db->users().byId(u.id)), u);

    // A duplicate key is SQLite's error, with the extended code.
    try {
        await(db->users().insert(user(QStringLiteral("B")).copyWith(UsersCompanion{.id = u.id})));
        FAIL() << "expected a constraint error";
    } catch (const SqliteException& e) {
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_PRIMARYKEY);
    }
    EXPECT_EQ(count(*db, QStringLiteral("users")), 1);
}

TEST_F(AppDatabaseTest, InsertOrUpdateKeepsAbsentColumnsAndCreatedAt) {
    auto db = open();
    const User first = await(db->users().insertReturning(user(QStringLiteral("Amina")).copyWith(
        UsersCompanion{.role = roles::manager})));
    *manual.now = manual.now->addSecs(3600);
    await(db->users().insertOrUpdate(UsersCompanion::insert(
        QStringLiteral("Amina B"), QStringLiteral("p2$new"), UsersCompanion{.id = first.id, .updatedAt = *manual.now})));
    const User after = *await(db->users().byId(first.id));
    EXPECT_EQ(after.name, QStringLiteral("Amina B"));
    EXPECT_EQ(after.role, roles::manager);      // absent: kept
    EXPECT_EQ(after.createdAt, first.createdAt);  // the insert's default is not an update
    EXPECT_EQ(count(*db, QStringLiteral("users")), 1);
}

TEST_F(AppDatabaseTest, DateTimesAreWholeUtcSecondsReadBackInLocalTime) {
    auto db = open();
    const User u = await(db->users().insertReturning(
        user(QStringLiteral("A")).copyWith(UsersCompanion{.createdAt = utc("2025-03-01T10:15:30.900Z")})));
    EXPECT_EQ(await(db->queryOne(QStringLiteral("SELECT created_at FROM users WHERE id = ?"), {u.id}))
                  ->integer(QStringLiteral("created_at")),
              1740824130);
    EXPECT_EQ(u.createdAt.toUTC(), utc("2025-03-01T10:15:30Z"));
    EXPECT_EQ(u.createdAt.timeSpec(), Qt::LocalTime);
}

TEST_F(AppDatabaseTest, SavepointRollsBackOnlyItsOwnWritesAndIsReleased) {
    auto db = open();
    const auto names = await(db->transaction([](Session& s) {
        s.users().insert(user(QStringLiteral("kept before")));
        try {
            s.transaction([](Session& inner) {
                EXPECT_EQ(inner.transactionDepth(), 2);
                inner.users().insert(user(QStringLiteral("undone")));
                throw std::runtime_error("inner failure");
            });
        } catch (const std::runtime_error&) {
        }
        // The savepoint is gone after its rollback: a new inner level starts cleanly at s1 again.
        s.transaction([](Session& inner) { inner.users().insert(user(QStringLiteral("kept inner"))); });
        s.users().insert(user(QStringLiteral("kept after")));
        QStringList out;
        for (const auto& u : s.users().select({}, {}, QStringLiteral("name"))) out << u.name;
        return out;
    }));
    EXPECT_EQ(names, (QStringList{QStringLiteral("kept after"), QStringLiteral("kept before"), QStringLiteral("kept inner")}));
    EXPECT_EQ(count(*db, QStringLiteral("users")), 3);
}

TEST_F(AppDatabaseTest, LiveQuerySeesCommittedWritesOnlyAndNothingAfterRollback) {
    auto db = open();
    QObject owner;
    Follower<std::vector<ResultRow>> users(db->watchQuery({QStringLiteral("users")},
                                                          QStringLiteral("SELECT name FROM users"), {}, &owner));
    ASSERT_TRUE(users.waitFor(1));
    EXPECT_TRUE(users.query->value().empty());

    // A rolled-back transaction announces nothing.
    EXPECT_THROW(await(db->transaction([](Session& s) {
                     s.users().insert(user(QStringLiteral("ghost")));
                     throw std::runtime_error("fail");
                 })),
                 std::runtime_error);
    settle(*db);
    EXPECT_EQ(users.results, 1);

    // Inside the transaction the write is visible to the transaction itself, not yet to the live query.
    QSemaphore inside, release;
    auto tx = db->transaction([&](Session& s) {
        s.users().insert(user(QStringLiteral("Amina")));
        EXPECT_EQ(s.query(QStringLiteral("SELECT name FROM users")).size(), 1u);
        inside.release();
        release.acquire();
    });
    inside.acquire();
    QCoreApplication::processEvents();
    EXPECT_EQ(users.results, 1);
    release.release();
    await(tx);
    ASSERT_TRUE(users.waitFor(2));
    ASSERT_EQ(users.query->value().size(), 1u);
    EXPECT_EQ(users.query->value()[0].text(QStringLiteral("name")), QStringLiteral("Amina"));

    // An update that changes no row announces nothing; a raw write announces only when told to.
    EXPECT_EQ(await(db->users().update(UsersCompanion{.name = QStringLiteral("X")}, QStringLiteral("id = ?"),
                                       {QStringLiteral("none")})),
              0);
    await(db->execute(QStringLiteral("DELETE FROM users")));
    settle(*db);
    EXPECT_EQ(users.results, 2);
    db->announce({QStringLiteral("users")});
    ASSERT_TRUE(users.waitFor(3));
    EXPECT_TRUE(users.query->value().empty());
}

TEST_F(AppDatabaseTest, WatchSettingsFollowsSetSettingAndAnnouncedRawDeletes) {
    auto db = open();
    QObject owner;
    Follower<QHash<QString, QString>> settings(db->watchSettings(&owner));
    ASSERT_TRUE(settings.waitFor(1));
    EXPECT_FALSE(await(db->setting(QStringLiteral("k"))).has_value());
    await(db->setSetting(QStringLiteral("k"), QString(QLatin1String(""))));
    EXPECT_EQ(await(db->setting(QStringLiteral("k"))), std::optional<QString>(QString(QLatin1String(""))));
    *manual.now = utc("2025-03-02T08:00:00Z");
    await(db->setSetting(QStringLiteral("k"), QStringLiteral("v2")));
    const auto rows = await(db->settings().select());
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value, QStringLiteral("v2"));
    EXPECT_EQ(rows[0].updatedAt.toUTC(), utc("2025-03-02T08:00:00Z"));
    ASSERT_TRUE(vantrel::test::waitUntil(
        [&] { return settings.query->hasValue() && settings.query->value().value(QStringLiteral("k")) == "v2"; }));
    await(db->run([](Session& s) {
        s.execute(QStringLiteral("DELETE FROM settings WHERE key = 'k'"));
        s.announce({QStringLiteral("settings")});
    }));
    ASSERT_TRUE(vantrel::test::waitUntil([&] { return !settings.query->value().contains(QStringLiteral("k")); }));
}

TEST_F(AppDatabaseTest, NextNumberCountsPerSeriesAndYearAndIsGivenBackOnRollback) {
    auto db = open();
    EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TK-2025-0001"));
    const auto row = await(db->sequences().selectOne(QStringLiteral("series = ? AND year = ?"),
                                                     {QStringLiteral("TK"), int64_t{2025}}));
    ASSERT_TRUE(row);
    EXPECT_EQ(row->next, 2);

    // A failed save gives its number back.
    EXPECT_THROW(await(db->transaction([](Session& s) {
                     EXPECT_EQ(s.nextNumber(QStringLiteral("TK")), QStringLiteral("TK-2025-0002"));
                     throw std::runtime_error("save failed");
                 })),
                 std::runtime_error);
    EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TK-2025-0002"));

    // The suffix makes a series of its own.
    await(db->setSetting(QStringLiteral("number_suffix"), QStringLiteral("B")));
    EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TKB-2025-0001"));

    // Past four digits the counter is written whole.
    await(db->execute(QStringLiteral("UPDATE sequences SET next = 10000 WHERE series = 'TKB'")));
    EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TKB-2025-10000"));

    // The year is the local one: 23:30 UTC on 31 December is already 2026 in Algiers.
    *manual.now = utc("2025-12-31T23:30:00Z");
    await(db->setSetting(QStringLiteral("number_suffix"), QString(QLatin1String(""))));
    EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TK-2026-0001"));
    EXPECT_EQ(count(*db, QStringLiteral("sequences")), 3);

    // A suffix is taken as typed, placeholders and all.
    await(db->setSetting(QStringLiteral("number_suffix"), QStringLiteral("%2")));
    EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), QStringLiteral("TK%2-2026-0001"));
}

// Fault: a counter at the 64-bit limit was issued and stored wrapped (TK-2025-9223372036854775807,
// then TK-2025--9223372036854775808), and a negative one numbered TK-2025--150. A counter numbering
// cannot go on from is refused with nothing written; the last one of the range is still issued.
TEST_F(AppDatabaseTest, NextNumberNeverWrapsAndRefusesACounterOutOfRange) {
    auto db = open();
    struct Case {
        int64_t next;
        QString number;  // empty: refused
    };
    const std::vector<Case> cases = {
        {1, QStringLiteral("TK-2025-0001")},
        {999'999'999'999, QStringLiteral("TK-2025-999999999999")},
        {kSequenceNextMax, {}},
        {kSequenceNextMax + 1, {}},
        {std::numeric_limits<int64_t>::max(), {}},
        {0, {}},
        {-150, {}},
        {std::numeric_limits<int64_t>::min(), {}},
    };
    for (const Case& c : cases) {
        await(db->execute(QStringLiteral("DELETE FROM sequences")));
        await(db->execute(QStringLiteral("INSERT INTO sequences (series, year, next) VALUES ('TK', 2025, ?)"), {c.next}));
        if (c.number.isEmpty()) {
            EXPECT_THROW(await(db->nextNumber(QStringLiteral("TK"))), StateException) << c.next;
            const auto row = await(db->sequences().selectOne(QStringLiteral("series = 'TK'"), {}));
            ASSERT_TRUE(row);
            EXPECT_EQ(row->next, c.next) << "the counter stays as it was";
        } else {
            EXPECT_EQ(await(db->nextNumber(QStringLiteral("TK"))), c.number) << c.next;
            EXPECT_EQ(await(db->sequences().selectOne(QStringLiteral("series = 'TK'"), {}))->next, c.next + 1);
        }
    }
}

TEST_F(AppDatabaseTest, FailedCommitRollsBackReportsTheCommitErrorAndAnnouncesNothing) {
    auto db = open();
    QObject owner;
    Follower<std::vector<ResultRow>> barcodes(db->watchQuery(
        {QStringLiteral("product_barcodes")}, QStringLiteral("SELECT id FROM product_barcodes"), {}, &owner));
    ASSERT_TRUE(barcodes.waitFor(1));

    // A deferred reference is only checked at COMMIT, which fails and leaves SQLite inside the transaction.
    try {
        await(db->transaction([](Session& s) {
            s.execute(QStringLiteral("PRAGMA defer_foreign_keys = ON"));
            s.execute(QStringLiteral("INSERT INTO product_barcodes (id, created_at, updated_at, product_id, code) "
                                     "VALUES ('b', 1, 1, 'missing', '123')"));
            s.announce({QStringLiteral("product_barcodes")});
        }));
        FAIL() << "expected the commit to fail";
    } catch (const SqliteException& e) {
        EXPECT_EQ(e.extendedCode(), SQLITE_CONSTRAINT_FOREIGNKEY);
    }
    // The connection is out of the transaction and usable; nothing was kept or announced.
    EXPECT_EQ(count(*db, QStringLiteral("product_barcodes")), 0);
    EXPECT_NO_THROW(await(db->transaction([](Session& s) { s.users().insert(user(QStringLiteral("A"))); })));
    settle(*db);
    EXPECT_EQ(barcodes.results, 1);
}

TEST_F(AppDatabaseTest, ARollbackErrorNeverReplacesTheOriginalFailure) {
    auto db = open();
    try {
        await(db->transaction([](Session& s) {
            s.users().insert(user(QStringLiteral("A")));
            s.execute(QStringLiteral("ROLLBACK"));  // our own ROLLBACK TRANSACTION will now fail
            throw std::domain_error("the original failure");
        }));
        FAIL();
    } catch (const std::domain_error& e) {
        EXPECT_STREQ(e.what(), "the original failure");
    }
    EXPECT_EQ(count(*db, QStringLiteral("users")), 0);
    EXPECT_NO_THROW(await(db->transaction([](Session& s) { s.users().insert(user(QStringLiteral("B"))); })));
}

TEST_F(AppDatabaseTest, CloseEndsLiveQueriesRunsQueuedWorkAndRefusesLaterWork) {
    auto db = open();
    QObject owner;
    Follower<QHash<QString, QString>> settings(db->watchSettings(&owner));
    ASSERT_TRUE(settings.waitFor(1));

    QSemaphore started, go;
    auto blocker = db->run([&](Session&) {
        started.release();
        go.acquire();
    });
    started.acquire();
    auto queuedWrite = db->setSetting(QStringLiteral("k"), QStringLiteral("v"));
    auto queuedRead = db->setting(QStringLiteral("k"));
    auto closed = db->close();
    auto late = db->setting(QStringLiteral("k"));
    EXPECT_FALSE(settings.query->isActive());
    go.release();

    await(blocker);
    EXPECT_NO_THROW(await(queuedWrite));
    EXPECT_EQ(await(queuedRead), std::optional<QString>(QStringLiteral("v")));
    await(closed);
    EXPECT_EQ(db->state(), DatabaseState::Closed);
    try {
        await(late);
        FAIL();
    } catch (const StateException& e) {
        EXPECT_TRUE(QString::fromUtf8(e.what()).contains(QStringLiteral("cannot be opened again")));
    }
    EXPECT_THROW(await(db->run([](Session&) {})), StateException);
    ASSERT_TRUE(vantrel::test::waitUntil([&] { return settings.ended; }));
    EXPECT_EQ(settings.results, 1);  // the queued write was not delivered to the ended query
    EXPECT_TRUE(db->close().isFinished());
    // A live query made after closing ends at once.
    Follower<QHash<QString, QString>> late2(db->watchSettings(&owner));
    EXPECT_FALSE(late2.query->isActive());
    ASSERT_TRUE(vantrel::test::waitUntil([&] { return late2.ended; }));
}

TEST_F(AppDatabaseTest, FirstResultFailsWithTheQueryErrorOrWhenTheQueryEnds) {
    auto db = open();
    QObject owner;
    // A read-once that can never get its value must finish all the same, with the reason.
    auto finished = [](const auto& f) { return vantrel::test::waitUntil([&] { return f.isFinished(); }); };

    auto broken = db->watchQuery({QStringLiteral("users")}, QStringLiteral("SELECT * FROM no_such_table"), {}, &owner)
                      ->first();
    ASSERT_TRUE(finished(broken));
    EXPECT_THROW(broken.result(), SqliteException);

    // Closed before the first run could deliver: the waiting read fails with a state error.
    QSemaphore started, go;
    auto blocker = db->run([&](Session&) {
        started.release();
        go.acquire();
    });
    started.acquire();
    auto* settings = db->watchSettings(&owner);
    auto waiting = settings->first();
    auto closed = db->close();
    go.release();
    await(blocker);
    await(closed);
    ASSERT_TRUE(finished(waiting));
    EXPECT_THROW(waiting.result(), StateException);

    // Asked after the end, with no value ever delivered: it fails at once.
    auto late = settings->first();
    EXPECT_TRUE(late.isFinished());
    EXPECT_THROW(late.result(), StateException);
}

TEST_F(AppDatabaseTest, TheAsyncApiInsideAUnitOfWorkFailsAtOnceAndTheWorkRollsBack) {
    auto db = open();
    QObject owner;
    // Each call would otherwise give a future finished outside the transaction, whose failure
    // nobody reads, or wait for ever behind the work that made it.
    const std::vector<std::pair<const char*, std::function<void()>>> calls = {
        {"setting", [&] { db->setting(QStringLiteral("k")); }},
        {"run", [&] { db->run([](Session&) { return 1; }); }},
        {"transaction", [&] { db->transaction([](Session&) {}); }},
        {"table", [&] { db->users().insert(user(QStringLiteral("async"))); }},
        {"watch", [&] { db->watchSettings(&owner); }},
    };
    for (const auto& [name, call] : calls) {
        EXPECT_THROW(await(db->transaction([&](Session& s) {
                         s.users().insert(user(QStringLiteral("in the unit")));
                         call();
                     })),
                     StateException)
            << name;
    }
    EXPECT_EQ(count(*db, QStringLiteral("users")), 0);
}

TEST_F(AppDatabaseTest, LiveQueriesNameOnlyKnownTables) {
    auto db = open();
    QObject owner;
    EXPECT_THROW(db->watchQuery({QStringLiteral("product")}, QStringLiteral("SELECT 1"), {}, &owner),
                 std::invalid_argument);
    EXPECT_THROW(db->watchQuery({}, QStringLiteral("SELECT 1"), {}, &owner), std::invalid_argument);
    EXPECT_NO_THROW(db->watchQuery({QStringLiteral("products"), QStringLiteral("sync_log")},
                                   QStringLiteral("SELECT 1 AS one"), {}, &owner));
}

TEST_F(AppDatabaseTest, AJunkFileIsRefusedAndLeftUntouched) {
    QByteArray junk(4096, '\0');
    for (auto& c : junk) c = static_cast<char>(QRandomGenerator::global()->bounded(256));
    junk.replace(0, 16, "not a database!!");
    const QString path = dir.filePath(QStringLiteral("junk.sqlite"));
    {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(junk);
    }
    {
        auto db = open(QStringLiteral("junk"));
        for (int attempt = 0; attempt < 2; ++attempt) {  // the set-up failure sticks
            try {
                await(db->setting(QStringLiteral("k")));
                FAIL();
            } catch (const SqliteException& e) {
                EXPECT_EQ(e.primaryCode(), SQLITE_NOTADB);
            }
        }
        EXPECT_EQ(db->state(), DatabaseState::SetupFailed);
        await(db->close());
    }
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), junk);
}

TEST_F(AppDatabaseTest, AFailedOpeningIsTriedAgainByTheNextStatement) {
    const QString folder = dir.filePath(QStringLiteral("stores"));
    {
        QFile blocker(folder);  // a file where the folder should be
        ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    }
    AppDatabase db(QStringLiteral("s"), folder, manual.clock());
    EXPECT_THROW(await(db.setting(QStringLiteral("k"))), StateException);
    EXPECT_EQ(db.state(), DatabaseState::Created);
    ASSERT_TRUE(QFile::remove(folder));
    EXPECT_NO_THROW(await(db.setSetting(QStringLiteral("k"), QStringLiteral("v"))));
    EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("s.sqlite"))));
}

TEST_F(AppDatabaseTest, StoreIdsThatAreNotPlainFileNamesAreRefused) {
    for (const QString& bad :
         {QString(), QStringLiteral("../escape"), QStringLiteral("a/b"), QStringLiteral("a\\b"), QStringLiteral("a b"),
          QStringLiteral("x.sqlite"), QString(65, QLatin1Char('a')), QStringLiteral("caf\u00e9"),
          QStringLiteral("a\nb"), QStringLiteral("store\n"), QStringLiteral("a").append(QChar(0))}) {
        EXPECT_THROW(AppDatabase(bad, dir.path()), std::invalid_argument) << bad.toStdString();
    }
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
    for (const QString& good : {QString(64, QLatin1Char('z')), QStringLiteral("Store_01-b")})
        EXPECT_TRUE(AppDatabase::isValidStoreId(good)) << good.toStdString();
}

TEST_F(AppDatabaseTest, JoinedRowsReadPerTableWithAnOptionalOuterSide) {
    auto db = open();
    const auto rows = await(db->transaction([](Session& s) {
        const auto cat = s.categories().insertReturning(CategoriesCompanion::insert(QStringLiteral("Drinks")));
        s.products().insert(ProductsCompanion::insert(QStringLiteral("Tea"), {.categoryId = cat.id}));
        s.products().insert(ProductsCompanion::insert(QStringLiteral("Soap")));
        return s.query(QStringLiteral("SELECT ") + joinColumns(ProductsTable::spec(), QStringLiteral("p")) +
                       QStringLiteral(", ") + joinColumns(CategoriesTable::spec(), QStringLiteral("c")) +
                       QStringLiteral(" FROM products p LEFT JOIN categories c ON c.id = p.category_id"
                                      " ORDER BY p.name"));
    }));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(Product::read(rows[0], QStringLiteral("p")).name, QStringLiteral("Soap"));
    EXPECT_FALSE(ProductCategory::readOptional(rows[0], QStringLiteral("c")).has_value());
    EXPECT_EQ(Product::read(rows[1], QStringLiteral("p")).name, QStringLiteral("Tea"));
    const auto cat = ProductCategory::readOptional(rows[1], QStringLiteral("c"));
    ASSERT_TRUE(cat.has_value());
    EXPECT_EQ(cat->name, QStringLiteral("Drinks"));
    EXPECT_EQ(cat->color, 4284189695);
}

namespace {

// Fills the store inside one unit of work until SQLite reports the disk full, the way a batch
// writer that counts failed rows and goes on would.
struct DiskFullOutcome {
    bool sawFull = false;
    bool brokenAfterFull = false;
    QString laterError;
};

}  // namespace

TEST_F(AppDatabaseTest, AfterSqliteRollsTheWholeTransactionBackNothingMoreIsWritten) {
    auto db = open();
    await(db->users().insert(user(QStringLiteral("before"))));
    const int64_t pages =
        await(db->queryOne(QStringLiteral("PRAGMA page_count")))->integer(QStringLiteral("page_count"));
    await(db->execute(QStringLiteral("PRAGMA max_page_count = %1").arg(pages + 8)));
    // A small page cache makes SQLite spill while writing, so the full disk hits the transaction
    // as a whole, not just one statement.
    await(db->execute(QStringLiteral("PRAGMA cache_size = 2")));

    DiskFullOutcome outcome;
    const QString big(3000, QLatin1Char('x'));
    EXPECT_ANY_THROW(await(db->transaction([&](Session& s) {
        for (int i = 0; i < 2000 && !outcome.sawFull; ++i) {
            try {
                s.users().insert(user(QStringLiteral("row %1 ").arg(i) + big.left(70)).copyWith(
                    UsersCompanion{.pinHash = big}));
            } catch (const SqliteException& e) {
                if (e.primaryCode() != SQLITE_FULL) throw;
                outcome.sawFull = true;
                outcome.brokenAfterFull = s.transactionBroken();
            }
        }
        // Going on as if only that row had failed must not write outside any transaction.
        try {
            s.users().insert(user(QStringLiteral("after the failure")));
        } catch (const std::exception& e) {
            outcome.laterError = QString::fromUtf8(e.what());
        }
    })));
    ASSERT_TRUE(outcome.sawFull);
    // SQLite ended the transaction itself; the later write fails with the original error.
    EXPECT_TRUE(outcome.brokenAfterFull);
    EXPECT_TRUE(outcome.laterError.contains(QStringLiteral("full"))) << outcome.laterError.toStdString();
    // Whatever SQLite rolled back, the unit of work left nothing behind.
    await(db->execute(QStringLiteral("PRAGMA max_page_count = 1073741823")));
    EXPECT_EQ(count(*db, QStringLiteral("users")), 1);
    // And the connection works again afterwards.
    await(db->users().insert(user(QStringLiteral("later"))));
    EXPECT_EQ(count(*db, QStringLiteral("users")), 2);
}

TEST_F(AppDatabaseTest, ValuesReadAsStoredAndWrongTypesAreErrors) {
    auto db = open();
    const ResultRow r = *await(db->queryOne(
        QStringLiteral("SELECT 5/2.0 AS half, 7 AS whole, 'x' AS word, NULL AS absent, 2.0 AS round")));
    EXPECT_DOUBLE_EQ(r.real(QStringLiteral("half")), 2.5);
    EXPECT_TRUE(std::holds_alternative<double>(r.value(QStringLiteral("round"))));
    EXPECT_EQ(r.integer(QStringLiteral("whole")), 7);
    EXPECT_DOUBLE_EQ(r.real(QStringLiteral("whole")), 7.0);
    EXPECT_EQ(r.integer(QStringLiteral("absent")), 0);
    EXPECT_EQ(r.text(QStringLiteral("whole")), QStringLiteral("7"));
    for (const char* wrong : {"half", "word", "missing"})
        EXPECT_THROW(r.integer(QString::fromLatin1(wrong)), ColumnReadException) << wrong;
    EXPECT_THROW(r.text(QStringLiteral("missing")), ColumnReadException);
    EXPECT_THROW(r.real(QStringLiteral("word")), ColumnReadException);

    // A real bound and read back stays a real.
    const ResultRow back = *await(db->queryOne(QStringLiteral("SELECT ? AS v"), {SqlValue{0.1}}));
    EXPECT_DOUBLE_EQ(back.real(QStringLiteral("v")), 0.1);

    // A typed row whose number column holds text (left by another program) is an error, not a
    // price of 0.
    vantrel::test::dropStoredBoundGuard(*db);
    await(db->execute(QStringLiteral("INSERT INTO products (id, created_at, updated_at, name, price) "
                                     "VALUES ('p1', 1, 1, 'Tea', 'abc')")));
    EXPECT_THROW(await(db->products().byId(QStringLiteral("p1"))), ColumnReadException);
}

TEST_F(AppDatabaseTest, ChosenColumnsAndRowByRowReads) {
    auto db = open();
    for (int i = 0; i < 5; ++i) {
        ProductsCompanion p = ProductsCompanion::insert(QStringLiteral("P%1").arg(i));
        p.price = 100 * i;
        p.image = std::optional<QString>(QString(1000, QLatin1Char('x')));
        await(db->products().insert(p));
    }
    // The list reads names and prices; the picture stays on disk, the key always comes along.
    const auto rows = await(db->products().selectColumns({QStringLiteral("name"), QStringLiteral("price")},
                                                         QStringLiteral("price >= ?"), {int64_t{200}},
                                                         QStringLiteral("price DESC"), 2));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].name, QStringLiteral("P4"));
    EXPECT_EQ(rows[1].price, 300);
    EXPECT_FALSE(rows[0].id.isEmpty());
    EXPECT_FALSE(rows[0].image.has_value());
    // Only declared columns reach the SQL.
    EXPECT_THROW(await(db->products().selectColumns({QStringLiteral("name; DROP TABLE products")})),
                 std::invalid_argument);

    // Row by row, stopping early: nothing more is read once the callback says so.
    const int seen = await(db->run([](Session& s) {
        int n = 0;
        s.products().forEach({}, {}, {}, QStringLiteral("rowid"), [&n](const Product& p) {
            EXPECT_TRUE(p.image.has_value());
            return ++n < 3;
        });
        int m = 0;
        s.forEach(QStringLiteral("SELECT name FROM products"), {}, [&m](const ResultRow&) {
            ++m;
            return true;
        });
        return n * 10 + m;
    }));
    EXPECT_EQ(seen, 35);
}

// A statement's column names are read once per preparation: a schema change that prepares it
// again gives its rows their new columns, and a name given twice reads the last column of that
// name however the row is read (by name, or in declaration order).
TEST_F(AppDatabaseTest, RowsNameTheColumnsOfTheStatementAsLastPrepared) {
    auto db = open();
    await(db->products().insert(ProductsCompanion::insert(QStringLiteral("Tea"), {.barcode = QStringLiteral("613")})));
    const QString all = QStringLiteral("SELECT * FROM products");
    const auto first = *await(db->queryOne(all));
    EXPECT_FALSE(first.has(QStringLiteral("extra")));

    await(db->execute(QStringLiteral("ALTER TABLE products ADD COLUMN extra TEXT DEFAULT 'added'")));
    const auto after = *await(db->queryOne(all));
    EXPECT_EQ(after.text(QStringLiteral("extra")), QStringLiteral("added"));
    EXPECT_EQ(first.columnNames().size() + 1, after.columnNames().size());
    EXPECT_EQ(Product::read(after).name, QStringLiteral("Tea"));

    // Columns in declaration order, then `name` and `barcode` again under the same names: the
    // typed read takes the later ones, as a read by name does.
    QStringList declared;
    for (const ColumnSpec& c : ProductsTable::spec().columns) declared << c.sqlName;
    const auto twice = *await(db->queryOne(QStringLiteral("SELECT ") + declared.join(QStringLiteral(", ")) +
                                           QStringLiteral(", 'Later' AS name, NULL AS barcode FROM products")));
    EXPECT_EQ(twice.text(QStringLiteral("name")), QStringLiteral("Later"));
    const Product p = Product::read(twice);
    EXPECT_EQ(p.name, QStringLiteral("Later"));
    EXPECT_FALSE(p.barcode.has_value());
    EXPECT_EQ(p.id, first.text(QStringLiteral("id")));
}

// A row callback that runs so many other statements that the prepared-statement cache starts
// over must not end the statement it is called from: every row still arrives.
TEST_F(AppDatabaseTest, ARowCallbackThatFillsTheStatementCacheKeepsItsOwnStatement) {
    auto db = open();
    const int rows = await(db->run([](Session& s) {
        int seen = 0;
        s.forEach(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3) "
                                 "SELECT i FROM n"),
                  {}, [&](const ResultRow& r) {
                      for (int k = 0; k < 200; ++k)
                          s.queryOne(QStringLiteral("SELECT %1 AS k, ? AS i").arg(k), {r.integer(QStringLiteral("i"))});
                      ++seen;
                      return true;
                  });
        return seen;
    }));
    EXPECT_EQ(rows, 3);
}
