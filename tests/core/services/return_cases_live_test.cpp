// What the notices follow of the returns on a store an earlier version left with a credit note of no
// sale: the credit notes left to link are read again after a write of what they are made of, from
// whichever door it comes (the till, the owner's link, another PC's rows, a restore, the list
// itself), and show at once; after a sale of anything, they are kept as last read.
#include "document_fixture.h"
#include "support/older_credit_note.h"

#include "core/db/live_query.h"
#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/db/tables/audit_log.h"
#include "core/services/backup_service.h"
#include "core/services/return_cases.h"
#include "core/sync/sync_service.h"

#include <QJsonArray>
#include <QJsonObject>

#include <algorithm>
#include <atomic>
#include <cctype>
#include <functional>
#include <memory>
#include <ostream>
#include <string>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class ReturnCasesLive : public DocumentFixture {
public:  // the doors below reach the fixture through a reference
    using DocumentFixture::clock;
    using DocumentFixture::docs;
    using DocumentFixture::setSetting;
    using ShopFixture::db;
    using ShopFixture::dir;
    using ShopFixture::sync;

    // Karim bought two soaps twice (A, then B); a credit note of the earlier editor gave one soap
    // back to him with an empty note: either sale could hold it, so it waits for the owner.
    void SetUp() override {
        DocumentFixture::SetUp();
        soap = product(QStringLiteral("Dish soap"), 16000, 100000);
        oil = product(QStringLiteral("Oil"), 65000, 100000);
        karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
        a = sell({line(soap, 2000, 16000)});
        b = sell({line(soap, 2000, 16000)});
        note = olderCreditNote(*docs, {line(soap, 1000, 16000)}, 16000, std::nullopt, karim);
        later();
        // Every read of the list of credit notes to link, whoever makes it.
        sync([reads = listReads](db::Session& s) {
            s.observeStatements([reads](const QString& sql, const std::vector<db::SqlValue>& binds) {
                if (sql.startsWith(QLatin1String("SELECT")) &&
                    std::find(binds.begin(), binds.end(), db::SqlValue(QString::fromLatin1(db::undecidedCreditNotesKey))) !=
                        binds.end())
                    ++*reads;
            });
        });
        live.reset(watchReturnCases(*db, clockOf(), nullptr));
        QObject::connect(live.get(), &db::LiveQueryBase::changed, [this] { ++runs; });
        ASSERT_TRUE(waitUntil([&] { return live->hasValue(); }));
        ASSERT_EQ(live->value().size(), 1);
        ASSERT_EQ(live->value()[0].candidateSaleIds, (QStringList{b.id, a.id}));
    }
    void TearDown() override {
        live.reset();
        if (db) sync([](db::Session& s) { s.observeStatements({}); });
        DocumentFixture::TearDown();
    }

    Clock clockOf() const {
        return [c = clock] { return *c; };
    }
    void later() { *clock = clock->addSecs(60); }

    db::Document sell(std::vector<DocLine> lines) {
        const db::Document d = save(QStringLiteral("invoice"), lines, karim);
        later();
        return d;
    }
    QString lineOf(const db::Document& sale) { return await(docs->linesOf(sale.id)).at(0).id; }

    // What the notices read when they read everything now.
    // What the notices' live query holds now, as a read gives it.
    std::vector<ReturnCase> liveCases() const { return {live->value().cbegin(), live->value().cend()}; }
    std::vector<ReturnCase> readInFull() {
        const QDateTime since = clock->addDays(-returnCaseDays);
        return sync([since](db::Session& s) { return returnCasesIn(s, since); });
    }
    // The next run of the notices' live query after the writes made so far.
    bool nextRun(int after) {
        return waitUntil([&] { return runs > after; });
    }

    // A row of this store as a PC of the shop sends it, with `changes` written over its columns.
    QJsonObject rowFrom(const QString& table, const QString& id, const QJsonObject& changes) {
        QJsonObject record = sync([&](db::Session& s) {
            return olderPcRecord(table, *s.queryOne(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE id = ?"), {id}), {});
        });
        QJsonObject r = record.value(QStringLiteral("r")).toObject();
        for (auto it = changes.begin(); it != changes.end(); ++it) r.insert(it.key(), it.value());
        record.insert(QStringLiteral("r"), r);
        return record;
    }
    // An audit row of `action` about the credit note, as another PC wrote it.
    QJsonObject auditFromAnotherPc(const QString& action, const QString& saleId) {
        const qint64 at = clock->toSecsSinceEpoch();
        return QJsonObject{
            {QStringLiteral("t"), QStringLiteral("audit_log")},
            {QStringLiteral("r"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("audit-pc-b-") + action},
                         {QStringLiteral("created_at"), at},
                         {QStringLiteral("updated_at"), at},
                         {QStringLiteral("deleted_at"), QJsonValue::Null},
                         {QStringLiteral("device_id"), QStringLiteral("pc-b")},
                         {QStringLiteral("version"), 1},
                         {QStringLiteral("entity"), db::auditEntities::document},
                         {QStringLiteral("entity_id"), note.id},
                         {QStringLiteral("action"), action},
                         {QStringLiteral("user_id"), QJsonValue::Null},
                         {QStringLiteral("details"), saleId}}}};
    }
    // Rows another PC sends: applied as the exchange applies them.
    void fromAnotherPc(const QJsonArray& rows) {
        sync::SyncService replication(*db);
        await(replication.ensureSetup());
        EXPECT_EQ(await(replication.apply(rows, false)), 0);
    }
    // A return of A's two soaps made on another PC (a credit note of this version: tied to A, its
    // number as its note).
    void returnOfAOnAnotherPc() {
        const qint64 at = clock->toSecsSinceEpoch();
        const QString lineA = lineOf(a);
        fromAnotherPc(QJsonArray{
            rowFrom(QStringLiteral("documents"), a.id,
                    {{QStringLiteral("id"), QStringLiteral("cn-pc-b")}, {QStringLiteral("kind"), db::documentKinds::creditNote},
                     {QStringLiteral("number"), QStringLiteral("AV-2025-B001")}, {QStringLiteral("sale_id"), a.id},
                     {QStringLiteral("note"), a.number},
                     {QStringLiteral("device_id"), QStringLiteral("pc-b")}, {QStringLiteral("created_at"), at},
                     {QStringLiteral("updated_at"), at}, {QStringLiteral("date"), at}}),
            rowFrom(QStringLiteral("document_lines"), lineA,
                    {{QStringLiteral("id"), QStringLiteral("cn-pc-b-0")}, {QStringLiteral("document_id"), QStringLiteral("cn-pc-b")},
                     {QStringLiteral("source_line_id"), lineA}, {QStringLiteral("device_id"), QStringLiteral("pc-b")},
                     {QStringLiteral("created_at"), at}, {QStringLiteral("updated_at"), at}})});
        later();
    }

    db::Product soap, oil;
    QString karim;
    db::Document a, b, note;
    std::shared_ptr<std::atomic<int>> listReads = std::make_shared<std::atomic<int>>(0);
    std::unique_ptr<db::LiveQuery<ReturnCases>> live;
    int runs = 0;
    QByteArray backup;
};

