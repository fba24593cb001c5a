// Credit notes the previous version wrote through the sale view's "Credit note" button, whatever
// way they reach this version (its store upgraded, its backup restored into a new shop, its rows
// sent by a PC still running it): each counts against its sale once, whatever customer the cashier
// picked; one with an empty note counts against the one earlier sale of its party that holds it,
// and when several could, the data check lists it for the owner to link.
#include "document_fixture.h"
#include "old_shop_fixture.h"
#include "support/old_shop.h"
#include "support/older_credit_note.h"

#include "core/db/undecided_credit_note_list.h"
#include "core/services/undecided_credit_notes.h"
#include "core/services/backup_encrypted.h"
#include "core/services/backup_service.h"
#include "core/services/data_check.h"
#include "core/sync/sync_service.h"

#include <QJsonArray>
#include <QJsonObject>

using namespace vantrel;
using namespace vantrel::test;

namespace {

// --- the previous version's own store ----------------------------------------------------------

std::string doorName(const ::testing::TestParamInfo<OldDoor>& info) {
    switch (info.param) {
    case OldDoor::Upgrade: return "Upgrade";
    case OldDoor::Restore: return "Restore";
    case OldDoor::RestoreProtected: return "RestoreProtected";
    case OldDoor::OlderPeer: return "OlderPeer";
    case OldDoor::OlderPeerOverLinks: return "OlderPeerOverLinks";
    }
    return "Unknown";
}

class OldShop : public OldShopFixture, public ::testing::TestWithParam<OldDoor> {
protected:
    void SetUp() override {
        openThrough(GetParam(), {old_shop::store(), old_shop::backup(), old_shop::protectedBackup(), old_shop::password(),
                                 QString()});
    }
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
    ASSERT_EQ(report.returnCases.size(), 1);
    const ReturnCase& unknown = report.returnCases.front();
    EXPECT_EQ(unknown.kind, ReturnCase::Kind::UndecidedCreditNote);
    EXPECT_EQ(unknown.creditNotes, QStringList{QStringLiteral("AV-2026-0004")});
    EXPECT_EQ(unknown.candidateSales, (QStringList{QStringLiteral("TK-2026-0004"), QStringLiteral("TK-2026-0002")}));

