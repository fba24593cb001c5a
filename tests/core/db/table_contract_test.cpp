/*
 * Checks the layer between typed rows and SQL without opening a store. Partial writes, called
 * companions, turn into column values; these are validated against a table's spec and then built
 * into INSERT, upsert or UPDATE statements, while result rows are read back by column name. The
 * statement texts are compared literally, so a change in quoting, column order or default handling
 * shows up here. The last tests cover the ids that inserts fill in, whose text order must follow
 * the order in which they were made, also across threads.
 */
#include <gtest/gtest.h>

#include "core/db/db_errors.h"
#include "core/db/ids.h"
#include "core/db/table_sql.h"
#include "core/db/tables/sequences.h"
#include "core/db/tables/settings.h"
#include "core/db/tables/users.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <thread>
#include <vector>

using namespace vantrel::db;

namespace {

// Builds a result row by hand: names[i] labels values[i], so both lists must have the same length
// and order.
ResultRow makeRow(const QStringList& names, std::vector<SqlValue> values) {
    return ResultRow(std::make_shared<ColumnIndex>(names), std::move(values));
}

}  // namespace

TEST(TableContract, CreateTableTextFollowsTheColumnForms) {
    EXPECT_EQ(createTableSql(UsersTable::spec()),
              QStringLiteral("CREATE TABLE IF NOT EXISTS \"users\" (\"id\" TEXT NOT NULL, \"created_at\" INTEGER NOT NULL, "
                             "\"updated_at\" INTEGER NOT NULL, \"deleted_at\" INTEGER NULL, \"device_id\" TEXT NOT NULL "
                             "DEFAULT '', \"version\" INTEGER NOT NULL DEFAULT 1, \"name\" TEXT NOT NULL, \"pin_hash\" "
                             "TEXT NOT NULL, \"role\" TEXT NOT NULL DEFAULT 'cashier', \"active\" INTEGER NOT NULL "
                             "DEFAULT 1 CHECK (\"active\" IN (0, 1)), PRIMARY KEY (\"id\"));"));
    // A key of several columns is written in the same closing clause, in key order.
    EXPECT_TRUE(createTableSql(SequencesTable::spec()).endsWith(QStringLiteral("PRIMARY KEY (\"series\", \"year\"));")));
    // The default has to be part of this text: SQLite refuses to add a NOT NULL column without a
    // non-null default.
    EXPECT_EQ(addColumnSql(UsersTable::spec(), QStringLiteral("role")),
              QStringLiteral("ALTER TABLE \"users\" ADD COLUMN \"role\" TEXT NOT NULL DEFAULT 'cashier';"));
}

TEST(TableContract, ValidationListsEveryFailureInColumnOrder) {
    // The name is one unit over its limit of 80 and pinHash is not given, which makes two
    // failures. deletedAt adds none because its column allows null.
    UsersCompanion c{.deletedAt = std::nullopt, .name = QString(81, QLatin1Char('x'))};
    try {
        validateWrite(UsersTable::spec(), c.columnValues(), true, c.toString());
        FAIL() << "expected a refusal";
    } catch (const InvalidDataException& e) {
        // Stops the test here on a wrong count, since the lines below index into the list.
        ASSERT_EQ(e.failures().size(), 2u);
        EXPECT_EQ(e.failures()[0].field, QStringLiteral("name"));
        EXPECT_TRUE(e.failures()[0].reason.contains(QStringLiteral("80")));
        // Failures carry the field's name, pinHash, not the column's name, pin_hash.
        EXPECT_EQ(e.failures()[1].field, QStringLiteral("pinHash"));
        EXPECT_EQ(e.failures()[1].reason, QStringLiteral("required but missing"));
    }
}

TEST(TableContract, BoundsCountUtf16UnitsAndNullOnlyFailsNotNullColumns) {
    struct Case {
        QString name;
        bool ok;
    };
    const QString eighty(80, QChar(0x0628));  // Arabic letters are one unit each
    for (const Case& k : {Case{eighty, true}, Case{eighty + QLatin1Char('x'), false}, Case{QString(QLatin1String("")), false},
                          Case{QString(40, QChar(0xD83D)) , true}}) {
        // insert also gives the pin hash, so the name is the only field that can cause a refusal.
        auto c = UsersCompanion::insert(k.name, QStringLiteral("h"));
        bool ok = true;
        try {
            validateWrite(UsersTable::spec(), c.columnValues(), true, c.toString());
        } catch (const InvalidDataException&) {
            ok = false;
        }
        EXPECT_EQ(ok, k.ok) << k.name.size();
    }
    // An invalid date-time in a NOT NULL column is a present null: refused even though it has a default.
    UsersCompanion bad{.createdAt = QDateTime()};
    // Checked as an update, where the absent name and pinHash are allowed, so the null createdAt
    // alone causes the refusal.
    EXPECT_THROW(validateWrite(UsersTable::spec(), bad.columnValues(), false, bad.toString()), InvalidDataException);
    // Absent everywhere is fine for an update.
    EXPECT_NO_THROW(validateWrite(UsersTable::spec(), UsersCompanion{}.columnValues(), false, QString()));
}

