// Credit notes the previous version wrote through the sale view's "Credit note" button, whatever
// way they reach this version (its store upgraded, its backup restored into a new shop, its rows
// sent by a PC still running it): each counts against its sale once, whatever customer the cashier
// picked; one with an empty note counts against the one earlier sale of its party that holds it,
// and when several could, the data check lists it for the owner to link.
#include "document_fixture.h"
#include "support/old_shop.h"
#include "support/older_credit_note.h"

#include "core/db/return_links.h"
#include "core/services/backup_encrypted.h"
#include "core/services/backup_service.h"
#include "core/services/data_check.h"
#include "core/sync/sync_service.h"

#include <QJsonArray>
#include <QJsonObject>

#include <sqlite3.h>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// --- the previous version's own store ----------------------------------------------------------

enum class Door { Upgrade, Restore, RestoreProtected, OlderPeer };

void PrintTo(Door door, std::ostream* out) {
    *out << (door == Door::Upgrade ? "upgrade" : door == Door::Restore ? "restore" : door == Door::RestoreProtected
                                                                                      ? "restore protected"
                                                                                      : "older PC");
}

std::string doorName(const ::testing::TestParamInfo<Door>& info) {
    switch (info.param) {
    case Door::Upgrade: return "Upgrade";
    case Door::Restore: return "Restore";
    case Door::RestoreProtected: return "RestoreProtected";
    case Door::OlderPeer: return "OlderPeer";
    }
    return "Unknown";
}

// Every row of the tables a sale and its returns are made of, read from the old store file as a PC
// of that version sends them: the columns it has, none of this version's links.
QJsonArray olderPcRows() {
    QJsonArray records;
    sqlite3* raw = nullptr;
    if (sqlite3_open_v2(QFile::encodeName(old_shop::store()).constData(), &raw, SQLITE_OPEN_READONLY, nullptr) != SQLITE_OK) {
        sqlite3_close(raw);
        return records;
    }
    for (const char* table : {"parties", "products", "documents", "document_lines", "payments"}) {
        sqlite3_stmt* st = nullptr;
        const QByteArray sql = QByteArray("SELECT * FROM ") + table + " ORDER BY created_at, id";
        if (sqlite3_prepare_v2(raw, sql.constData(), -1, &st, nullptr) != SQLITE_OK) continue;
        while (sqlite3_step(st) == SQLITE_ROW) {
            QJsonObject r;
            for (int c = 0; c < sqlite3_column_count(st); ++c) {
                const QString column = QString::fromUtf8(sqlite3_column_name(st, c));
                switch (sqlite3_column_type(st, c)) {
                case SQLITE_INTEGER: r.insert(column, qint64{sqlite3_column_int64(st, c)}); break;
                case SQLITE_NULL: r.insert(column, QJsonValue::Null); break;
                default:
                    r.insert(column, QString::fromUtf8(reinterpret_cast<const char*>(sqlite3_column_text(st, c))));
                }
            }
            records.append(QJsonObject{{QStringLiteral("t"), QString::fromLatin1(table)}, {QStringLiteral("r"), r}});
        }
        sqlite3_finalize(st);
    }
    sqlite3_close(raw);
    return records;
}