CreditNoteAnswers anotherSale(const QString& creditNoteId) {
    return {{creditNoteId, CreditNoteAnswer::madeForAnotherSale}};
}

// Each door to what the credit note left to link is made of. `before` sets the scene (its outcome
// shown first), `change` is the write whose outcome must show at once.
struct WriteDoor {
    const char* name;
    std::function<void(ReturnCasesLive&)> change;
    std::function<void(ReturnCasesLive&)> before = {};
};

void PrintTo(const WriteDoor& door, std::ostream* out) { *out << door.name; }

// Each door to what the credit note left to link is made of, on a shop of its own.
const WriteDoor kWriteDoors[] = {
    {"a return at the till, the credit note said to be for another sale",
     [](ReturnCasesLive& t) {
         await(t.docs->creditNoteForReturn(t.a.id, {{t.lineOf(t.a), 2000}}, QStringLiteral("cash"), std::nullopt, false,
                                           anotherSale(t.note.id)));
     }},
    {"a return at the till that ties the credit note to its sale",
     [](ReturnCasesLive& t) {
         await(t.docs->creditNoteForReturn(t.a.id, {{t.lineOf(t.a), 1000}}, QStringLiteral("cash"), std::nullopt, false,
                                           {{t.note.id, CreditNoteAnswer::madeForThisSale}}));
     }},
    {"a cancel at the till, the credit note said to be for another sale",
     [](ReturnCasesLive& t) { await(t.docs->cancel(t.b.id, std::nullopt, anotherSale(t.note.id))); }},
    {"an answer alone, given at a sale's door",
     [](ReturnCasesLive& t) { await(t.docs->answerCreditNoteQuestions(t.a.id, anotherSale(t.note.id), std::nullopt)); }},
    {"the owner ties it to a sale",
     [](ReturnCasesLive& t) { await(linkCreditNoteToSale(*t.db, t.clockOf(), t.note.id, t.a.id)); }},
    {"the list of credit notes to link written over",
     [](ReturnCasesLive& t) { t.setSetting(QString::fromLatin1(db::undecidedCreditNotesKey), QStringLiteral("[]")); }},
    {"a sale it could belong to cancelled on another PC",
     [](ReturnCasesLive& t) {
         t.fromAnotherPc(QJsonArray{t.rowFrom(QStringLiteral("documents"), t.b.id,
                                              {{QStringLiteral("status"), db::documentStatuses::cancelled},
                                               {QStringLiteral("updated_at"), t.clock->toSecsSinceEpoch()}})});
     }},
    {"a return made on another PC", [](ReturnCasesLive& t) { t.returnOfAOnAnotherPc(); }},
    {"that return cancelled here", [](ReturnCasesLive& t) { await(t.docs->cancel(QStringLiteral("cn-pc-b"), std::nullopt)); },
     [](ReturnCasesLive& t) { t.returnOfAOnAnotherPc(); }},
    {"the answer given on another PC",
     [](ReturnCasesLive& t) {
         t.fromAnotherPc(QJsonArray{t.auditFromAnotherPc(db::auditActions::creditNoteNotForSale, t.a.id)});
     }},
    {"the link made on another PC",
     [](ReturnCasesLive& t) {
         const qint64 at = t.clock->toSecsSinceEpoch();
         const QString soldLine = t.lineOf(t.a);
         const QString backLine = await(t.docs->linesOf(t.note.id)).at(0).id;
         t.fromAnotherPc(QJsonArray{
             t.rowFrom(QStringLiteral("documents"), t.note.id, {{QStringLiteral("sale_id"), t.a.id}, {QStringLiteral("updated_at"), at}}),
             t.rowFrom(QStringLiteral("document_lines"), backLine,
                       {{QStringLiteral("source_line_id"), soldLine}, {QStringLiteral("updated_at"), at}}),
             t.auditFromAnotherPc(db::auditActions::creditNoteLinked, t.a.id)});
     }},
    {"the store put in place as it was before the answer (a join)",
     [](ReturnCasesLive& t) { t.sync([&](db::Session& s) { s.replaceContents(t.dir.filePath(QStringLiteral("then.sqlite"))); }); },
     [](ReturnCasesLive& t) {
         t.sync([&](db::Session& s) { s.saveCopy(t.dir.filePath(QStringLiteral("then.sqlite"))); });
         await(t.docs->answerCreditNoteQuestions(t.a.id, anotherSale(t.note.id), std::nullopt));
     }},
    {"a backup restored from before the answer",
     [](ReturnCasesLive& t) { await(BackupService(*t.db, t.dir.path()).restore(t.backup)); },
     [](ReturnCasesLive& t) {
         t.backup = await(BackupService(*t.db, t.dir.path()).exportBackup());
         await(t.docs->answerCreditNoteQuestions(t.a.id, anotherSale(t.note.id), std::nullopt));
     }},
};

}  // namespace