TEST(TableContract, TextFormsNeverShowThePinHash) {
    const auto c = UsersCompanion::insert(QStringLiteral("Amina"), QStringLiteral("p2$30000$secret"));
    EXPECT_FALSE(c.toString().contains(QStringLiteral("secret")));
    EXPECT_TRUE(c.toString().startsWith(QStringLiteral("UsersCompanion(id: absent")));
    try {
        // The missing name forces a refusal. The companion's text is handed over for the error
        // message, so the hash must already be hidden in that text.
        validateWrite(UsersTable::spec(), UsersCompanion{.pinHash = QStringLiteral("p2$secret")}.columnValues(), true,
                      UsersCompanion{.pinHash = QStringLiteral("p2$secret")}.toString());
        FAIL();
    } catch (const InvalidDataException& e) {
        EXPECT_FALSE(QString::fromUtf8(e.what()).contains(QStringLiteral("secret")));
    }
}

TEST(TableContract, InsertFillsOnInsertDefaultsAndLeavesSchemaDefaultsOut) {
    // The 900 milliseconds are there to show the rounding: times are stored in whole seconds and
    // the fraction is dropped, giving 1740824130 and not 1740824131.
    const QDateTime now = QDateTime::fromString(QStringLiteral("2025-03-01T10:15:30.900Z"), Qt::ISODateWithMs);
    const auto c = UsersCompanion::insert(QStringLiteral("A"), QStringLiteral("h"));
    const Statement st = buildInsert(UsersTable::spec(), c.columnValues(), std::nullopt, InsertMode::Returning, now);
    // device_id, version, role and active are not named, so the table's own DEFAULT clauses fill
    // them. Only the id and the two times are generated while building the statement.
    EXPECT_EQ(st.sql, QStringLiteral("INSERT INTO \"users\" (\"id\", \"created_at\", \"updated_at\", \"name\", \"pin_hash\") "
                                     "VALUES (?, ?, ?, ?, ?) RETURNING *"));
    ASSERT_EQ(st.binds.size(), 5u);
    // The 7 opening the third group is the UUID version, and the 8, 9, a or b opening the fourth
    // is the variant.
    EXPECT_TRUE(std::get<QString>(st.binds[0]).contains(QRegularExpression(
        QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))));
    EXPECT_EQ(std::get<int64_t>(st.binds[1]), 1740824130);
}

TEST(TableContract, UpsertSetsOnlyPresentFieldsAndDoesNothingWithOnlyTheKey) {
    const QDateTime now = QDateTime::currentDateTimeUtc();
    const auto s = SettingsCompanion::insert(QStringLiteral("k"), QStringLiteral("v"));
    // The update part lists only the fields that were given. The settings table also fills
    // updated_at on insert, but that generated value does not appear among the fields set on a
    // conflict.
    EXPECT_TRUE(buildInsert(SettingsTable::spec(), s.columnValues(), std::nullopt, InsertMode::Upsert, now)
                    .sql.endsWith(QStringLiteral("ON CONFLICT(\"key\") DO UPDATE SET \"key\" = ?, \"value\" = ?")));
    const SettingsCompanion keyOnly{.key = QStringLiteral("k")};
    EXPECT_TRUE(buildInsert(SettingsTable::spec(), keyOnly.columnValues(), std::nullopt, InsertMode::Upsert, now)
                    .sql.endsWith(QStringLiteral("ON CONFLICT(\"key\") DO NOTHING")));
    // With no field present there is nothing to set, so no statement is returned; a caller has to
    // test the result before using it.
    EXPECT_FALSE(buildUpdate(UsersTable::spec(), UsersCompanion{}.columnValues(), std::nullopt, QString(), {}));
}