class OldShop : public ::testing::TestWithParam<Door> {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        setCurrencySymbol(QStringLiteral("DA"));
        switch (GetParam()) {
        case Door::Upgrade:
            ASSERT_TRUE(old_shop::copyStore(dir.path(), QStringLiteral("shop")));
            store = std::make_unique<db::AppDatabase>(QStringLiteral("shop"), dir.path());
            break;
        case Door::Restore:
        case Door::RestoreProtected: {
            // A new shop's store, into which the owner restores the old backup.
            store = std::make_unique<db::AppDatabase>(QStringLiteral("new-shop"), dir.path());
            if (GetParam() == Door::Restore) {
                await(BackupService(*store, dir.path()).restoreFile(old_shop::backup()));
            } else {
                QFile sealed(old_shop::protectedBackup());
                ASSERT_TRUE(sealed.open(QIODevice::ReadOnly));
                const QByteArray plain = await(EncryptedBackup::decrypt(sealed.readAll(), old_shop::password()));
                await(BackupService(*store, dir.path()).restore(plain));
            }
            break;
        }
        case Door::OlderPeer: {
            store = std::make_unique<db::AppDatabase>(QStringLiteral("main-pc"), dir.path());
            const QJsonArray rows = olderPcRows();
            ASSERT_GT(rows.size(), 20);
            sync::SyncService replication(*store);
            await(replication.ensureSetup());
            EXPECT_EQ(await(replication.apply(rows, false)), 0);
            break;
        }
        }
        docs = std::make_unique<DocumentService>(*store, QStringLiteral("pc-new"));
    }

    db::Document sale(const QString& number) {
        const auto found = await(docs->findByNumber(number));
        EXPECT_TRUE(found.has_value()) << number.toStdString();
        return found.value_or(db::Document{});
    }

    // What the return dialog offers of each line: "<label> <left>/<sold>" in pieces.
    QStringList leftToReturn(const QString& number) {
        const db::Document d = sale(number);
        const QtyByProduct back = await(docs->returnedQty(d));
        QStringList out;
        for (const db::DocumentLine& l : await(docs->linesOf(d.id)))
            out << QStringLiteral("%1 %2/%3")
                       .arg(l.label)
                       .arg((l.qty - back.value(l.productId.value_or(QString()), 0)) / 1000)
                       .arg(l.qty / 1000);
        return out;
    }

    // The return of `pieces` of each named line: what it pays back, or why it is refused.
    QString giveBack(const QString& number, const QHash<QString, int64_t>& pieces) {
        const db::Document d = sale(number);
        QtyByLine chosen;
        for (const db::DocumentLine& l : await(docs->linesOf(d.id)))
            if (pieces.contains(l.label)) chosen.insert(l.id, pieces.value(l.label) * 1000);
        try {
            return QStringLiteral("pays back %1").arg(
                await(docs->creditNoteForReturn(d.id, chosen, QStringLiteral("cash"), std::nullopt)).paidBack);
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        }
    }

    QString cancel(const QString& number) {
        try {
            await(docs->cancel(sale(number).id, std::nullopt));
            return QStringLiteral("cancelled");
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        }
    }

    QTemporaryDir dir;
    std::unique_ptr<db::AppDatabase> store;
    std::unique_ptr<DocumentService> docs;
};

// The shop as the previous version left it: TK-2026-0001 (Lina, 2 dish soaps) with AV-2026-0001
// noted "TK-2026-0001" for one soap; TK-2026-0002 (Karim, a shampoo and 2 biscuits) with AV-2026-0003
// for the shampoo, its note left empty; TK-2026-0003 (walk-in, oil) with AV-2026-0002 on Lina, noted
// "TK-2026-0003"; TK-2026-0004 (Karim, 1 biscuits) with AV-2026-0004 for it, its note left empty.
TEST_P(OldShop, EachOldCreditNoteCountsOnceAgainstItsSale) {
    // What is left to return of each sale.
    const std::vector<std::pair<QString, QStringList>> left{
        {QStringLiteral("TK-2026-0001"), {QStringLiteral("Dish soap 1/2")}},
        {QStringLiteral("TK-2026-0002"), {QStringLiteral("Shampoo 0/1"), QStringLiteral("Biscuits 2/2")}},
        {QStringLiteral("TK-2026-0003"), {QStringLiteral("Oil 0/1")}},
        // Karim's second packet: its credit note could belong to either of his sales.
        {QStringLiteral("TK-2026-0004"), {QStringLiteral("Biscuits 1/1")}},
    };
    for (const auto& [number, expected] : left) EXPECT_EQ(leftToReturn(number), expected) << number.toStdString();

    // The sale under a credit note does not cancel.
    const std::vector<std::pair<QString, QString>> cancels{
        {QStringLiteral("TK-2026-0001"), QStringLiteral("cancel its returns first: AV-2026-0001")},
        {QStringLiteral("TK-2026-0002"), QStringLiteral("cancel its returns first: AV-2026-0003")},
        {QStringLiteral("TK-2026-0003"), QStringLiteral("cancel its returns first: AV-2026-0002")},
    };
    for (const auto& [number, expected] : cancels) EXPECT_EQ(cancel(number), expected) << number.toStdString();

    // What came back once does not come back again.
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0003"), {{QStringLiteral("Oil"), 1}}),
              QStringLiteral("more than is left to return"));
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0002"), {{QStringLiteral("Shampoo"), 1}, {QStringLiteral("Biscuits"), 2}}),
              QStringLiteral("more than is left to return"));

    // The empty-noted credit note two sales could have brought back: the data check names it with both.
    BackupService backups(*store, dir.path());
    const HealthReport report = await(backups.check());
    EXPECT_FALSE(report.ok());
    ASSERT_EQ(report.returnConflicts.size(), 1u);
    const ReturnConflict& unknown = report.returnConflicts.front();
    EXPECT_EQ(unknown.kind, ReturnConflict::Kind::SaleUnknown);
    EXPECT_EQ(unknown.creditNotes, QStringList{QStringLiteral("AV-2026-0004")});
    EXPECT_EQ(unknown.candidateSales, (QStringList{QStringLiteral("TK-2026-0002"), QStringLiteral("TK-2026-0004")}));

    // The owner links it to the sale it was made for: it counts there, the check is clean.
    await(linkCreditNoteToSale(*store, {}, unknown.creditNoteIds.value(0), unknown.candidateSaleIds.value(1)));
    EXPECT_TRUE(await(backups.check()).ok());
    EXPECT_EQ(leftToReturn(QStringLiteral("TK-2026-0004")), QStringList{QStringLiteral("Biscuits 0/1")});
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0002"), {{QStringLiteral("Biscuits"), 2}}), QStringLiteral("pays back 10000"));
}