class ReturnCasesLiveDoors : public ReturnCasesLive, public ::testing::WithParamInterface<WriteDoor> {};

// The write changes what the notices tell, and the notices' next read shows it: read in full again.
TEST_P(ReturnCasesLiveDoors, ShowsAtOnce) {
    const WriteDoor& door = GetParam();
    if (door.before) {
        door.before(*this);
        ASSERT_TRUE(waitUntil([&] { return liveCases() == readInFull(); })) << "the scene never showed";
    }
    const std::vector<ReturnCase> shown = liveCases();
    const int before = runs;
    door.change(*this);
    const std::vector<ReturnCase> now = readInFull();
    ASSERT_NE(now, shown) << "the write changed nothing the notices tell";
    ASSERT_TRUE(nextRun(before));
    EXPECT_TRUE(waitUntil([&] { return liveCases() == now; })) << "the notices kept what they had read";
}

INSTANTIATE_TEST_SUITE_P(Doors, ReturnCasesLiveDoors, ::testing::ValuesIn(kWriteDoors),
                         [](const ::testing::TestParamInfo<WriteDoor>& info) {
                             // "a return made on another PC" → "AReturnMadeOnAnotherPC"
                             std::string name;
                             bool upper = true;
                             for (const char* c = info.param.name; *c; ++c) {
                                 if (!std::isalnum(static_cast<unsigned char>(*c))) {
                                     upper = true;
                                     continue;
                                 }
                                 name += upper ? static_cast<char>(std::toupper(static_cast<unsigned char>(*c))) : *c;
                                 upper = false;
                             }
                             return name;
                         });

