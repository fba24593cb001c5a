// The question about the old credit notes a sale may be the sale of, with a thousand of them (a
// staple's sale on an upgraded store): one dialog, one scrolling list, searched key by key; the
// answer for the one chosen, for none of them, or no answer at all; laid out from the right in
// Arabic.
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

#include "app/sales/credit_note_question_dialog.h"
#include "app/sales/credit_note_question_list.h"
#include "support/test_support.h"
#include "support/ui_setup.h"

namespace vantrel::test {
namespace {

constexpr int kNotes = 1000;

CreditNoteQuestionException thousandCreditNotes() {
    const QStringList customers{QStringLiteral("Nadia Benali"), QStringLiteral("Tom"), QStringLiteral("نادية")};
    std::vector<CreditNoteGoods> notes;
    for (int i = 1; i <= kNotes; ++i) {
        CreditNoteGoods n;
        n.id = QStringLiteral("c%1").arg(i);
        n.number = QStringLiteral("AV-2026-%1").arg(i, 4, 10, QLatin1Char('0'));
        n.date = QDateTime(QDate(2026, 3, 5), QTime(9, 0), Qt::UTC).addSecs(i * 60).toSecsSinceEpoch();
        if (i % 4 != 0) n.partyName = customers[i % 3];  // every fourth a walk-in's
        n.lines = {{QStringLiteral("Milk"), 1000, 12000}};
        if (i % 5 == 0) n.lines.push_back({QStringLiteral("Confiture d'abricot extra 450 g"), 2000, 26000});
        n.total = 0;
        for (const auto& g : n.lines) n.total += g.qty / 1000 * g.unitPrice;
        notes.push_back(std::move(n));
    }
    return CreditNoteQuestionException(QStringLiteral("s42"), QStringLiteral("TK-2026-0042"), std::move(notes));
}

class CreditNoteQuestionDialogTest : public ::testing::Test {
protected:
    void SetUp() override {
        useLook(Lang::En);
        host = std::make_unique<QWidget>();
        host->resize(1280, 720);
        host->show();
    }
    void TearDown() override {
        host.reset();
        useLook(Lang::En);
    }

    // Asks, and returns the dialog shown.
    QDialog* ask() {
        answer = askCreditNoteQuestion(host.get(), thousandCreditNotes());
        QDialog* d = nullptr;
        waitUntil([&] { return (d = host->findChild<QDialog*>(QStringLiteral("creditNoteQuestion"))) && d->isVisible(); });
        return d;
    }
    // A click on the row, once the list has laid it out.
    static void clickRow(CreditNoteQuestionList* list, int row) {
        const QModelIndex index = list->noteModel()->index(row);
        ASSERT_TRUE(waitUntil([&] { return list->visualRect(index).isValid() && !list->visualRect(index).isEmpty(); }));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
    }
    std::optional<CreditNoteAnswers> answered() {
        EXPECT_TRUE(waitUntil([&] { return answer.isFinished(); }));
        return answer.isFinished() ? answer.result() : std::nullopt;
    }