INSTANTIATE_TEST_SUITE_P(Doors, OldShop,
                         ::testing::Values(Door::Upgrade, Door::Restore, Door::RestoreProtected, Door::OlderPeer),
                         doorName);

// --- the rule for a credit note that names no sale -------------------------------------------

class CreditNoteOfNoSale : public DocumentFixture {
protected:
    void later() { *clock = clock->addSecs(60); }

    db::Document sell(const std::optional<QString>& customer, std::vector<DocLine> lines) {
        const db::Document d = save(customer ? QStringLiteral("invoice") : QStringLiteral("receipt"), lines, customer);
        later();
        return d;
    }

    QStringList toLink() {
        return sync([](db::Session& s) {
            QStringList out;
            for (const db::CreditNoteToLink& c : db::creditNotesToLinkIn(s)) out << c.saleIds;
            return out;
        });
    }
};

struct NoSaleCase {
    const char* name;
    enum Other { None, Also, Later, OtherCustomer, OtherPrice, AlreadyBack, Cancelled } other;
    bool freeText = false;
    bool walkIn = false;
    bool secondLineOnlyInOther = false;
    const char* expected;  // "A": linked to the first sale; "A,B": listed with both; "": neither
};

TEST_F(CreditNoteOfNoSale, ItCountsAgainstTheOneEarlierSaleOfItsPartyThatHoldsIt) {
    const NoSaleCase cases[] = {
        {"one sale of the party holds it", NoSaleCase::None, false, false, false, "A"},
        {"two sales of the party hold it", NoSaleCase::Also, false, false, false, "A,B"},
        {"the other sale came after it", NoSaleCase::Later, false, false, false, "A"},
        {"the other sale is another customer's", NoSaleCase::OtherCustomer, false, false, false, "A"},
        {"the other sale sold it at another price", NoSaleCase::OtherPrice, false, false, false, "A"},
        {"the other sale's piece came back already", NoSaleCase::AlreadyBack, false, false, false, "A"},
        {"the other sale was cancelled", NoSaleCase::Cancelled, false, false, false, "A"},
        {"a line of no product, by its label and price", NoSaleCase::None, true, false, false, "A"},
        {"a line of no product two sales hold", NoSaleCase::Also, true, false, false, "A,B"},
        {"a walk-in credit note of a walk-in sale", NoSaleCase::None, false, true, false, "A"},
        {"no sale holds every line", NoSaleCase::OtherPrice, false, false, true, ""},
    };
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000);
    const db::Product oil = product(QStringLiteral("Oil"), 65000, 100000);
    for (const NoSaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        const std::optional<QString> karim =
            c.walkIn ? std::nullopt : std::optional<QString>(party(QStringLiteral("customer"), QStringLiteral("Karim")));
        const auto goods = [&](int64_t price) {
            return c.freeText ? freeLine(QStringLiteral("Pose etagere"), 1000, price) : line(soap, 1000, price);
        };
        const db::Document a = sell(karim, {goods(16000)});
        std::optional<db::Document> b;
        switch (c.other) {
        case NoSaleCase::None:
        case NoSaleCase::Later: break;
        case NoSaleCase::Also: b = sell(karim, {goods(16000)}); break;
        case NoSaleCase::OtherCustomer: b = sell(party(QStringLiteral("customer"), QStringLiteral("Lina")), {goods(16000)}); break;
        case NoSaleCase::OtherPrice:
            b = sell(karim, c.secondLineOnlyInOther ? std::vector<DocLine>{goods(15000), line(oil, 1000, 65000)}
                                                    : std::vector<DocLine>{goods(15000)});
            break;
        case NoSaleCase::AlreadyBack:
            b = sell(karim, {goods(16000)});
            await(docs->creditNoteForReturn(b->id, {{await(docs->linesOf(b->id)).at(0).id, 1000}}, QStringLiteral("cash"),
                                            std::nullopt));
            later();
            break;
        case NoSaleCase::Cancelled:
            b = sell(karim, {goods(16000)});
            await(docs->cancel(b->id, std::nullopt));
            break;
        }
        std::vector<DocLine> back{goods(16000)};
        if (c.secondLineOnlyInOther) back.push_back(line(oil, 1000, 65000));
        const db::Document note = olderCreditNote(*docs, back, 0, std::nullopt, karim);
        later();
        if (c.other == NoSaleCase::Later) sell(karim, {goods(16000)});

        const QString linked = document(note.id).saleId.value_or(QString());
        QStringList outcome;
        if (!linked.isEmpty()) outcome << (linked == a.id ? QStringLiteral("A") : QStringLiteral("B"));
        for (const QString& id : toLink())
            if (id == a.id || (b && id == b->id)) outcome << (id == a.id ? QStringLiteral("A") : QStringLiteral("B"));
        EXPECT_EQ(outcome.join(QLatin1Char(',')), QString::fromLatin1(c.expected));
    }
}

