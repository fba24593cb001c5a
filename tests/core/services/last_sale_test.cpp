// The last sale that can still hold an old credit note that names no sale. Users answer, sale by sale,
// that it was made for another sale; each answer takes one sale away and ties it to none. The credit
// note stays listed while any sale can still hold it, among the few the list keeps or not; the last
// one's question says it is the last; and once every sale was answered for, the credit note is told
// as a second credit note for goods already paid back, never left out.
#include "document_fixture.h"

#include "core/services/backup_service.h"
#include "core/services/credit_note_question.h"
#include "core/services/return_cases.h"
#include "core/services/undecided_credit_notes.h"
#include "support/older_credit_note.h"

using namespace vantrel;
using namespace vantrel::test;

namespace {

class LastSale : public DocumentFixture {
protected:
    void later() { *clock = clock->addSecs(60); }

    db::Document sellOne(const db::Product& p) {
        later();
        return save(QStringLiteral("receipt"), {line(p, 1000, p.price)}, std::nullopt);
    }

    // The cancel of `sale`, answering `answer` about the credit note when given: "cancelled", or
    // "asks about <credit notes>" with " (its last sale)" after each the question says it is the
    // last sale of.
    QString cancel(const db::Document& sale, std::optional<CreditNoteAnswer> answer = std::nullopt) {
        CreditNoteAnswers answers;
        if (answer) answers.insert(creditNote.id, *answer);
        try {
            await(docs->cancel(sale.id, std::nullopt, answers));
            return QStringLiteral("cancelled");
        } catch (const CreditNoteQuestionException& e) {
            QStringList asked;
            for (const CreditNoteGoods& g : e.creditNotes())
                asked << g.number + (e.lastSaleOf().contains(g.id) ? QStringLiteral(" (its last sale)") : QString());
            return QStringLiteral("asks about ") + asked.join(QStringLiteral(", "));
        }
    }

    // The case the check tells of the credit note, none when it tells nothing of it.
    std::optional<ReturnCase> told() {
        for (const ReturnCase& c : await(BackupService(*db, dir.path()).check()).returnCases)
            if (c.creditNoteIds.contains(creditNote.id)) return c;
        return std::nullopt;
    }

    QStringList numbersOf(const std::vector<db::Document>& sales) {
        QStringList out;
        for (const db::Document& d : sales) out << d.number;
        return out;
    }

    int64_t stockOf(const db::Product& p) { return await(shop->stockOf(p.id)) / 1000; }

    db::Document creditNote;
};

// Two walk-in sales of one Milk, and Lina's old Milk credit note either could hold. Fault: once both
// were cancelled as not its sale (Milk 99 → 101 in stock), it left the list and the check said all
// was well, though three milks had come back of two sold.
TEST_F(LastSale, TwoWalkInSalesAnsweredForLeaveTheCreditNoteToldAsPaidTwice) {
    const db::Product milk = product(QStringLiteral("Milk"), 12000, 100000);
    const QString lina = party(QStringLiteral("customer"), QStringLiteral("Lina"));
    const db::Document a = sellOne(milk), b = sellOne(milk);
    later();
    creditNote = olderCreditNote(*docs, {line(milk, 1000, 12000)}, 12000, std::nullopt, lina);
    EXPECT_EQ(stockOf(milk), 99);
    const QString asks = QStringLiteral("asks about ") + creditNote.number;

    EXPECT_EQ(cancel(a), asks);
    EXPECT_EQ(cancel(a, CreditNoteAnswer::madeForAnotherSale), QStringLiteral("cancelled"));
    ASSERT_TRUE(told().has_value());
    EXPECT_EQ(told()->candidateSales, QStringList{b.number});
    EXPECT_EQ(cancel(b), asks + QStringLiteral(" (its last sale)"));
    EXPECT_EQ(cancel(b, CreditNoteAnswer::madeForAnotherSale), QStringLiteral("cancelled"));
    EXPECT_EQ(stockOf(milk), 101);

    const std::optional<ReturnCase> c = told();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->kind, ReturnCase::Kind::PaidBackTwice);
    EXPECT_EQ(c->answeredSales, (QStringList{a.number, b.number}));
    EXPECT_TRUE(c->candidateSaleIds.isEmpty());
    EXPECT_FALSE(await(BackupService(*db, dir.path()).check()).ok());
}

// Twelve walk-in sales of one jar of jam, and an old walk-in credit note of one jar: the list keeps
// the ten nearest. Fault: once those ten were answered for, it left the list and the check, though
// the two others still held it and each one's cancel still asked.
TEST_F(LastSale, TheSalesTheListDidNotKeepAreOfferedOnceTheKeptOnesAreAnsweredFor) {
    const db::Product jam = product(QStringLiteral("Jam"), 26000, 100000);
    std::vector<db::Document> sales;
    for (int i = 0; i < 12; ++i) sales.push_back(sellOne(jam));
    later();
    creditNote = olderCreditNote(*docs, {line(jam, 1000, 26000)}, 26000, std::nullopt, std::nullopt);
    const std::vector<db::Document> kept(sales.rbegin(), sales.rbegin() + 10);
    ASSERT_TRUE(told().has_value());
    EXPECT_EQ(told()->candidateSales, numbersOf(kept));

    for (const db::Document& sale : kept)
        await(docs->answerCreditNoteQuestions(sale.id, {{creditNote.id, CreditNoteAnswer::madeForAnotherSale}},
                                              std::nullopt));
    const std::optional<ReturnCase> left = told();
    ASSERT_TRUE(left.has_value());
    EXPECT_EQ(left->kind, ReturnCase::Kind::UndecidedCreditNote);
    EXPECT_EQ(left->candidateSales, (QStringList{sales[1].number, sales[0].number}));
    EXPECT_EQ(left->candidateSalesTotal, 2);
    const QString asks = QStringLiteral("asks about ") + creditNote.number;
    EXPECT_EQ(cancel(sales[1]), asks);
    EXPECT_EQ(cancel(sales[0]), asks);

    EXPECT_EQ(cancel(sales[1], CreditNoteAnswer::madeForAnotherSale), QStringLiteral("cancelled"));
    EXPECT_EQ(told()->candidateSales, QStringList{sales[0].number});
    EXPECT_EQ(cancel(sales[0]), asks + QStringLiteral(" (its last sale)"));
    EXPECT_EQ(cancel(sales[0], CreditNoteAnswer::madeForAnotherSale), QStringLiteral("cancelled"));
    const std::optional<ReturnCase> c = told();
    ASSERT_TRUE(c.has_value());
    EXPECT_EQ(c->kind, ReturnCase::Kind::PaidBackTwice);
    EXPECT_EQ(c->answeredSales, numbersOf(sales));
}

}  // namespace
