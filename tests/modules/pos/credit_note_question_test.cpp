// The return dialog's question about old credit notes that name no sale, when several may belong to
// the sale: one dialog lists them all (number, date, customer, total, goods); "None of them was
// made for this sale" answers for every one and the return goes on, paid out once; a tie of the one
// chosen shows what is left, and the next Confirm asks about those the sale still could not hold.
// Faults: one dialog after another, a credit note at a time; and the answers recorded as the
// cashier's when a manager approved them.
#include "pos_fixture.h"
#include "support/older_credit_note.h"

#include "app/sales/credit_note_question_list.h"
#include "core/auth/pin_hash.h"
#include "core/money/money_text.h"

#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QLabel>

using namespace vantrel;
using namespace vantrel::test;

namespace {

class SeveralCreditNotes : public PosTest {
protected:
    void SetUp() override {
        PosTest::SetUp();
        milk = addProduct(QStringLiteral("Milk"), 12000);
        lina = addCustomer(QStringLiteral("Lina")).id;
    }

    db::User userWithPin(const QString& name, const QString& role, const QString& pin) {
        db::UsersCompanion rest;
        rest.role = role;
        return await(db->table<db::UsersTable>().insertReturning(db::UsersCompanion::insert(name, hashPin(pin), rest)));
    }

    // Two walk-in sales of `pieces` milk, paid in cash, made a while ago, then `notes` old credit
    // notes of one milk each on Lina, their note empty: each may belong to either sale. The first sale.
    db::Document salesAndOldCreditNotes(int pieces, int notes) {
        DocumentService docs = scope->documentService();
        DocLine l = DocLine::fromProduct(milk, 1, false);
        l.qty = pieces * 1000;
        std::vector<db::Document> sales;
        for (int i = 0; i < 2; ++i)
            sales.push_back(await(docs.save(db::documentKinds::receipt, {l}, QStringLiteral("cash"), std::nullopt,
                                            pieces * 12000, std::nullopt, std::nullopt)));
        await(db->run([&](db::Session& s) {
            for (const db::Document& d : sales)
                s.execute(QStringLiteral("UPDATE documents SET created_at = created_at - 3600, date = date - 3600 WHERE id = ?"),
                          {d.id});
        }));
        l.qty = 1000;
        for (int i = 0; i < notes; ++i) this->notes.push_back(olderCreditNote(docs, {l}, 12000, std::nullopt, lina));
        return sales.front();
    }

    // The window of that name shown now.
    static QDialog* shown(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(name)) return qobject_cast<QDialog*>(w);
        return nullptr;
    }
    // The question, once it is shown.
    static QDialog* question() {
        QDialog* found = nullptr;
        waitUntil([&] { return (found = shown("creditNoteQuestion")) != nullptr; });
        return found;
    }
    // The return of `pieces` milk of `sale` confirmed, and the question it asks (null when none).
    struct Asked {
        std::unique_ptr<ReturnDialog> dialog;
        QDialog* question = nullptr;
    };
    Asked returnAndAsk(const db::Document& sale, int pieces) {
        Asked out{openReturn(sale.number)};
        EXPECT_TRUE(out.dialog->sale().has_value());
        if (out.dialog->lineRows().empty()) return out;
        for (int i = 0; i < pieces; ++i) QTest::mouseClick(out.dialog->lineRows()[0].plus, Qt::LeftButton);
        QTest::mouseClick(out.dialog->confirmButton(), Qt::LeftButton);
        out.question = question();
        return out;
    }
    static void press(QDialog* asked, const char* button) {
        QTest::mouseClick(asked->findChild<QPushButton*>(QString::fromLatin1(button)), Qt::LeftButton);
    }

    // What the store holds of the returns of `sale`: "<total> paid <out>" per credit note.
    QString returnsOf(const db::Document& sale) {
        return sqlite(QStringLiteral("SELECT group_concat(d.total || ' paid ' || (SELECT SUM(amount) FROM payments p WHERE "
                                     "p.document_id = d.id AND p.direction = 'out'), '; ') FROM documents d WHERE "
                                     "d.kind = 'credit_note' AND d.sale_id = '%1' AND d.note = '%2'")
                          .arg(sale.id, sale.number))
            .trimmed();
    }
    // The answers recorded about `sale`: "<credit note> <action> <user>" each.
    QString answersAbout(const db::Document& sale) {
        return sqlite(QStringLiteral("SELECT group_concat(c.number || ' ' || a.action || ' ' || u.name, '; ') FROM (SELECT * "
                                     "FROM audit_log WHERE details = '%1' AND action LIKE 'credit_note_%' ORDER BY entity_id) a "
                                     "JOIN documents c ON c.id = a.entity_id LEFT JOIN users u ON u.id = a.user_id")
                          .arg(sale.id))
            .trimmed();
    }

    db::Product milk;
    QString lina;
    std::vector<db::Document> notes;
};