// The owner's link checks the sale again in its own transaction: a sale that no longer holds the
// credit note's goods, or no longer stands, is refused and nothing is linked.
TEST_F(CreditNoteOfNoSale, TheOwnersLinkIsRefusedWhereTheSaleCannotHoldIt) {
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const db::Document a = sell(karim, {line(soap, 1000, 16000)});
    const db::Document b = sell(karim, {line(soap, 1000, 16000)});
    const db::Document note = olderCreditNote(*docs, {line(soap, 1000, 16000)}, 16000, std::nullopt, karim);
    later();
    ASSERT_EQ(toLink(), (QStringList{a.id, b.id}));
    // Meanwhile the till took A's soap back, and B was cancelled.
    await(docs->creditNoteForReturn(a.id, {{await(docs->linesOf(a.id)).at(0).id, 1000}}, QStringLiteral("cash"),
                                    std::nullopt));
    await(docs->cancel(b.id, std::nullopt));
    const auto link = [&](const QString& sale) {
        return failure([&] { await(linkCreditNoteToSale(*db, {}, note.id, sale)); });
    };
    EXPECT_EQ(link(a.id), QStringLiteral("more than is left to return"));
    EXPECT_EQ(link(b.id), QStringLiteral("the sale is no longer final"));
    EXPECT_FALSE(document(note.id).saleId.has_value());

    // A third sale of his holds it: linked there, its lines to the sold line, and off the list.
    const db::Document c = sell(karim, {line(soap, 1000, 16000)});
    EXPECT_EQ(link(c.id), QStringLiteral("none"));
    EXPECT_EQ(document(note.id).saleId, c.id);
    EXPECT_EQ(await(docs->linesOf(note.id)).at(0).sourceLineId, await(docs->linesOf(c.id)).at(0).id);
    EXPECT_TRUE(toLink().isEmpty());
    EXPECT_EQ(link(c.id).left(7), QStringLiteral("state: ")) << "linked already";
}

