// Applying received rows: the later updated_at wins, equal times settle alike on every PC, bad
// records are skipped and counted, and a batch never stops on one unusable row.
#include "sync_fixture.h"

#include "core/db/live_query.h"
#include "core/money/stored_bound.h"

#include <limits>

using namespace vantrel;
using vantrel::test::await;
using vantrel::test::productRow;
using vantrel::test::record;
using vantrel::test::SyncFixture;

namespace {

// Reads the table itself, so the tests compare what apply() left stored and not what it reported.
QString productName(test::SyncStore& s, const QString& id) {
    return s.text(QStringLiteral("SELECT name FROM products WHERE id = ?"), {id});
}

// The product records of a batch (the stores' own settings stay out of the way).
QJsonArray productsOf(const sync::SyncBatch& batch) {
    // Keeps the order of the batch and returns the form apply() takes. The tie test compares exact
    // log sizes, which rows of other tables could change.
    std::vector<sync::RowRecord> rows;
    for (const auto& r : batch.rows)
        if (r.table == QLatin1String("products")) rows.push_back(r);
    return sync::toJsonArray(rows);
}

}  // namespace

class ApplyTest : public SyncFixture {
protected:
    // The fixture's own SetUp() comes first, as a and b are used right after it. Both are set up
    // as stores; in most tests b receives hand-made records, and a serves where real batches are
    // needed.
    void SetUp() override {
        SyncFixture::SetUp();
        a.setup();
        b.setup();
    }
};

TEST_F(ApplyTest, EveryTableArrivesAsSentAndWithoutRelogNothingIsRecordedAgain) {
    a.fillEveryTable(1000);
    a.exec(QStringLiteral("INSERT INTO settings(key, value, updated_at) VALUES ('company_name', 'Shop', 5)"));
    const sync::SyncBatch batch = a.changes(0, 100000);
    const int64_t logBefore = b.logSize();
    // apply() returns how many records it skipped. Its second argument says whether rows it writes
    // are recorded in the log again; with false, b's log must keep its length however many rows
    // arrive.
    EXPECT_EQ(b.apply(sync::toJsonArray(batch.rows), false), 0);
    EXPECT_EQ(b.logSize(), logBefore);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM sync_state")), 0);
    // The tables come from the service's own list, so a table that becomes replicated later is
    // compared here without a change to this test.
    for (const db::TableSpec* t : a.service->lookup().replicated) {
        const QString sql = QStringLiteral("SELECT * FROM ") + db::quoteIdent(t->name);
        const auto rows = [&sql](test::SyncStore& s) {
            return s.run([&sql](db::Session& x) {
                QStringList out;
                for (const auto& r : x.query(sql)) {
                    // Each row becomes one text with its values joined by a bar, so two stores
                    // compare as plain string lists and a failure prints readable rows.
                    QStringList values;
                    for (const auto& v : r.values()) values << db::sqlValueText(v);
                    out << values.join(u'|');
                }
                return out;
            });
        };
        EXPECT_EQ(rows(b), rows(a)) << t->name.toStdString();
    }
    EXPECT_EQ(b.text(QStringLiteral("SELECT value FROM settings WHERE key = 'company_name'")), QStringLiteral("Shop"));
}

TEST_F(ApplyTest, TheLaterUpdatedAtWinsAndAnOlderRowIsNotSkipped) {
    b.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p")},
                                          {QStringLiteral("created_at"), int64_t{100}},
                                          {QStringLiteral("updated_at"), int64_t{200}},
                                          {QStringLiteral("name"), QStringLiteral("kept")},
                                          {QStringLiteral("note"), QStringLiteral("stays")}});
    // The stored row has time 200 and the record 150, so the record loses. The result is still 0:
    // a row that loses is handled normally and does not count as skipped.
    EXPECT_EQ(b.apply({record(QStringLiteral("products"), productRow(QStringLiteral("p"), 150, QStringLiteral("older")))}, true), 0);
    EXPECT_EQ(productName(b, QStringLiteral("p")), QStringLiteral("kept"));
    // Here 250 beats 200 and the name is replaced.
    EXPECT_EQ(b.apply({record(QStringLiteral("products"), productRow(QStringLiteral("p"), 250, QStringLiteral("newer")))}, true), 0);
    EXPECT_EQ(productName(b, QStringLiteral("p")), QStringLiteral("newer"));
    // Columns the record lacks keep their stored values.
    EXPECT_EQ(b.text(QStringLiteral("SELECT note FROM products WHERE id = 'p'")), QStringLiteral("stays"));
}