    // The owner links it to the sale it was made for: it counts there, the check is clean.
    await(linkCreditNoteToSale(*store, {}, unknown.creditNoteIds.value(0), unknown.candidateSaleIds.value(0)));
    EXPECT_TRUE(await(backups.check()).ok());
    EXPECT_EQ(leftToReturn(QStringLiteral("TK-2026-0004")), QStringList{QStringLiteral("Biscuits 0/1")});
    EXPECT_EQ(giveBack(QStringLiteral("TK-2026-0002"), {{QStringLiteral("Biscuits"), 2}}), QStringLiteral("pays back 10000"));
}

INSTANTIATE_TEST_SUITE_P(Doors, OldShop,
                         ::testing::Values(OldDoor::Upgrade, OldDoor::Restore, OldDoor::RestoreProtected, OldDoor::OlderPeer),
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
            for (const UndecidedCreditNote& c : undecidedCreditNotesIn(s)) out << c.saleIds;
            return out;
        });
    }
    // `n` walk-in receipts of one piece of `p` at `price`, one a second from `from`, written straight
    // into the store (a till's months of sales in a moment); their ids `tag` + "00001"….
    void walkInSalesRaw(const QString& tag, const db::Product& p, int64_t price, int n, int64_t from) {
        sync([&](db::Session& s) {
            s.execute(QStringLiteral(
                          "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ?) "
                          "INSERT INTO documents (id, created_at, updated_at, device_id, kind, number, date, status, "
                          "subtotal, total) SELECT printf('%s%05d', ?, i), ? + i, ? + i, 'dev-1', 'receipt', "
                          "printf('TK%s-%05d', upper(?), i), ? + i, 'final', ?, ? FROM n"),
                      {int64_t{n}, tag, from, from, tag, from, price, price});
            s.execute(QStringLiteral(
                          "INSERT INTO document_lines (id, created_at, updated_at, device_id, document_id, product_id, "
                          "label, qty, unit_price, line_total, position) SELECT 'l' || id, created_at, created_at, "
                          "'dev-1', id, ?, ?, 1000, ?, ?, 0 FROM documents WHERE id LIKE ? || '%'"),
                      {p.id, p.name, price, price, tag});
        });
    }

    // The steps of SQLite's plan for the statement.
    QStringList planOf(const QString& sql, const std::vector<db::SqlValue>& binds) {
        return sync([&](db::Session& s) {
            QStringList out;
            for (const db::ResultRow& row : s.query(QStringLiteral("EXPLAIN QUERY PLAN ") + sql, binds))
                out << row.text(QStringLiteral("detail"));
            return out;
        });
    }

    // Where the credit note stands, its sales named by `named`: "=A" tied to A; "B,A" listed with
    // the sales that can still hold it, and "~C" for one whose goods came back; "" neither.
    template <class Named>
    QString outcomeOf(const QString& creditNoteId, Named named) {
        if (const auto linked = document(creditNoteId).saleId) return QStringLiteral("=") + named(*linked);
        const std::vector<UndecidedCreditNote> listed = sync([](db::Session& s) { return undecidedCreditNotesIn(s); });
        for (const UndecidedCreditNote& c : listed) {
            if (c.creditNoteId != creditNoteId) continue;
            QStringList open, spent;
            for (const QString& id : c.saleIds) open << named(id);
            for (const QString& id : c.spentSaleIds) spent << QStringLiteral("~") + named(id);
            return (QStringList{open.join(QLatin1Char(','))} + spent).join(QLatin1Char(' ')).trimmed();
        }
        return QString();
    }

    // The sales the credit note is listed with, in the order offered.
    QStringList toLink(const QString& creditNoteId) {
        return sync([creditNoteId](db::Session& s) {
            for (const UndecidedCreditNote& c : undecidedCreditNotesIn(s))
                if (c.creditNoteId == creditNoteId) return c.saleIds;
            return QStringList();
        });
    }
};

struct NoSaleCase {
    const char* name;
    enum Other { None, Also, Later, OtherCustomer, OtherPrice, OtherText, AlreadyBack, Cancelled } other;
    bool freeText = false;
    bool walkIn = false;
    bool secondLineOnlyInOther = false;
    // "=A": tied to the first sale; "B,A": listed with those that can still hold it, in the order
    // offered, and "~B" for one whose goods came back; "": neither.
    const char* expected;
};

