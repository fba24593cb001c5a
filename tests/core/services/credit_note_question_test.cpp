// What a return and a cancel ask about old credit notes that name no sale (credit_note_question.h).
// A cancel gives everything back: it asks about every credit note the sale could be the sale of. A
// return asks only about those the sale could no longer hold once its goods come back: a return of
// other goods, or of a part that leaves the credit notes their room, pays back at once. Faults: a
// return of one jar of jam from a sale whose milk an old credit note may have brought back asked
// about that credit note, and so did a return of one milk of five.
#include "document_fixture.h"
#include "support/older_credit_note.h"

#include "core/db/tables/audit_log.h"
#include "core/db/tables/users.h"
#include "core/services/credit_note_question.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class CreditNoteQuestion : public DocumentFixture {
protected:
    void later() { *clock = clock->addSecs(60); }

    db::Document sell(std::vector<DocLine> lines) {
        const db::Document d = save(QStringLiteral("receipt"), lines, std::nullopt);
        later();
        return d;
    }

    // Old credit notes of `pieces` each (their note empty, on a customer who bought nothing), of
    // goods that the sales made so far all held.
    std::vector<db::Document> oldCreditNotes(const db::Product& p, int64_t price, const std::vector<int>& pieces) {
        const QString lina = party(QStringLiteral("customer"), QStringLiteral("Lina"));
        std::vector<db::Document> out;
        for (int n : pieces) {
            out.push_back(olderCreditNote(*docs, {line(p, n * 1000, price)}, n * price, std::nullopt, lina));
            later();
        }
        return out;
    }

    // The return of `pieces` per product from `sale`, with the answers given: "pays back <amount>",
    // the refusal, or "asks about N1, N2" (the credit notes named, by their place in `notes`).
    QString giveBack(const db::Document& sale, const QHash<QString, int>& pieces, const std::vector<db::Document>& notes,
                     const CreditNoteAnswers& answers = {}, std::optional<QString> userId = std::nullopt,
                     std::optional<QString> answeredBy = std::nullopt) {
        QtyByLine chosen;
        for (const db::DocumentLine& l : await(docs->linesOf(sale.id)))
            if (pieces.contains(*l.productId)) chosen.insert(l.id, pieces.value(*l.productId) * 1000);
        try {
            return QStringLiteral("pays back %1")
                .arg(await(docs->creditNoteForReturn(sale.id, chosen, QStringLiteral("cash"), userId, false, answers,
                                                     answeredBy))
                         .paidBack);
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        } catch (const CreditNoteQuestionException& e) {
            return asked(e, notes);
        }
    }

    QString cancel(const db::Document& sale, const std::vector<db::Document>& notes) {
        try {
            await(docs->cancel(sale.id, std::nullopt));
            return QStringLiteral("cancelled");
        } catch (const RefusedException& e) {
            return QString::fromUtf8(e.what());
        } catch (const CreditNoteQuestionException& e) {
            return asked(e, notes);
        }
    }

    static QString asked(const CreditNoteQuestionException& e, const std::vector<db::Document>& notes) {
        QStringList named;
        for (const CreditNoteGoods& c : e.creditNotes()) {
            const auto at = std::find_if(notes.begin(), notes.end(), [&](const db::Document& d) { return d.id == c.id; });
            named << (at == notes.end() ? c.number : QStringLiteral("N%1").arg(at - notes.begin() + 1));
        }
        return QStringLiteral("asks about ") + named.join(QStringLiteral(", "));
    }

    static CreditNoteAnswers allAnswered(const std::vector<db::Document>& notes, CreditNoteAnswer answer) {
        CreditNoteAnswers out;
        for (const db::Document& n : notes) out.insert(n.id, answer);
        return out;
    }
};