TEST_F(ApplyTest, EqualTimesSettleOnTheSameRowOnBothSides) {
    // Both stores get the same id and the same updated_at of 300 and differ in the name, so the
    // time cannot decide.
    for (const auto& [store, name] : {std::pair{&a, "Alpha"}, std::pair{&b, "Beta"}})
        store->insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("p")},
                                                   {QStringLiteral("created_at"), int64_t{100}},
                                                   {QStringLiteral("updated_at"), int64_t{300}},
                                                   {QStringLiteral("name"), QString::fromUtf8(name)}});
    // Both batches are taken before either is applied. Taken later, the second would already hold
    // the outcome of the first exchange and there would be no tie left to settle.
    const QJsonArray fromA = productsOf(a.changes(0, 100000));
    const QJsonArray fromB = productsOf(b.changes(0, 100000));
    const int64_t logA = a.logSize();
    const int64_t logB = b.logSize();
    EXPECT_EQ(a.apply(fromB, true), 0);
    EXPECT_EQ(b.apply(fromA, true), 0);
    // If each side simply took the other's row, the names would swap and still differ. The next
    // line pins the winner, so a change of the tie rule shows up here too.
    EXPECT_EQ(productName(a, QStringLiteral("p")), productName(b, QStringLiteral("p")));
    EXPECT_EQ(productName(a, QStringLiteral("p")), QStringLiteral("Beta"));
    // Only the side that changed records the row again; the same row sent back writes nothing.
    EXPECT_EQ(a.logSize(), logA + 1);
    EXPECT_EQ(b.logSize(), logB);
    // The changes after logA are the row a has just recorded for taking Beta. Sent back to b, it
    // equals what b holds, so it is neither written nor recorded; otherwise two PCs could pass one
    // row back and forth without end.
    EXPECT_EQ(b.apply(productsOf(a.changes(logA)), true), 0);
    EXPECT_EQ(b.logSize(), logB);
}

TEST_F(ApplyTest, WithRelogOnlyRowsActuallyWrittenAreRecordedAgain) {
    b.insert(QStringLiteral("products"), {{QStringLiteral("id"), QStringLiteral("old")},
                                          {QStringLiteral("updated_at"), int64_t{500}},
                                          {QStringLiteral("name"), QStringLiteral("local")}});
    const int64_t before = b.logSize();
    // The first row is new to b. The second carries time 400 against the stored 500, so it loses
    // and must leave no log entry.
    const QJsonArray rows = {
        record(QStringLiteral("products"), productRow(QStringLiteral("new"), 10, QStringLiteral("inserted"))),
        record(QStringLiteral("products"), productRow(QStringLiteral("old"), 400, QStringLiteral("loses"))),
    };
    EXPECT_EQ(b.apply(rows, true), 0);
    // The log length taken before serves as a position in seq, so this lists the ids recorded
    // since. A wrongly recorded loser would show up as a second id in the text.
    EXPECT_EQ(b.text(QStringLiteral("SELECT group_concat(row_id) FROM sync_log WHERE seq > ?"), {before}),
              QStringLiteral("new"));
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM sync_state")), 0);
}