// Three credit notes of a milk may be the one walk-in sale's: one question names them all; "None of
// them" records three answers, and the milk's 120 DA are paid out once.
TEST_F(SeveralCreditNotes, NoneOfThemIsAnsweredInOneQuestionAndTheReturnIsPaidOnce) {
    signInAs(QStringLiteral("owner"));
    const db::Document sale = salesAndOldCreditNotes(1, 3);
    auto [d, asked] = returnAndAsk(sale, 1);
    ASSERT_NE(asked, nullptr);
    auto* list = asked->findChild<CreditNoteQuestionList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->noteModel()->rowCount(), 3);
    for (int row = 0; row < 3; ++row) {
        const QString said = list->noteModel()->index(row).data().toString();
        EXPECT_TRUE(said.startsWith(notes[static_cast<std::size_t>(row)].number) &&
                    said.endsWith(QStringLiteral(" · Lina · ") + formatMoney(12000) + QStringLiteral(" · Milk × 1 at ") +
                                  formatMoney(12000)))
            << said.toStdString();
    }
    EXPECT_EQ(asked->findChild<QLabel*>(QStringLiteral("creditNoteQuestionCount"))->text(),
              isolate(QStringLiteral("3")) + QStringLiteral(" credit notes"));
    EXPECT_FALSE(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale"))->isEnabled())
        << "a tie needs the credit note it is for";
    EXPECT_EQ(asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForAnotherSale"))->text(),
              QStringLiteral("None of them was made for this sale"));

    press(asked, "creditNoteMadeForAnotherSale");
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    QCoreApplication::processEvents();
    EXPECT_EQ(shown("creditNoteQuestion"), nullptr) << "one question for all of them";
    EXPECT_EQ(returnsOf(sale), QStringLiteral("12000 paid 12000"));
    QStringList answered;
    for (const db::Document& n : notes) answered << n.number + QStringLiteral(" credit_note_not_for_sale owner user");
    answered.sort();
    QStringList recorded = answersAbout(sale).split(QStringLiteral("; "));
    recorded.sort();
    EXPECT_EQ(recorded, answered);
}

// Two milk of two back, two credit notes of a milk each: the one chosen is tied to the sale, which
// then shows one milk left, the return kept at one; Confirm asks about the other alone, and told it
// was made for another sale, the milk comes back and 120 DA are paid out.
TEST_F(SeveralCreditNotes, ATieOfOneShowsWhatIsLeftAndTheNextConfirmAsksAboutTheRest) {
    signInAs(QStringLiteral("owner"));
    const db::Document sale = salesAndOldCreditNotes(2, 2);
    auto [d, asked] = returnAndAsk(sale, 2);
    ASSERT_NE(asked, nullptr);
    auto* list = asked->findChild<CreditNoteQuestionList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_EQ(list->noteModel()->rowCount(), 2);
    auto* tie = asked->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale"));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(list->noteModel()->index(0)).center());
    ASSERT_TRUE(tie->isEnabled());
    EXPECT_EQ(tie->text(), QStringLiteral("The selected one was made for ") + isolate(sale.number));
    QTest::mouseClick(tie, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return await(scope->documentService().findByNumber(notes[0].number))->saleId == sale.id; }));
    ASSERT_TRUE(waitUntil([&] { return !d->lineRows().empty() && d->lineRows()[0].left->text() == QLatin1String("/ 1"); }));
    EXPECT_EQ(d->lineRows()[0].qty->text(), QStringLiteral("1"));
    EXPECT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(returnsOf(sale), QString()) << "nothing given back for the tie";

    QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
    asked = question();
    ASSERT_NE(asked, nullptr);
    EXPECT_EQ(asked->findChild<CreditNoteQuestionList*>(), nullptr) << "one credit note: its sentence";
    const QString said = asked->findChild<QLabel*>(QStringLiteral("creditNoteQuestionText"))->text();
    EXPECT_TRUE(said.contains(notes[1].number) && !said.contains(notes[0].number)) << said.toStdString();
    press(asked, "creditNoteMadeForAnotherSale");
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(answersAbout(sale), notes[0].number + QStringLiteral(" credit_note_linked owner user; ") + notes[1].number +
                                      QStringLiteral(" credit_note_not_for_sale owner user"));
    EXPECT_EQ(returnsOf(sale), QStringLiteral("12000 paid 12000"));
}

// A cashier answers, a manager approves with his PIN: the answers are the manager's, the return
// the cashier's.
TEST_F(SeveralCreditNotes, AnswersApprovedByAManagerAreRecordedAsHis) {
    userWithPin(QStringLiteral("Omar"), QStringLiteral("owner"), QStringLiteral("1111"));
    const db::User ali = userWithPin(QStringLiteral("Ali"), QStringLiteral("cashier"), QStringLiteral("2222"));
    scope->signIn(ali);
    const db::Document sale = salesAndOldCreditNotes(1, 2);
    auto [d, asked] = returnAndAsk(sale, 1);
    ASSERT_NE(asked, nullptr);
    press(asked, "creditNoteMadeForAnotherSale");
    QDialog* approval = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (approval = shown("approvalDialog")) != nullptr; }));
    EXPECT_EQ(approval->findChild<QComboBox*>(QStringLiteral("approvalApprover"))->currentText(), QStringLiteral("Omar"));
    auto* pin = approval->findChild<QLineEdit*>(QStringLiteral("approvalPin"));
    QTest::keyClicks(pin, QStringLiteral("1111"));
    QTest::keyClick(pin, Qt::Key_Return);
    ASSERT_TRUE(waitUntil([&] { return !d->isVisible(); }));
    EXPECT_EQ(answersAbout(sale).count(QStringLiteral("credit_note_not_for_sale Omar")), 2) << answersAbout(sale).toStdString();
    EXPECT_EQ(sqlite(QStringLiteral("SELECT u.name FROM documents d JOIN users u ON u.id = d.user_id WHERE d.note = '%1' "
                                    "AND d.kind = 'credit_note'")
                         .arg(sale.number))
                  .trimmed(),
              QStringLiteral("Ali"));
    EXPECT_EQ(returnsOf(sale), QStringLiteral("12000 paid 12000"));
}

}  // namespace