struct ReturnCase {
    const char* name;
    int jam;                 // jars the sale sold (260 DA each), with
    int milk;                // its milk (120 DA each); another sale holds the credit notes' milk too
    std::vector<int> notes;  // the old credit notes, each of so many milk
    int jamBack;             // what comes back
    int milkBack;
    const char* expected;  // "pays back …", or the credit notes asked about
};

// The return of each case, the cancel asked before it; when asked, the return answered "made for
// another sale" pays back what it gives, once.
TEST_F(CreditNoteQuestion, AReturnAsksOnlyAboutTheCreditNotesTheSaleCouldNoLongerHold) {
    const ReturnCase cases[] = {
        {"a jar of jam of a sale whose milk may have come back", 2, 1, {1}, 1, 0, "pays back 26000"},
        {"both jars of jam", 2, 1, {1}, 2, 0, "pays back 52000"},
        {"its milk", 2, 1, {1}, 0, 1, "asks about N1"},
        {"jam and milk", 2, 1, {1}, 1, 1, "asks about N1"},
        {"one milk of five", 0, 5, {1}, 0, 1, "pays back 12000"},
        {"four milk of five", 0, 5, {1}, 0, 4, "pays back 48000"},
        {"the fifth milk", 0, 5, {1}, 0, 5, "asks about N1"},
        {"one milk of five, two credit notes of two that both still fit", 0, 5, {2, 2}, 0, 1, "pays back 12000"},
        {"two milk of five, two credit notes of two that no longer both fit", 0, 5, {2, 2}, 0, 2, "asks about N1, N2"},
        {"three milk of five, credit notes of two and one", 0, 5, {2, 1}, 0, 3, "asks about N1, N2"},
    };
    int round = 0;
    for (const ReturnCase& c : cases) {
        SCOPED_TRACE(c.name);
        ++round;  // goods of its own: no other case's credit note fits its sales
        const db::Product jam = product(QStringLiteral("Jam %1").arg(round), 26000, 100000);
        const db::Product milk = product(QStringLiteral("Milk %1").arg(round), 12000, 100000);
        std::vector<DocLine> sold;
        if (c.jam > 0) sold.push_back(line(jam, c.jam * 1000, 26000));
        if (c.milk > 0) sold.push_back(line(milk, c.milk * 1000, 12000));
        const db::Document sale = sell(sold);
        sell({line(milk, *std::max_element(c.notes.begin(), c.notes.end()) * 1000, 12000)});
        const std::vector<db::Document> notes = oldCreditNotes(milk, 12000, c.notes);
        QStringList all;
        for (std::size_t i = 0; i < notes.size(); ++i) all << QStringLiteral("N%1").arg(i + 1);

        // A cancel gives everything back: it asks about every one of them.
        EXPECT_EQ(cancel(sale, notes), QStringLiteral("asks about ") + all.join(QStringLiteral(", ")));
        const int64_t before = count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'"));
        const QHash<QString, int> back{{jam.id, c.jamBack}, {milk.id, c.milkBack}};
        const QString said = giveBack(sale, back, notes);
        EXPECT_EQ(said, QString::fromLatin1(c.expected));
        if (said.startsWith(QLatin1String("asks"))) {
            EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note'")), before)
                << "a question writes nothing";
            EXPECT_EQ(giveBack(sale, back, notes, allAnswered(notes, CreditNoteAnswer::madeForAnotherSale)),
                      QStringLiteral("pays back %1").arg(c.jamBack * 26000 + c.milkBack * 12000));
        }
    }
}