    std::unique_ptr<QWidget> host;
    QFuture<std::optional<CreditNoteAnswers>> answer;
};

// A thousand in one list; the search keeps AV-2026-0512 alone, chosen, and tied.
TEST_F(CreditNoteQuestionDialogTest, OneOfAThousandIsFoundKeyByKeyAndTied) {
    QDialog* d = ask();
    ASSERT_NE(d, nullptr);
    auto* list = d->findChild<CreditNoteQuestionList*>();
    auto* count = d->findChild<QLabel*>(QStringLiteral("creditNoteQuestionCount"));
    auto* search = d->findChild<QLineEdit*>(QStringLiteral("creditNoteQuestionSearch"));
    auto* tie = d->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale"));
    ASSERT_TRUE(list && count && search && tie);
    EXPECT_EQ(list->noteModel()->rowCount(), kNotes);
    EXPECT_EQ(count->text(), isolate(QStringLiteral("1\u00A0000")) + QStringLiteral(" credit notes"));
    EXPECT_FALSE(tie->isEnabled());
    // The dialog stands whole in its window, the list scrolling.
    EXPECT_LE(d->height(), d->screen()->availableGeometry().height());
    EXPECT_TRUE(list->verticalScrollBar()->isVisible());

    QTest::mouseClick(search, Qt::LeftButton);
    QTest::keyClicks(search, QStringLiteral("av-2026-0512"));
    ASSERT_EQ(list->noteModel()->rowCount(), 1);
    EXPECT_EQ(list->noteModel()->noteAt(0).number, QStringLiteral("AV-2026-0512"));
    EXPECT_EQ(count->text(), isolate(QStringLiteral("1")) + QStringLiteral(" of ") + isolate(QStringLiteral("1\u00A0000")));
    clickRow(list, 0);
    ASSERT_TRUE(tie->isEnabled());
    EXPECT_EQ(tie->text(), QStringLiteral("The selected one was made for ") + isolate(QStringLiteral("TK-2026-0042")));
    // Typed on, nothing matches: nothing is chosen, and it says so.
    QTest::keyClicks(search, QStringLiteral("x"));
    EXPECT_EQ(list->noteModel()->rowCount(), 0);
    EXPECT_FALSE(tie->isEnabled());
    EXPECT_EQ(count->text(), QStringLiteral("Nothing matches “") + isolate(QStringLiteral("av-2026-0512x")) +
                                 QStringLiteral("”."));
    QTest::keyClick(search, Qt::Key_Backspace);
    clickRow(list, 0);
    QTest::mouseClick(tie, Qt::LeftButton);
    const std::optional<CreditNoteAnswers> given = answered();
    ASSERT_TRUE(given.has_value());
    EXPECT_EQ(*given, (CreditNoteAnswers{{QStringLiteral("c512"), CreditNoteAnswer::madeForThisSale}}));
}

// "None of them was made for this sale" answers for every one; Cancel, and Escape, for none.
TEST_F(CreditNoteQuestionDialogTest, NoneOfThemAnswersForEveryOneAndCancelForNone) {
    QDialog* d = ask();
    ASSERT_NE(d, nullptr);
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForAnotherSale")), Qt::LeftButton);
    const std::optional<CreditNoteAnswers> all = answered();
    ASSERT_TRUE(all.has_value());
    EXPECT_EQ(all->size(), kNotes);
    EXPECT_EQ(all->value(QStringLiteral("c1000")), CreditNoteAnswer::madeForAnotherSale);
    EXPECT_EQ(all->keys(CreditNoteAnswer::madeForThisSale).size(), 0);

    for (const bool escape : {false, true}) {
        d = ask();
        ASSERT_NE(d, nullptr);
        if (escape) QTest::keyClick(d, Qt::Key_Escape);
        else QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("creditNoteQuestionCancel")), Qt::LeftButton);
        EXPECT_FALSE(answered().has_value());
    }
}