TEST_F(ApplyTest, UnusableRecordsAreSkippedAndCounted) {
    // The usable record that the cases start from. The two helpers below change or remove one
    // field in a copy, so a products case is refused for that field alone; the same record applies
    // without trouble at the end of the test.
    const QJsonObject good = productRow(QStringLiteral("p"), 10, QStringLiteral("n"));
    const auto with = [&good](const char* key, const QJsonValue& v) {
        QJsonObject r = good;
        r.insert(QString::fromUtf8(key), v);
        return r;
    };
    const auto without = [&good](const char* key) {
        QJsonObject r = good;
        r.remove(QString::fromUtf8(key));
        return r;
    };
    const struct {
        const char* what;
        // A QJsonValue and not an object, because the first case is a bare number.
        QJsonValue record;
    } cases[] = {
        {"a record that is no object", 7},
        {"t not a text", QJsonObject{{"t", 5}, {"r", good}}},
        {"r not an object", QJsonObject{{"t", "products"}, {"r", "row"}}},
        {"an unknown table", record(QStringLiteral("nope"), good)},
        {"the sequences table", record(QStringLiteral("sequences"),
                                       QJsonObject{{"series", "TK"}, {"year", 2025}, {"next", 9}, {"updated_at", 10}})},
        {"the setting device_id",
         record(QStringLiteral("settings"), QJsonObject{{"key", "device_id"}, {"value", "x"}, {"updated_at", 10}})},
        {"a setting key that is no text",
         record(QStringLiteral("settings"), QJsonObject{{"key", 5}, {"value", "x"}, {"updated_at", 10}})},
        {"no updated_at", record(QStringLiteral("products"), without("updated_at"))},
        {"a null updated_at", record(QStringLiteral("products"), with("updated_at", QJsonValue()))},
        {"a text updated_at", record(QStringLiteral("products"), with("updated_at", "10"))},
        {"no id", record(QStringLiteral("products"), without("id"))},
        {"a null id", record(QStringLiteral("products"), with("id", QJsonValue()))},
        {"a boolean value", record(QStringLiteral("products"), with("price", true))},
        {"a real value", record(QStringLiteral("products"), with("price", 1.5))},
        {"a list value", record(QStringLiteral("products"), with("note", QJsonArray{1}))},
        {"a failing constraint", record(QStringLiteral("products"), with("active", 5))},
        {"a missing required column", record(QStringLiteral("products"), without("name"))},
    };
    for (const auto& c : cases) {
        // Each case is a batch of its own, so the 1 belongs to that record and cannot hide a
        // second skip elsewhere.
        EXPECT_EQ(b.apply({c.record}, false), 1) << c.what;
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM products")), 0) << c.what;
    }
    // Beside a usable record, only the unusable one counts.
    EXPECT_EQ(b.apply({cases[1].record, record(QStringLiteral("products"), good)}, false), 1);
    EXPECT_EQ(productName(b, QStringLiteral("p")), QStringLiteral("n"));
}

// Fault: a peer's document whose total was 2^63 - 1 was written, and with it a store whose report
// sums turned to reals and which no longer opened once they were made again. An amount or a
// quantity beyond what the program keeps is refused like any unusable record; the bound arrives.
TEST_F(ApplyTest, AnAmountOrQuantityBeyondTheBoundIsRefused) {
    constexpr qint64 kMax = std::numeric_limits<qint64>::max();
    constexpr qint64 kMin = std::numeric_limits<qint64>::min();
    // The number repeats the id, so the documents d-2 and d-3 differ in both. The cases can share
    // the id d-1 because none of them is ever written.
    const auto document = [](const char* id, qint64 total) {
        return record(QStringLiteral("documents"),
                      QJsonObject{{"id", id}, {"created_at", 100}, {"updated_at", 100}, {"kind", "receipt"},
                                  {"number", id}, {"date", 100}, {"status", "final"}, {"total", total}});
    };
    // Changes one column of an otherwise usable product, so the same helper serves for a price, a
    // quantity and the rate.
    const auto product = [](const char* column, qint64 value) {
        QJsonObject r = productRow(QStringLiteral("p"), 10, QStringLiteral("n"));
        r.insert(QString::fromLatin1(column), value);
        return record(QStringLiteral("products"), r);
    };
    // The bound is 9999999999999999, or 10^16 - 1, on either side of zero. The cases one step past
    // it, at 10^16 and -10^16, check the edge itself; the 64-bit limits check that the comparison
    // holds at the far ends.
    const struct {
        const char* what;
        QJsonObject record;
    } cases[] = {
        {"a total of 2^63 - 1", document("d-1", kMax)},
        {"a total of -2^63", document("d-1", kMin)},
        {"a total one past the bound", document("d-1", kMaxStoredMagnitude + 1)},
        {"a price", product("price", -kMaxStoredMagnitude - 1)},
        {"a quantity", product("min_stock", kMax)},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(b.apply({c.record}, false), 1) << c.what;
        // A case touches either documents or products, so a sum of 0 shows that neither table took
        // the row.
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM documents")) + b.scalar(QStringLiteral("SELECT COUNT(*) FROM products")), 0)
            << c.what;
    }
    // Beside them, rows at the bound arrive, and a rate (no amount) takes any 64-bit value.
    EXPECT_EQ(b.apply({cases[0].record, document("d-2", kMaxStoredMagnitude), document("d-3", -kMaxStoredMagnitude),
                       product("tax_rate", kMax)},
                      false),
              1);
    // The inner query sorts by id, so the joined text has d-2 first. The bound is spelled out in
    // digits here, so a change of the constant makes this line fail.
    EXPECT_EQ(b.text(QStringLiteral("SELECT group_concat(id || ':' || total) FROM (SELECT * FROM documents ORDER BY id)")),
              QStringLiteral("d-2:9999999999999999,d-3:-9999999999999999"));
    // 2^63 - 1 has no exact double, so equality shows that the value stayed an integer from the
    // JSON record to the column.
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT tax_rate FROM products")), kMax);
}