// A credit note that names no sale is tied only to the one sale, of any party, that could hold it;
// where another could too (its own customer's or not, even one whose goods came back), it is listed
// for the owner with all of them, its own customer's first, the nearest first.
TEST_F(CreditNoteOfNoSale, ItIsTiedOnlyToTheOneSaleThatCouldHoldIt) {
    const NoSaleCase cases[] = {
        {"one sale of the party holds it", NoSaleCase::None, false, false, false, "=A"},
        {"two sales of the party hold it", NoSaleCase::Also, false, false, false, "B,A"},
        {"the other sale came after it", NoSaleCase::Later, false, false, false, "=A"},
        {"the other sale is another customer's", NoSaleCase::OtherCustomer, false, false, false, "A,B"},
        {"the other sale sold it at another price", NoSaleCase::OtherPrice, false, false, false, "=A"},
        {"the other sale's piece came back already", NoSaleCase::AlreadyBack, false, false, false, "A ~B"},
        {"the other sale was cancelled before it", NoSaleCase::Cancelled, false, false, false, "=A"},
        {"a line of no product, by its label and price", NoSaleCase::None, true, false, false, "=A"},
        {"a line of no product two sales hold", NoSaleCase::Also, true, false, false, "B,A"},
        {"a line of no product another customer's sale holds", NoSaleCase::OtherCustomer, true, false, false, "A,B"},
        {"another text at the same price is other goods", NoSaleCase::OtherText, true, false, false, "=A"},
        {"a walk-in credit note of a line of no product", NoSaleCase::None, true, true, false, "=A"},
        {"a walk-in credit note of a line of no product two sales hold", NoSaleCase::Also, true, true, false, "B,A"},
        {"a walk-in credit note of a walk-in sale", NoSaleCase::None, false, true, false, "=A"},
        {"no sale holds every line", NoSaleCase::OtherPrice, false, false, true, ""},
    };
    int round = 0;
    for (const NoSaleCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Its own goods each time: the sales of the other cases hold none of them.
        ++round;
        const db::Product soap = product(QStringLiteral("Dish soap %1").arg(round), 16000, 100000);
        const db::Product oil = product(QStringLiteral("Oil %1").arg(round), 65000, 100000);
        const std::optional<QString> karim =
            c.walkIn ? std::nullopt : std::optional<QString>(party(QStringLiteral("customer"), QStringLiteral("Karim")));
        const auto goods = [&](int64_t price) {
            return c.freeText ? freeLine(QStringLiteral("Pose etagere %1").arg(round), 1000, price) : line(soap, 1000, price);
        };
        const db::Document a = sell(karim, {goods(16000)});
        std::optional<db::Document> b;
        switch (c.other) {
        case NoSaleCase::None:
        case NoSaleCase::Later: break;
        case NoSaleCase::Also: b = sell(karim, {goods(16000)}); break;
        case NoSaleCase::OtherCustomer: b = sell(party(QStringLiteral("customer"), QStringLiteral("Lina")), {goods(16000)}); break;
        case NoSaleCase::OtherText:
            b = sell(karim, {freeLine(QStringLiteral("Livraison %1").arg(round), 1000, 16000)});
            break;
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

        const auto named = [&](const QString& id) { return id == a.id ? QStringLiteral("A") : QStringLiteral("B"); };
        EXPECT_EQ(outcomeOf(note.id, named), QString::fromLatin1(c.expected));
    }
}

// Goods of free text count by their text and unit price, as a product's do: invoices for P and Q
// each hold "Installation" at 2 000 DA, and an old credit note of that line, on P or on no one, may
// belong to either; each invoice's cancel asks about it. Fault: P's credit note was tied to P's
// invoice without a word and Q's cancel asked nothing; the walk-in one was never listed and
// guarded no sale.
TEST_F(CreditNoteOfNoSale, GoodsOfFreeTextAreWeighedByTheirTextAndPriceAsAProductsAre) {
    for (const bool onP : {true, false}) {
        SCOPED_TRACE(onP ? "the credit note on P" : "a walk-in credit note");
        const QString p = party(QStringLiteral("customer"), QStringLiteral("P"));
        const QString q = party(QStringLiteral("customer"), QStringLiteral("Q"));
        const QString text = onP ? QStringLiteral("Installation") : QStringLiteral("Pose climatiseur");
        const db::Document forP = sell(p, {freeLine(text, 1000, 200000)});
        const db::Document forQ = sell(q, {freeLine(text.toUpper() + QLatin1Char(' '), 1000, 200000)});
        const db::Document note = olderCreditNote(*docs, {freeLine(text, 1000, 200000)}, 200000, std::nullopt,
                                                  onP ? std::optional<QString>(p) : std::nullopt);
        later();
        const auto named = [&](const QString& id) { return id == forP.id ? QStringLiteral("P") : QStringLiteral("Q"); };
        EXPECT_EQ(outcomeOf(note.id, named), onP ? QStringLiteral("P,Q") : QStringLiteral("Q,P"));
        const QString asks = QStringLiteral("a credit note that names no sale may belong to %1: ") + note.number;
        EXPECT_EQ(failure([&] { await(docs->cancel(forQ.id, std::nullopt)); }), asks.arg(forQ.number));
        EXPECT_EQ(failure([&] { await(docs->cancel(forP.id, std::nullopt)); }), asks.arg(forP.number));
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
    ASSERT_EQ(toLink(), (QStringList{b.id, a.id}));
    // Meanwhile the till took A's soap back, and B was cancelled, each said not to be its sale.
    const CreditNoteAnswers elsewhere{{note.id, CreditNoteAnswer::madeForAnotherSale}};
    await(docs->creditNoteForReturn(a.id, {{await(docs->linesOf(a.id)).at(0).id, 1000}}, QStringLiteral("cash"),
                                    std::nullopt, false, elsewhere));
    await(docs->cancel(b.id, std::nullopt, elsewhere));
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

// The look-ups of the sales that could hold a credit note run for each such credit note when a
// store is upgraded: through the party's documents (a customer's credit note), the product's lines
// (the walk-in sales of a product of few lines), or back in time through the walk-in sales (those
// of a staple sold in thousands of them); never through every sale or every line.
TEST_F(CreditNoteOfNoSale, ItsSalesAreFoundThroughThePartyTheProductOrTheWalkInSalesBackInTime) {
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000);
    const db::Product flour = product(QStringLiteral("Flour"), 5000, 100000);
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    const QString lina = party(QStringLiteral("customer"), QStringLiteral("Lina"));
    walkInSalesRaw(QStringLiteral("flour"), flour, 5000, 2001, clock->toSecsSinceEpoch() - 10000);
    for (const std::optional<QString>& customer : {std::optional<QString>(karim), std::optional<QString>()}) {
        sell(customer, {line(soap, 1000, 16000)});
        olderCreditNote(*docs, {line(soap, 1000, 16000)}, 0, std::nullopt, customer, false);
        later();
    }
    olderCreditNote(*docs, {line(flour, 1000, 5000)}, 0, std::nullopt, lina, false);
    later();
    // Each look-up, named by what only its statement says.
    const std::pair<const char*, QStringList> lookUps[] = {
        {"d.party_id = ?",
         {QStringLiteral("SEARCH d USING INDEX idx_doc_party_total "), QStringLiteral("SEARCH l USING INDEX idx_lines_doc ")}},
        {"l.unit_price = ? AND l.deleted_at IS NULL AND d.created_at <= ?",
         {QStringLiteral("SEARCH l USING INDEX idx_lines_product_price "),
          QStringLiteral("SEARCH d USING INDEX sqlite_autoindex_documents_1 ")}},
        {"+d.party_id IS NULL OR",
         {QStringLiteral("SEARCH d USING INDEX idx_doc_created "), QStringLiteral("CORRELATED SCALAR SUBQUERY"),
          QStringLiteral("SEARCH l USING INDEX idx_lines_doc "),
          // Only the documents of one second are sorted by id: read nearest first as they come.
          QStringLiteral("USE TEMP B-TREE FOR RIGHT PART OF ORDER BY")}},
    };
    auto ran = std::make_shared<std::vector<std::pair<QString, std::vector<db::SqlValue>>>>();
    sync([ran](db::Session& s) {
        s.observeStatements([ran](const QString& sql, const std::vector<db::SqlValue>& binds) {
            if (sql.contains(QLatin1String("d.party_id"))) ran->emplace_back(sql, binds);
        });
        linkOlderCreditNotesIn(s);
        s.observeStatements({});
    });
    for (const auto& [says, expected] : lookUps) {
        SCOPED_TRACE(says);
        const auto it = std::find_if(ran->begin(), ran->end(),
                                     [says = says](const auto& r) { return r.first.contains(QLatin1String(says)); });
        ASSERT_NE(it, ran->end());
        const QStringList steps = planOf(it->first, it->second);
        const QString plan = steps.join(QLatin1Char('\n'));
        for (qsizetype step = 0; step < expected.size(); ++step)
            EXPECT_TRUE(steps.value(step).startsWith(expected[step])) << plan.toStdString();
        for (const QString& step : steps) EXPECT_FALSE(step.startsWith(QLatin1String("SCAN "))) << plan.toStdString();
    }
}

// Every batch of rows a PC receives is looked at for credit notes to link (a PC of schema 14 sends
// its unlinked ones with sale_id null): the batch's documents are read by their own ids, never
// through the index of their kind, which would read every sale of the store for each batch.
TEST_F(CreditNoteOfNoSale, ABatchOfRowsIsLookedAtThroughItsOwnIds) {
    const db::Product soap = product(QStringLiteral("Dish soap"), 16000, 100000);
    const db::Document sold = sell(std::nullopt, {line(soap, 1000, 16000)});
    auto ran = std::make_shared<std::vector<std::pair<QString, std::vector<db::SqlValue>>>>();
    sync([ran, sold](db::Session& s) {
        s.observeStatements([ran](const QString& sql, const std::vector<db::SqlValue>& binds) {
            if (sql.contains(QLatin1String("json_each"))) ran->emplace_back(sql, binds);
        });
        linkOlderCreditNotesIn(s, {sold.id}, {});
        s.observeStatements({});
    });
    ASSERT_EQ(ran->size(), 2u);
    for (const auto& [sql, binds] : *ran) {
        const QStringList steps = planOf(sql, binds);
        const QString plan = steps.join(QLatin1Char('\n'));
        for (const QString& step : steps) {
            EXPECT_FALSE(step.contains(QLatin1String("idx_doc_kind_date"))) << plan.toStdString();
            EXPECT_FALSE(step.startsWith(QLatin1String("SCAN ")) && !step.contains(QLatin1String("json_each")))
                << plan.toStdString();
        }
    }
}

// A staple's walk-in sales are read back in time from the credit note, a few thousand at most;
// when those hold too few, the product's lines are read after all: the nearest sales that held it
// are found however far back they are.
TEST_F(CreditNoteOfNoSale, WalkInSalesFarBackAreFoundToo) {
    const db::Product flour = product(QStringLiteral("Flour"), 5000, 100000);
    const db::Product sugar = product(QStringLiteral("Sugar"), 9000, 100000);
    const int64_t start = clock->toSecsSinceEpoch() - 20000;
    walkInSalesRaw(QStringLiteral("flour"), flour, 5000, 2001, start);
    walkInSalesRaw(QStringLiteral("sugar"), sugar, 9000, 4001, start + 5000);
    const db::Document note = olderCreditNote(*docs, {line(flour, 1000, 5000)}, 5000, std::nullopt,
                                              party(QStringLiteral("customer"), QStringLiteral("Lina")));
    const QStringList listed = toLink(note.id);
    EXPECT_EQ(listed.size(), undecidedSalesKept);
    EXPECT_EQ(listed.mid(0, 5), (QStringList{QStringLiteral("flour02001"), QStringLiteral("flour02000"),
                                             QStringLiteral("flour01999"), QStringLiteral("flour01998"),
                                             QStringLiteral("flour01997")}));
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

// --- walk-in sales ---------------------------------------------------------------------------

// The earlier editor refused a walk-in credit note, so the return of a walk-in sale through the
// old button was saved on whichever customer the cashier picked, its note often left empty. When
// no sale of its party held it, the walk-in sales before it that held every one of its lines (with
// room after the returns made before it) are weighed: linked to the one, or listed for the owner,
// the nearest first, at most a handful. Fault: such a credit note was neither linked nor listed,
// and its sale's goods and money could come back again with nothing said.
struct WalkInCase {
    const char* name;
    // The sales in the order made, with "|" where the credit note was made: "W" a walk-in sale of
    // the oil, "w" one at another price, "R" one whose oil came back at the till before the credit
    // note, "P" a sale to the credit note's customer, "O" one to another customer.
    const char* sales;
    // As outcomeOf says it, the sales numbered 1 = the first made.
    const char* expected;
    bool walkInNote = false;     // the credit note itself names no customer
    bool returnedAfter = false;  // the first sale's oil came back at the till after the credit note
};

TEST_F(CreditNoteOfNoSale, AWalkInSalesReturnOnACustomerIsTiedOnlyWhereNoOtherSaleCouldHoldIt) {
    const WalkInCase cases[] = {
        {"one walk-in sale held it", "W|", "=1"},
        {"seven walk-in sales held it: all listed, the nearest first", "WWWWWWW|", "7,6,5,4,3,2,1"},
        {"no sale held it: nothing, and nothing to say", "w|", ""},
        {"a sale of its customer and a walk-in sale held it: both, its customer's first", "PW|", "1,2"},
        {"two sales of its customer and a walk-in sale", "PPW|", "2,1,3"},
        {"a walk-in sale made after it", "W|W", "=1"},
        {"a walk-in sale whose oil came back before it: listed with it", "WR|", "1 ~2"},
        {"another customer's sale and a walk-in sale", "OW|", "2,1"},
        {"a walk-in credit note: the walk-in sales, the nearest first", "WW|", "2,1", true},
        {"the oil came back at the till after it, while it counted against no sale", "W|", "=1", false, true},
    };
    const QString lina = party(QStringLiteral("customer"), QStringLiteral("Lina"));
    const QString karim = party(QStringLiteral("customer"), QStringLiteral("Karim"));
    int round = 0;
    for (const WalkInCase& c : cases) {
        SCOPED_TRACE(c.name);
        // Its own product each time: the walk-in sales of the other cases hold none of it.
        const db::Product oil = product(QStringLiteral("Oil %1").arg(++round), 65000, 100000);
        const std::optional<QString> customer = c.walkInNote ? std::nullopt : std::optional<QString>(lina);
        std::vector<db::Document> sold;
        std::optional<db::Document> note;
        const auto makeNote = [&] {
            note = olderCreditNote(*docs, {line(oil, 1000, 65000)}, 65000, std::nullopt, customer, !c.returnedAfter);
            later();
        };
        for (const char* k = c.sales; *k; ++k) {
            switch (*k) {
            case '|': makeNote(); break;
            case 'W': sold.push_back(sell(std::nullopt, {line(oil, 1000, 65000)})); break;
            case 'w': sold.push_back(sell(std::nullopt, {line(oil, 1000, 60000)})); break;
            case 'P': sold.push_back(sell(lina, {line(oil, 1000, 65000)})); break;
            case 'O': sold.push_back(sell(karim, {line(oil, 1000, 65000)})); break;
            case 'R':
                sold.push_back(sell(std::nullopt, {line(oil, 1000, 65000)}));
                await(docs->creditNoteForReturn(sold.back().id, {{await(docs->linesOf(sold.back().id)).at(0).id, 1000}},
                                                QStringLiteral("cash"), std::nullopt));
                later();
                break;
            }
        }
        ASSERT_TRUE(note.has_value());
        if (c.returnedAfter) {
            await(docs->creditNoteForReturn(sold.at(0).id, {{await(docs->linesOf(sold.at(0).id)).at(0).id, 1000}},
                                            QStringLiteral("cash"), std::nullopt));
            sync([](db::Session& s) { linkOlderCreditNotesIn(s); });
        }
        const auto named = [&](const QString& id) {
            for (std::size_t i = 0; i < sold.size(); ++i)
                if (sold[i].id == id) return QString::number(i + 1);
            return QStringLiteral("?");
        };
        EXPECT_EQ(outcomeOf(note->id, named), QString::fromLatin1(c.expected));
    }
}

// The till let the walk-in sale's oil come back again while its old credit note counted against
// no sale (the store was at schema 14). Linked to the sale that held it when it was made, the oil
// now came back twice, and the checks say so instead of "Everything is consistent".
TEST_F(CreditNoteOfNoSale, AReturnMadeWhileItCountedAgainstNoSaleIsToldAsGoodsThatCameBackTwice) {
    const db::Product oil = product(QStringLiteral("Oil"), 65000, 100000);
    const db::Document walkIn = sell(std::nullopt, {line(oil, 1000, 65000)});
    const db::Document note = olderCreditNote(*docs, {line(oil, 1000, 65000)}, 65000, std::nullopt,
                                              party(QStringLiteral("customer"), QStringLiteral("Lina")), false);
    later();
    const CreditNote again = await(docs->creditNoteForReturn(
        walkIn.id, {{await(docs->linesOf(walkIn.id)).at(0).id, 1000}}, QStringLiteral("cash"), std::nullopt));
    sync([](db::Session& s) { linkOlderCreditNotesIn(s); });
    EXPECT_EQ(document(note.id).saleId, walkIn.id);
    const HealthReport report = await(BackupService(*db, dir.path()).check());
    ASSERT_EQ(report.returnCases.size(), 1);
    EXPECT_EQ(report.returnCases[0].kind, ReturnCase::Kind::ReturnedTwice);
    EXPECT_EQ(report.returnCases[0].saleNumber, walkIn.number);
    EXPECT_EQ(report.returnCases[0].creditNotes, (QStringList{note.number, again.document.number}));
    // Both made on this PC: the cause said is two credit notes for the same goods, not two PCs that
    // had not synced (what it said before, on a store that never had a second PC).
    const L en(Lang::En);
    const QString numbers = isolate(note.number) + QStringLiteral(" and ") + isolate(again.document.number);
    EXPECT_EQ(returnCaseSentence(report.returnCases[0], en),
              QStringLiteral("More came back of sale ") + isolate(walkIn.number) +
                  QStringLiteral(" than was sold: credit notes ") + numbers +
                  QStringLiteral(" were made for the same goods. Cancel the one too many and take back from the "
                                 "customer what it paid out."));
    // Made on two PCs, it says so.
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("UPDATE documents SET device_id = 'dev-2' WHERE id = ?"), {again.document.id});
    });
    const ReturnCases twoPcs = await(BackupService(*db, dir.path()).check()).returnCases;
    ASSERT_EQ(twoPcs.size(), 1u);
    EXPECT_TRUE(twoPcs[0].onSeveralPcs);
    EXPECT_EQ(returnCaseSentence(twoPcs[0], en),
              QStringLiteral("More came back of sale ") + isolate(walkIn.number) +
                  QStringLiteral(" than was sold: credit notes ") + numbers +
                  QStringLiteral(" were made on two PCs before they synced. Cancel the one too many and take back "
                                 "from the customer what it paid out."));
}