// The look-up of the sales that could hold a credit note runs for each such credit note when a store
// is upgraded: it goes through the party's documents (a customer's credit note) or the product's
// lines (a walk-in one), never through every sale or every line.
TEST_F(CreditNoteOfNoSale, ItsSalesAreFoundThroughThePartyOrTheProduct) {
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    for (const std::optional<QString>& customer : {std::optional<QString>(karim), std::optional<QString>()}) {
        sell(customer, {line(soap, 1000, 16000)});
        olderCreditNote(*docs, {line(soap, 1000, 16000)}, 0, std::nullopt, customer, false);
        later();
    }
    auto ran = std::make_shared<std::vector<std::pair<QString, std::vector<db::SqlValue>>>>();
    sync([ran](db::Session& s) {
        s.observeStatements([ran](const QString& sql, const std::vector<db::SqlValue>& binds) {
            if (sql.contains(QLatin1String("d.party_id IS ?"))) ran->emplace_back(sql, binds);
        });
        EXPECT_EQ(db::linkCreditNotes(s), 2);
        s.observeStatements({});
    });
    ASSERT_EQ(ran->size(), 2u);
    // The party's credit note first (made first): its documents, then their lines; then the walk-in
    // one: the product's lines, then their documents.
    const QStringList expected[] = {
        {QStringLiteral("SEARCH d USING INDEX idx_doc_party_total "), QStringLiteral("SEARCH l USING INDEX idx_lines_doc ")},
        {QStringLiteral("SEARCH l USING INDEX idx_lines_product "), QStringLiteral("SEARCH d USING INDEX sqlite_autoindex_documents_1 ")}};
    for (std::size_t i = 0; i < ran->size(); ++i) {
        const QStringList steps = sync([&](db::Session& s) {
            QStringList out;
            for (const db::ResultRow& row : s.query(QStringLiteral("EXPLAIN QUERY PLAN ") + (*ran)[i].first, (*ran)[i].second))
                out << row.text(QStringLiteral("detail"));
            return out;
        });
        const QString plan = steps.join(QLatin1Char('\n'));
        for (qsizetype step = 0; step < expected[i].size(); ++step)
            EXPECT_TRUE(steps.value(step).startsWith(expected[i][step])) << plan.toStdString();
        for (const QString& step : steps) EXPECT_FALSE(step.startsWith(QLatin1String("SCAN "))) << plan.toStdString();
    }
}

// A credit note of an older PC may arrive before its sale (made on a third PC): linked when the
// sale comes.
TEST_F(CreditNoteOfNoSale, ACreditNoteThatArrivesBeforeItsSaleIsLinkedWhenTheSaleComes) {
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000);
    const db::Document sold = sell(std::nullopt, {line(soap, 1000, 16000)});
    const db::Document note = olderCreditNote(*docs, {line(soap, 1000, 16000)}, 16000, sold.number,
                                              party(QStringLiteral("customer"), QStringLiteral("Lina")), false);
    // The rows as an older PC sends them, the credit note first, the sale in a later batch.
    const auto rowsOf = [&](const QString& documentId) {
        QJsonArray out;
        sync([&](db::Session& s) {
            for (const auto& [table, where] : std::vector<std::pair<QString, QString>>{
                     {QStringLiteral("documents"), QStringLiteral("id = ?")},
                     {QStringLiteral("document_lines"), QStringLiteral("document_id = ?")}})
                for (const db::ResultRow& row :
                     s.query(QStringLiteral("SELECT * FROM ") + table + QStringLiteral(" WHERE ") + where, {documentId}))
                    out.append(olderPcRecord(table, row, {QStringLiteral("sale_id")}));
        });
        return out;
    };
    const QJsonArray noteRows = rowsOf(note.id), saleRows = rowsOf(sold.id);
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("DELETE FROM payments"));
        s.execute(QStringLiteral("DELETE FROM stock_movements WHERE document_id IS NOT NULL"));
        s.execute(QStringLiteral("DELETE FROM document_lines"));
        s.execute(QStringLiteral("DELETE FROM documents"));
    });
    sync::SyncService replication(*db);
    await(replication.ensureSetup());
    EXPECT_EQ(await(replication.apply(noteRows, false)), 0);
    EXPECT_FALSE(document(note.id).saleId.has_value());
    EXPECT_EQ(await(replication.apply(saleRows, false)), 0);
    EXPECT_EQ(document(note.id).saleId, sold.id);
}

}  // namespace