// Fault: a peer's payment whose amount was the text "12x" was written as a text, which ranks
// above every number where the sums hold amounts within the bound: the customer's balance moved
// by 10^16 DA. A value that is not a whole number in an amount or a quantity column is refused like
// one beyond the bound, its place in the log; the balance stays as it was.
TEST_F(ApplyTest, AnAmountOrQuantityNotAWholeNumberIsSkippedAndLoggedWithItsPlace) {
    b.insert(QStringLiteral("parties"), {{QStringLiteral("id"), QStringLiteral("c-1")},
                                         {QStringLiteral("kind"), QStringLiteral("customer")},
                                         {QStringLiteral("name"), QStringLiteral("Client")},
                                         {QStringLiteral("opening_balance"), int64_t{150000}}});
    // Asks the session for the balances again at each call, so a wrong payment would show at once.
    const auto balance = [this] { return b.run([](db::Session& s) { return s.balances().value(QStringLiteral("c-1")); }); };
    ASSERT_EQ(balance(), 150000);
    // Takes the amount as a QJsonValue, so the same record can carry a text, a fraction or a whole
    // number while its other fields stay usable.
    const auto payment = [](const char* id, const QJsonValue& amount) {
        return record(QStringLiteral("payments"),
                      QJsonObject{{"id", id}, {"created_at", 100}, {"updated_at", 100}, {"party_id", "c-1"},
                                  {"amount", amount}, {"direction", "in"}, {"method", "cash"}, {"date", 100}});
    };
    const auto movement = [](const QJsonValue& qty) {
        return record(QStringLiteral("stock_movements"),
                      QJsonObject{{"id", "m-1"}, {"created_at", 100}, {"updated_at", 100}, {"product_id", "p"},
                                  {"qty", qty}, {"kind", "adjustment"}});
    };
    // The JSON type decides, not what the text looks like: "1200" is refused just as "12x" is,
    // with no attempt to convert it.
    const struct {
        const char* what;
        QJsonObject record;
        const char* place;
    } cases[] = {
        {"a text amount", payment("pay-1", QStringLiteral("12x")), "table \"payments\", row (id \"pay-1\"), column \"amount\""},
        {"a text of digits", payment("pay-2", QStringLiteral("1200")), "table \"payments\", row (id \"pay-2\"), column \"amount\""},
        {"a fraction", payment("pay-3", 12.5), "table \"payments\", row (id \"pay-3\"), column \"amount\""},
        {"a text quantity", movement(QStringLiteral("3kg")), "table \"stock_movements\", row (id \"m-1\"), column \"qty\""},
    };
    // Static because a Qt message handler is a plain function pointer: the lambda below cannot
    // capture, so it can reach only storage that outlives the call.
    static QStringList logged;
    for (const auto& c : cases) {
        // The list lasts from one case to the next; without this, the message of an earlier case
        // would still be in it.
        logged.clear();
        const QtMessageHandler previous = qInstallMessageHandler([](QtMsgType, const QMessageLogContext&, const QString& m) {
            logged << m;
        });
        const int skipped = b.apply({c.record}, false);
        // Put back straight after apply() and before the checks, so that messages are swallowed
        // only while the record is being applied.
        qInstallMessageHandler(previous);
        EXPECT_EQ(skipped, 1) << c.what;
        // The count says that the record was skipped, the place says why: the message must name
        // the table, the row and the offending column. Messages are joined first, so it does not
        // matter which of them holds it.
        EXPECT_TRUE(logged.join(QLatin1Char('\n')).contains(QString::fromUtf8(c.place))) << c.what << ": "
                                                                                          << logged.join(QLatin1Char('\n')).toStdString();
        EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM payments")) + b.scalar(QStringLiteral("SELECT COUNT(*) FROM stock_movements")), 0)
            << c.what;
        EXPECT_EQ(balance(), 150000) << c.what;
    }
    // A whole number beside them arrives and counts.
    EXPECT_EQ(b.apply({cases[0].record, payment("pay-4", 50000)}, false), 1);
    // The opening balance of 150000 less the incoming payment of 50000 gives 100000; the refused
    // "12x" beside it adds nothing.
    EXPECT_EQ(balance(), 100000);
}