// The owner is offered only the listed sales that can still hold the credit note. Each sale it
// could belong to asks before giving its oil back; said not to be its sale, it is offered no more,
// and once one sale is left the sentence says so. A return that nobody was asked about (a PC of an
// earlier version made it) leaves the sale offered no more too, but named: its oil may have been
// paid back twice, and with no other sale left that is what the check says, in its own words.
// Fault: the notice kept offering every listed sale, and pressing one answered with the till's
// "That is more than is left of the sale to return"; a return under it was never told.
TEST_F(CreditNoteOfNoSale, TheOwnerIsOfferedOnlyTheSalesThatCanStillHoldIt) {
    const db::Product oil = product(QStringLiteral("Oil"), 65000, 100000);
    std::vector<db::Document> walkIns;
    for (int i = 0; i < 3; ++i) walkIns.push_back(sell(std::nullopt, {line(oil, 1000, 65000)}));
    const db::Document note = olderCreditNote(*docs, {line(oil, 1000, 65000)}, 65000, std::nullopt,
                                              party(QStringLiteral("customer"), QStringLiteral("Lina")));
    later();
    const auto offered = [&] {
        const ReturnCases listed = await(BackupService(*db, dir.path()).check()).returnCases;
        EXPECT_EQ(listed.size(), 1u);
        return listed.empty() ? ReturnCase{} : listed.front();
    };
    EXPECT_EQ(offered().candidateSales, (QStringList{walkIns[2].number, walkIns[1].number, walkIns[0].number}));

    const auto tillReturn = [&](const db::Document& sale, const CreditNoteAnswers& answers) {
        const QString done = failure([&] {
            await(docs->creditNoteForReturn(sale.id, {{await(docs->linesOf(sale.id)).at(0).id, 1000}},
                                            QStringLiteral("cash"), std::nullopt, false, answers));
        });
        later();
        return done;
    };
    const CreditNoteAnswers elsewhere{{note.id, CreditNoteAnswer::madeForAnotherSale}};
    EXPECT_EQ(tillReturn(walkIns[2], {}), QStringLiteral("a credit note that names no sale may belong to ") +
                                              walkIns[2].number + QStringLiteral(": ") + note.number);
    EXPECT_EQ(tillReturn(walkIns[2], elsewhere), QStringLiteral("none"));
    ReturnCase c = offered();
    EXPECT_EQ(c.candidateSales, (QStringList{walkIns[1].number, walkIns[0].number}));
    EXPECT_EQ(c.candidateSaleIds, (QStringList{walkIns[1].id, walkIns[0].id}));
    EXPECT_TRUE(c.spentSales.isEmpty());

    EXPECT_EQ(tillReturn(walkIns[1], elsewhere), QStringLiteral("none"));
    const L en(Lang::En);
    EXPECT_EQ(returnCaseSentence(offered(), en),
              QStringLiteral("Credit note ") + isolate(note.number) +
                  QStringLiteral(" names no sale, and of the sales it could belong to only ") +
                  isolate(walkIns[0].number) +
                  QStringLiteral(" can still hold it: it counts against no sale until it is linked. Link it to ") +
                  isolate(walkIns[0].number) + QStringLiteral(" if it was made for that sale."));

    // The last one's oil comes back with nobody asked, as a PC of an earlier version takes it back.
    EXPECT_EQ(tillReturn(walkIns[0], elsewhere), QStringLiteral("none"));
    sync([&](db::Session& s) {
        s.execute(QStringLiteral("DELETE FROM audit_log WHERE entity_id = ? AND details = ?"), {note.id, walkIns[0].id});
    });
    c = offered();
    EXPECT_EQ(c.kind, ReturnCase::Kind::PaidBackTwice);
    EXPECT_TRUE(c.candidateSales.isEmpty());
    EXPECT_EQ(c.creditNotes, QStringList{note.number});
    EXPECT_EQ(c.saleNumber, walkIns[0].number);
    EXPECT_EQ(returnCaseSentence(c, en),
              QStringLiteral("Credit note ") + isolate(note.number) + QStringLiteral(" names no sale, and the only sale "
                                                                                     "that held its goods, ") +
                  isolate(walkIns[0].number) + QStringLiteral(", had already given them back (") +
                  isolate(c.earlierCreditNotes.value(0)) +
                  QStringLiteral("): it is a second credit note for goods already paid back. It counts against no "
                                 "sale. Unless it was a goodwill credit, cancel it and take back from the customer what "
                                 "it paid out."));
    EXPECT_EQ(failure([&] { await(linkCreditNoteToSale(*db, {}, note.id, walkIns[0].id)); }),
              QStringLiteral("more than is left to return"));
}

}  // namespace