TEST(TableContract, ReadsRowsByNameWithPrefixAndOuterJoinedSides) {
    // The names carry the prefix "u.", as in a join where several tables have an id or a name
    // column.
    const auto row = makeRow({QStringLiteral("u.id"), QStringLiteral("u.created_at"), QStringLiteral("u.updated_at"),
                              QStringLiteral("u.deleted_at"), QStringLiteral("u.device_id"), QStringLiteral("u.version"),
                              QStringLiteral("u.name"), QStringLiteral("u.pin_hash"), QStringLiteral("u.role"),
                              QStringLiteral("u.active")},
                             {QStringLiteral("x"), int64_t{1740824130}, int64_t{1740824130}, SqlValue{}, QString(),
                              int64_t{1}, QStringLiteral("Ali"), QStringLiteral("h"), QStringLiteral("owner"), int64_t{2}});
    const User u = User::read(row, QStringLiteral("u"));
    EXPECT_EQ(u.name, QStringLiteral("Ali"));
    EXPECT_TRUE(u.active);  // any non-zero reads as true
    EXPECT_FALSE(u.deletedAt.has_value());
    EXPECT_EQ(u.createdAt.toUTC(), QDateTime::fromString(QStringLiteral("2025-03-01T10:15:30Z"), Qt::ISODate));
    EXPECT_EQ(u.createdAt.timeSpec(), Qt::LocalTime);
    // Two reads of one row must be equal and hash alike, or rows could not serve as keys in a hash
    // container.
    EXPECT_EQ(User::read(row, QStringLiteral("u")), u);
    EXPECT_EQ(qHash(User::read(row, QStringLiteral("u"))), qHash(u));
    EXPECT_THROW(User::read(row), std::runtime_error);  // no unprefixed columns: NOT NULL reads fail
    // A prefix with no columns in the row reads as no value instead of throwing, unlike the
    // required read above.
    EXPECT_FALSE(User::readOptional(row, QStringLiteral("v")).has_value());
}

TEST(TableContract, NewIdsOfLaterMillisecondsSortLater) {
    const QString a = newIdAt(1700000000000);
    const QString b = newIdAt(1700000000001);
    EXPECT_LT(a, b);
    EXPECT_EQ(a.size(), 36);
    // The first twelve hex digits are the time in milliseconds: 1700000000000 is 018bcfe56800 in
    // hex. Being fixed in width and placed first, they make plain text order follow time.
    EXPECT_EQ(a.left(13), QStringLiteral("018bcfe5-6800"));
}

// A pinned clock gives every id the same millisecond: they still sort in the order they were
// made, each keeps that millisecond and the version and variant bits, and two pinned times used
// in turn (two stores on clocks of their own) each keep their own order.
TEST(TableContract, IdsOfOneMillisecondSortInTheOrderTheyWereMade) {
    const QRegularExpression form(QStringLiteral("^018bcfe5-680[01]-7[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"));
    QString lastA = newIdAt(1700000000000);
    QString lastB = newIdAt(1700000000001);
    QSet<QString> seen{lastA, lastB};
    // Over 10000 ids share the first millisecond, more than the 4096 values of the three digits
    // after the 7, so the order cannot rest on those digits alone.
    for (int i = 0; i < 5000; ++i) {
        const QString a = newIdAt(1700000000000);
        const QString a2 = newIdAt(1700000000000);
        const QString b = newIdAt(1700000000001);
        ASSERT_LT(lastA, a) << i;
        ASSERT_LT(a, a2) << i;
        ASSERT_LT(lastB, b) << i;
        // However many ids the earlier millisecond has produced, they must stay below those of the
        // next one.
        ASSERT_LT(a2, b) << i;
        ASSERT_TRUE(form.match(a).hasMatch() && form.match(b).hasMatch()) << a.toStdString() << ' ' << b.toStdString();
        ASSERT_EQ(a.left(13), QStringLiteral("018bcfe5-6800"));
        seen << a << a2 << b;
        lastA = a2;
        lastB = b;
    }
    EXPECT_EQ(seen.size(), 2 + 3 * 5000);
}

// Threads making ids of one millisecond at once: each thread's ids rise, and none repeats.
TEST(TableContract, IdsOfOneMillisecondFromSeveralThreadsStayDistinctAndRising) {
    constexpr int kThreads = 4;
    constexpr int kEach = 3000;
    std::vector<std::vector<QString>> made(kThreads);
    std::vector<std::thread> threads;
    // The outer vector already has its full size, so it never reallocates, and each thread appends
    // only to its own inner vector. That is why no lock is needed here; t is captured by value
    // because the loop changes it.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&made, t] {
            for (int i = 0; i < kEach; ++i) made[static_cast<size_t>(t)].push_back(newIdAt(1700000000500));
        });
    for (std::thread& t : threads) t.join();
    QSet<QString> all;
    for (const auto& ids : made) {
        // is_sorted accepts equal neighbours, so the adjacent_find below is needed to prove that
        // the ids strictly rise.
        EXPECT_TRUE(std::is_sorted(ids.begin(), ids.end()));
        EXPECT_EQ(std::adjacent_find(ids.begin(), ids.end()), ids.end());
        for (const QString& id : ids) all.insert(id);
    }
    EXPECT_EQ(all.size(), kThreads * kEach);
}