TEST_F(ApplyTest, ValuesBindAsTheirKindAndUnknownColumnsAreLeftOut) {
    QJsonObject r = productRow(QStringLiteral("p"), 10, QStringLiteral("n"));
    // A whole number held as a double is accepted and stored as an integer, whereas 1.5 in the
    // same column is refused in the test of unusable records.
    r.insert(QStringLiteral("price"), 4500.0);
    // A column this store does not know is left out and the rest of the row is written, so the
    // record does not count as skipped.
    r.insert(QStringLiteral("colour_from_a_newer_version"), QStringLiteral("red"));
    r.insert(QStringLiteral("note"), QJsonValue());
    EXPECT_EQ(b.apply({record(QStringLiteral("products"), r)}, false), 0);
    // typeof() shows the stored kind, which the value alone would hide: 4500 must be an integer
    // and not a real, and a JSON null must become an SQL NULL and not an empty text.
    EXPECT_EQ(b.text(QStringLiteral("SELECT typeof(price) || ':' || price || ':' || typeof(note) FROM products")),
              QStringLiteral("integer:4500:null"));
    // A shared setting arrives; its own row shape is key, value, updated_at.
    EXPECT_EQ(b.apply({record(QStringLiteral("settings"),
                              QJsonObject{{"key", "currency"}, {"value", "€"}, {"updated_at", 10}})},
                      false),
              0);
    EXPECT_EQ(b.text(QStringLiteral("SELECT value FROM settings WHERE key = 'currency'")), QStringLiteral("€"));
}

TEST_F(ApplyTest, RowsMayArriveBeforeTheirParents) {
    const QJsonObject line{{"id", "l"},         {"created_at", 10}, {"updated_at", 10}, {"document_id", "d"}, {"label", "Tea"},
                           {"qty", 1000},       {"unit_price", 5},  {"line_total", 5}};
    const QJsonObject document{{"id", "d"}, {"created_at", 10}, {"updated_at", 10}, {"kind", "receipt"}, {"number", "TK-1"}, {"date", 10}};
    // The line comes first and names document d, which follows in the same batch. A missing parent
    // can therefore not be judged row by row, only once the whole batch is in.
    EXPECT_EQ(b.apply({record(QStringLiteral("document_lines"), line), record(QStringLiteral("documents"), document)}, false), 0);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM document_lines WHERE document_id = 'd'")), 1);
}