namespace {

// A staple sold in many walk-in sales: every kept sale is offered to the owner, the sentence names
// the nearest few and counts the rest, and once the count reached its bound it says "at least"
// rather than a number of sales that is not the whole.
TEST_F(CreditNoteOfNoSale, TheSentenceNamesTheNearestFewAndCountsTheRestHonestly) {
    const db::Product tea = product(QStringLiteral("Tea"), 30000, 100000);
    const struct {
        int sales;
        int offered;
        QString tail;
    } cases[] = {
        {7, 7, QStringLiteral(" ") + isolate(QStringLiteral("2")) + QStringLiteral(" more sales could hold it too.")},
        {undecidedSalesCounted + 4, undecidedSalesKept,
         QStringLiteral(" At least ") +
             isolate(QString::number(undecidedSalesCounted - returnCaseSalesShown)) +
             QStringLiteral(" more sales could hold it too.")},
    };
    int64_t price = 30000;
    for (const auto& c : cases) {
        price += 100;  // a price of each case's own, so the cases never hold each other's credit note
        for (int i = 0; i < c.sales; ++i) sell(std::nullopt, {line(tea, 1000, price)});
        const db::Document note = olderCreditNote(*docs, {line(tea, 1000, price)}, price, std::nullopt,
                                                  party(QStringLiteral("customer"), QStringLiteral("Lina")));
        later();
        ReturnCase found;
        for (const ReturnCase& r : await(BackupService(*db, dir.path()).check()).returnCases)
            if (r.creditNoteIds == QStringList{note.id}) found = r;
        EXPECT_EQ(found.candidateSaleIds.size(), c.offered) << c.sales;
        const QString said = returnCaseSentence(found, L(Lang::En));
        EXPECT_TRUE(said.endsWith(c.tail)) << said.toStdString();
    }
}

}  // namespace