// The last sale that can still hold a credit note says so in words of its own, under the question
// and above the answers, in each language; a sale other sales could still hold says nothing of it.
// Fault: TK-2026-0001's coffee, the last sale AV-2026-0003 could be, was asked about as any other.
TEST_F(CreditNoteQuestionDialogTest, TheLastSaleThatCanHoldTheCreditNoteSaysSoBeforeTheAnswers) {
    CreditNoteGoods coffee;
    coffee.id = QStringLiteral("av3");
    coffee.number = QStringLiteral("AV-2026-0003");
    coffee.date = QDateTime(QDate(2026, 3, 5), QTime(10, 0), Qt::UTC).toSecsSinceEpoch();
    coffee.partyName = QStringLiteral("Nadia");
    coffee.total = 48000;
    coffee.lines = {{QStringLiteral("Coffee"), 1000, 48000}};
    CreditNoteGoods milk = coffee;
    milk.id = QStringLiteral("av5");
    milk.number = QStringLiteral("AV-2026-0005");
    milk.lines = {{QStringLiteral("Milk"), 1000, 12000}};
    struct Case {
        const char* what;
        std::vector<CreditNoteGoods> notes;
        QSet<QString> last;
        Lang lang;
        QString words;  // "" for none
    };
    const QString sale = isolate(QStringLiteral("TK-2026-0001")), av3 = isolate(coffee.number), av5 = isolate(milk.number);
    const std::vector<Case> cases = {
        {"the last sale of one credit note", {coffee}, {coffee.id}, Lang::En,
         sale + QStringLiteral(" is the last sale that can still hold ") + av3 +
             QStringLiteral(": if it was not made for this sale, its goods and money came back twice.")},
        {"in French", {coffee}, {coffee.id}, Lang::Fr,
         sale + QStringLiteral(" est la dernière vente qui puisse encore contenir ") + av3 +
             QStringLiteral(" : s'il n'a pas été fait pour cette vente, ses articles et son argent sont revenus deux fois.")},
        {"in Arabic", {coffee}, {coffee.id}, Lang::Ar,
         QStringLiteral("البيع ") + sale + QStringLiteral(" هو آخر بيع ما زال يتّسع للمرتجع ") + av3 +
             QStringLiteral(": إن لم يكن قد صدر لهذا البيع فقد عادت سلعه وماله مرتين.")},
        {"a sale other sales can still hold it for", {coffee}, {}, Lang::En, QString()},
        {"the last sale of one of two", {coffee, milk}, {milk.id}, Lang::En,
         sale + QStringLiteral(" is the last sale that can still hold ") + av5 +
             QStringLiteral(": if it was not made for this sale, its goods and money came back twice.")},
        {"the last sale of both", {coffee, milk}, {coffee.id, milk.id}, Lang::En,
         sale + QStringLiteral(" is the last sale that can still hold ") + av3 + QStringLiteral(" and ") + av5 +
             QStringLiteral(": if one of them was not made for this sale, its goods and money came back twice.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        useLook(c.lang);
        answer = askCreditNoteQuestion(
            host.get(), CreditNoteQuestionException(QStringLiteral("s1"), QStringLiteral("TK-2026-0001"), c.notes, c.last));
        QDialog* d = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            return (d = host->findChild<QDialog*>(QStringLiteral("creditNoteQuestion"))) && d->isVisible();
        }));
        auto* words = d->findChild<QLabel*>(QStringLiteral("creditNoteLastSale"));
        if (c.words.isEmpty()) {
            EXPECT_EQ(words, nullptr);
        } else {
            ASSERT_NE(words, nullptr);
            EXPECT_TRUE(words->isVisible());
            EXPECT_EQ(words->text(), c.words);
            // Under the question, above the answers, whole in the dialog.
            auto* question = d->findChild<QLabel*>(QStringLiteral("creditNoteQuestionText"));
            auto* here = d->findChild<QPushButton*>(QStringLiteral("creditNoteMadeForThisSale"));
            ASSERT_TRUE(question && here);
            EXPECT_GT(words->y(), question->y());
            EXPECT_LE(words->geometry().bottom(), here->y());
            EXPECT_GE(words->height(), words->heightForWidth(words->width()));
            EXPECT_TRUE(d->rect().contains(words->geometry()));
        }
        QPointer<QDialog> gone(d);
        d->reject();
        answered();
        ASSERT_TRUE(waitUntil([&] {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            return gone.isNull();
        }));
    }
}

// The list's last row is reached and drawn; in Arabic each row's number stands at its right, its
// total at its left, and in French the other way.
TEST_F(CreditNoteQuestionDialogTest, RowsReadFromTheStartSideOfTheLanguage) {
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        QDialog* d = ask();
        ASSERT_NE(d, nullptr);
        auto* list = d->findChild<CreditNoteQuestionList*>();
        list->setFocus();
        const QModelIndex last = list->noteModel()->index(kNotes - 1);
        // A long list is laid out a batch at a time: Ctrl+End again until the last row stands in view.
        ASSERT_TRUE(waitUntil([&] {
            QTest::keyClick(list, Qt::Key_End, Qt::ControlModifier);
            QApplication::processEvents();
            return list->viewport()->rect().contains(list->visualRect(last));
        }));
        const QRect row = list->visualRect(last);
        const CreditNoteRowLayout& layout = list->noteDelegate()->layoutOf(last.row(), list->viewport()->width(), list->font());
        QRect number, total;
        for (const CreditNoteRowText& t : layout.texts) {
            if (t.part == CreditNoteRowText::Part::Number) number = CreditNoteQuestionDelegate::placed(row, t.box, list->layoutDirection());
            if (t.part == CreditNoteRowText::Part::Total) total = CreditNoteQuestionDelegate::placed(row, t.box, list->layoutDirection());
        }
        ASSERT_TRUE(number.isValid() && total.isValid());
        if (lang == Lang::Ar) EXPECT_GT(number.left(), total.right());
        else EXPECT_LT(number.right(), total.left());
        d->reject();
        answered();
    }
}

}  // namespace
}  // namespace vantrel::test