// The answers come first, so a tie counts in what is left; a return that then asks for more than
// is left is refused, and the tie with it.
TEST_F(CreditNoteQuestion, TheAnswersComeFirstAndARefusalUndoesThem) {
    const db::Product milk = product(QStringLiteral("Milk"), 12000, 100000);
    const db::Document sale = sell({line(milk, 2000, 12000)});
    sell({line(milk, 2000, 12000)});
    const std::vector<db::Document> notes = oldCreditNotes(milk, 12000, {1, 1});
    const CreditNoteAnswers tie{{notes[0].id, CreditNoteAnswer::madeForThisSale}};
    EXPECT_EQ(giveBack(sale, {{milk.id, 2}}, notes, tie), QStringLiteral("more than is left to return"));
    EXPECT_FALSE(document(notes[0].id).saleId.has_value());
    EXPECT_EQ(count(QStringLiteral("audit_log"), QStringLiteral("action = 'credit_note_linked'")), 0);
    // Tied, one milk is left, and the other credit note would no longer fit once it comes back.
    EXPECT_EQ(giveBack(sale, {{milk.id, 1}}, notes, tie), QStringLiteral("asks about N2"));
    EXPECT_FALSE(document(notes[0].id).saleId.has_value()) << "the question undid the tie";
    CreditNoteAnswers both = tie;
    both.insert(notes[1].id, CreditNoteAnswer::madeForAnotherSale);
    EXPECT_EQ(giveBack(sale, {{milk.id, 1}}, notes, both), QStringLiteral("pays back 12000"));
    EXPECT_EQ(document(notes[0].id).saleId, sale.id);
    EXPECT_EQ(giveBack(sale, {{milk.id, 1}}, notes), QStringLiteral("more than is left to return"));
}

// The answers are the user's who gave them: a manager who approved them at a cashier's till is
// named on their rows, the cashier on the return.
TEST_F(CreditNoteQuestion, TheAnswersAreRecordedAsTheirsWhoGaveThem) {
    const auto user = [&](const QString& name, const QString& role) {
        db::UsersCompanion rest;
        rest.role = role;
        return await(db->table<db::UsersTable>().insertReturning(db::UsersCompanion::insert(name, QStringLiteral("x"), rest))).id;
    };
    const QString cashier = user(QStringLiteral("Ali"), QStringLiteral("cashier"));
    const QString manager = user(QStringLiteral("Omar"), QStringLiteral("manager"));
    const db::Product milk = product(QStringLiteral("Milk"), 12000, 100000);
    const db::Document sale = sell({line(milk, 1000, 12000)});
    sell({line(milk, 1000, 12000)});
    const std::vector<db::Document> notes = oldCreditNotes(milk, 12000, {1, 1, 1});
    EXPECT_EQ(giveBack(sale, {{milk.id, 1}}, notes, allAnswered(notes, CreditNoteAnswer::madeForAnotherSale), cashier,
                       manager),
              QStringLiteral("pays back 12000"));
    const std::vector<db::AuditLogData> rows = await(db->table<db::AuditLogTable>().select(
        QStringLiteral("action = 'credit_note_not_for_sale'"), {}, QStringLiteral("entity_id")));
    ASSERT_EQ(rows.size(), 3u);
    for (const db::AuditLogData& r : rows) {
        EXPECT_EQ(r.userId, manager);
        EXPECT_EQ(r.details, sale.id);
    }
    EXPECT_EQ(count(QStringLiteral("documents"), QStringLiteral("kind = 'credit_note' AND sale_id = '%1' AND user_id = '%2'")
                                                     .arg(sale.id, cashier)),
              1);
}

// A question about a staple's sale may name hundreds: its message names the first few and counts
// the rest.
TEST_F(CreditNoteQuestion, ItsMessageNamesTheFirstFewAndCountsTheRest) {
    std::vector<CreditNoteGoods> many(12);
    for (std::size_t i = 0; i < many.size(); ++i) many[i].number = QStringLiteral("AV-%1").arg(i + 1);
    EXPECT_EQ(QString::fromUtf8(CreditNoteQuestionException(QStringLiteral("s"), QStringLiteral("TK-1"), many).what()),
              QStringLiteral("a credit note that names no sale may belong to TK-1: AV-1, AV-2, AV-3, AV-4, AV-5, AV-6, "
                             "AV-7, AV-8, AV-9, AV-10, 2 more"));
}

}  // namespace