TEST_F(ApplyTest, RowsWhoseParentExistsOnNeitherSideAreDroppedAndTheRestCommits) {
    const auto line = [](const char* id, const char* document) {
        return record(QStringLiteral("document_lines"),
                      QJsonObject{{"id", id}, {"created_at", 10}, {"updated_at", 10}, {"document_id", document}, {"label", "Tea"},
                                  {"qty", 1000}, {"unit_price", 5}, {"line_total", 5}});
    };
    // A document that cannot be applied (a boolean value) takes its line with it.
    const QJsonObject badDocument{{"id", "d"}, {"created_at", 10}, {"updated_at", 10}, {"kind", "receipt"}, {"number", true}, {"date", 10}};
    const int64_t before = b.logSize();
    // The child stands before its document, so at that point nothing tells that the document will
    // fail. It has to be found and dropped afterwards.
    const QJsonArray rows = {line("orphan", "nowhere"), record(QStringLiteral("products"), productRow("p", 10, "n")),
                             line("child", "d"), record(QStringLiteral("documents"), badDocument)};
    // Of the four records three are counted: the orphan, the bad document and the child that
    // depended on it. The product between them is still committed.
    EXPECT_EQ(b.apply(rows, true), 3);
    EXPECT_EQ(b.scalar(QStringLiteral("SELECT COUNT(*) FROM document_lines")), 0);
    EXPECT_EQ(productName(b, QStringLiteral("p")), QStringLiteral("n"));
    // Even with recording on, the dropped lines leave no entry in the log, so they are not passed
    // on to other PCs.
    EXPECT_EQ(b.text(QStringLiteral("SELECT group_concat(row_id) FROM sync_log WHERE seq > ?"), {before}), QStringLiteral("p"));

    // A row written twice where only the second version is an orphan keeps the first.
    const QJsonObject document{{"id", "d2"}, {"created_at", 10}, {"updated_at", 10}, {"kind", "receipt"}, {"number", "TK-2"}, {"date", 10}};
    // Takes the row out of the finished record and gives it time 20. It would beat the first
    // version's 10, and fails only because its document is missing.
    QJsonObject second = line("twice", "nowhere").value(QStringLiteral("r")).toObject();
    second.insert(QStringLiteral("updated_at"), 20);
    EXPECT_EQ(b.apply({record(QStringLiteral("documents"), document), line("twice", "d2"),
                       record(QStringLiteral("document_lines"), second)},
                      false),
              1);
    // Dropping the orphan returns to the version before it, d2 at time 10, rather than deleting
    // the row altogether. One skip is counted for the pair.
    EXPECT_EQ(b.text(QStringLiteral("SELECT document_id || ':' || updated_at FROM document_lines WHERE id = 'twice'")),
              QStringLiteral("d2:10"));
}

TEST_F(ApplyTest, TwoVersionsOfOneRowApplyInOrder) {
    // Each version is compared with what the ones before it left: 20 replaces 10, then 15 loses to
    // 20. The stale one is not counted as skipped, so the result is 0.
    EXPECT_EQ(b.apply({record(QStringLiteral("products"), productRow("p", 10, "first")),
                       record(QStringLiteral("products"), productRow("p", 20, "second")),
                       record(QStringLiteral("products"), productRow("p", 15, "stale"))},
                      false),
              0);
    EXPECT_EQ(productName(b, QStringLiteral("p")), QStringLiteral("second"));
}

TEST_F(ApplyTest, ChangedTablesAreAnnouncedAtCommit) {
    auto* live = b.db->watchQuery({QStringLiteral("products")}, QStringLiteral("SELECT COUNT(*) AS n FROM products"), {},
                                  nullptr);
    // Takes ownership of the query, which ends with the test body, before the fixture and its
    // stores are torn down.
    std::unique_ptr<db::LiveQuery<std::vector<db::ResultRow>>> owner(live);
    int runs = 0;
    QObject::connect(live, &db::LiveQueryBase::changed, [&runs] { ++runs; });
    // The first signal is the query's initial result. Waiting for it makes sure that the second
    // run is caused by apply() and not by a late start.
    ASSERT_TRUE(test::waitUntil([&] { return runs == 1; }));
    EXPECT_EQ(b.apply({record(QStringLiteral("products"), productRow("p", 10, "n"))}, false), 0);
    ASSERT_TRUE(test::waitUntil([&] { return runs == 2; }));
    // The second run must already see the product, so the announcement may not come before the
    // commit. front() has a row to return because COUNT(*) yields one even for an empty table.
    EXPECT_EQ(live->value().front().integer(QStringLiteral("n")), 1);
    // An empty list does nothing at all.
    EXPECT_EQ(b.apply({}, false), 0);
}