// A sale, of other goods or of the very goods of the credit note, reads the recent returns again
// and leaves the list of credit notes to link as the notices last read it: the till's next scan
// waits behind a few milliseconds, not behind every credit note to link and its sales.
TEST_F(ReturnCasesLive, ASaleLeavesTheCreditNotesToLinkAsRead) {
    const struct {
        const char* name;
        db::Product goods;
        std::optional<QString> customer;
    } sales[] = {
        {"a walk-in sale of other goods", oil, std::nullopt},
        {"Karim buys the same soap again", soap, karim},
    };
    for (const auto& sold : sales) {
        SCOPED_TRACE(sold.name);
        const int before = runs;
        const int readsBefore = listReads->load();
        Sale sale;
        sale.cart = {CartLine{sold.goods, 1000, sold.goods.price, 0}};
        sale.customerId = sold.customer;
        await(shop->checkout(sale));
        ASSERT_TRUE(nextRun(before));
        EXPECT_EQ(listReads->load(), readsBefore) << "the list of credit notes to link was read again";
        EXPECT_EQ(liveCases(), readInFull());
        later();
    }
}

// A read made inside a transaction (whose writes a rollback undoes without a trigger) is not kept:
// the next read after the rollback reads the credit notes to link again and finds them as they are.
TEST_F(ReturnCasesLive, AReadInsideATransactionLeavesNothingBehindOnceRolledBack) {
    ReturnCasesFeed feed(clockOf());
    const std::vector<ReturnCase> before = sync([&feed](db::Session& s) {
        feed.read(s);
        return feed.cases();
    });
    ASSERT_EQ(before, readInFull());
    const int64_t reads = feed.fullReads();
    EXPECT_THROW(sync([&feed](db::Session& s) {
                     s.transaction([&feed](db::Session& t) {
                         t.setSetting(QString::fromLatin1(db::undecidedCreditNotesKey), QStringLiteral("[]"));
                         feed.read(t);
                         EXPECT_TRUE(feed.cases().empty());
                         throw std::runtime_error("rolled back");
                     });
                 }),
                 std::runtime_error);
    const std::vector<ReturnCase> after = sync([&feed](db::Session& s) {
        feed.read(s);
        return feed.cases();
    });
    EXPECT_EQ(after, before);
    EXPECT_EQ(feed.fullReads(), reads + 2);
}

// A sale it could belong to whose goods came back is told so, whether the store holds fewer returns
// than such sales (its returns are read) or more (the sales' own lines are).
TEST_F(ReturnCasesLive, ASaleWhoseGoodsCameBackIsToldSoHoweverManyReturnsTheStoreHolds) {
    const auto listed = [&] {
        return sync([](db::Session& s) {
            const std::vector<UndecidedCreditNote> all = undecidedCreditNotesIn(s);
            return all.size() == 1 ? all[0].saleIds.join(QLatin1Char(',')) + QStringLiteral(" ~") +
                                         all[0].spentSaleIds.join(QLatin1Char(','))
                                   : QStringLiteral("listed %1").arg(all.size());
        });
    };
    returnOfAOnAnotherPc();
    const QString expected = b.id + QStringLiteral(" ~") + a.id;
    EXPECT_EQ(listed(), expected) << "one return in the store";
    for (int i = 0; i < 3; ++i) {
        const db::Document sold = save(QStringLiteral("receipt"), {line(oil, 1000, 65000)}, std::nullopt);
        await(docs->creditNoteForReturn(sold.id, {{lineOf(sold), 1000}}, QStringLiteral("cash"), std::nullopt));
        later();
    }
    EXPECT_EQ(listed(), expected) << "more returns than sales it could belong to";
}
