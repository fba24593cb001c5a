// A sale's own "Credit note" button, driven as a cashier would: it opens the return of goods on
// that very sale, which offers only what is left of each line, takes the refund first off what
// the customer still owes, keeps the walk-in customer, and leaves the sale uncancellable while
// the return stands.
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "core/money/money_text.h"
#include "modules/pos/returns/return_dialog.h"
#include "view_fixture.h"

namespace vantrel {
namespace {

using namespace vantrel::test;
namespace k = db::documentKinds;

class CreditNoteButtonTest : public DocumentViewTest {
protected:
    void SetUp() override {
        DocumentViewTest::SetUp();
        registerReturnOpener(scope.get());
        signInAs(QStringLiteral("owner"));
    }

    // Document view → "Credit note": the view closes and the return opens on the sale.
    ReturnDialog* creditNoteFrom(const db::Document& sale) {
        QPointer<DocumentView> view(open(sale));
        QPushButton* credit = view->actionButton(DocAction::creditNote);
        if (currentL().code() == QLatin1String("en")) EXPECT_EQ(credit->text(), "Credit note");
        QTest::mouseClick(credit, Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return view.isNull(); }));
        ReturnDialog* dialog = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            dialog = host->findChild<ReturnDialog*>();
            return dialog && dialog->sale().has_value();
        }));
        QCoreApplication::processEvents();  // the line rows are shown
        return dialog;
    }

    void plus(ReturnDialog* d, std::size_t line, int times) {
        for (int i = 0; i < times; ++i) QTest::mouseClick(d->lineRows().at(line).plus, Qt::LeftButton);
    }

    QString confirm(ReturnDialog* d) {
        QPointer<ReturnDialog> dialog(d);
        QTest::mouseClick(d->confirmButton(), Qt::LeftButton);
        EXPECT_TRUE(waitUntil([&] { return dialog.isNull() || !dialog->isVisible(); }));
        EXPECT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
        return toastText();
    }

    int64_t stockOf(const db::Product& p) { return await(scope->shopService().stockOf(p.id)); }
    int64_t paidOut() {
        return count(QStringLiteral("SELECT COALESCE(SUM(amount), 0) AS n FROM payments WHERE direction = 'out' "
                                    "AND deleted_at IS NULL"));
    }
};

// A credit sale of 3 padlocks, nothing paid, one already back: only 2 can come back, and their
// value comes off the debt, not out of the drawer.
TEST_F(CreditNoteButtonTest, OnlyWhatIsLeftComesBackAndTheDebtGoesFirst) {
    const db::Product padlock = addProduct(QStringLiteral("Padlock"), 50000, 20000);
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Document sale = save(k::invoice, {line(padlock, 3000, 50000)}, karim.id, 0);
    const QString sold = await(scope->documentService().linesOf(sale.id))[0].id;
    await(scope->documentService().creditNoteForReturn(sale.id, {{sold, 1000}}, QStringLiteral("cash"), std::nullopt));
    ASSERT_EQ(stockOf(padlock), 18000);

    ReturnDialog* d = creditNoteFrom(sale);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(d->sale()->id, sale.id);
    // The number field names the sale it was opened on.
    const auto fields = d->findChildren<QLineEdit*>();
    EXPECT_TRUE(std::any_of(fields.begin(), fields.end(), [&](QLineEdit* f) { return f->text() == sale.number; }));
    ASSERT_EQ(d->lineRows().size(), 1u);
    plus(d, 0, 3);
    EXPECT_EQ(d->lineRows()[0].qty->text(), formatQty(2000));  // never beyond the two left
    EXPECT_EQ(confirm(d), "Return recorded: " + formatMoney(0) + " paid back, " + formatMoney(100000) +
                              " off what the customer owes");
    EXPECT_EQ(stockOf(padlock), 20000);
    EXPECT_EQ(paidOut(), 0);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'credit_note' AND sale_id = '") +
                    sale.id + QStringLiteral("' AND party_id = '") + karim.id + QStringLiteral("'")),
              2);
    // Nothing is left: the button opens the sale with nothing to return.
    d = creditNoteFrom(sale);
    ASSERT_NE(d, nullptr);
    plus(d, 0, 1);
    EXPECT_EQ(d->lineRows()[0].qty->text(), formatQty(0));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
}

// An installation paid back once cannot be paid back again from the sale's button.
TEST_F(CreditNoteButtonTest, ALineAlreadyRefundedIsNotRefundedTwice) {
    const db::Party client = addParty(db::partyKinds::customer, QStringLiteral("Client"));
    const db::Product oil = addProduct(QStringLiteral("Huile 5 L"), 125000);
    const db::Document sale = save(
        k::invoice, {DocLine{std::nullopt, "Installation", 1000, 200000, 0, 0, false}, line(oil, 2000, 125000)},
        client.id, 450000);
    const QString installation = await(scope->documentService().linesOf(sale.id))[0].id;
    await(scope->documentService().creditNoteForReturn(sale.id, {{installation, 1000}}, QStringLiteral("cash"),
                                                       std::nullopt));
    ASSERT_EQ(paidOut(), 200000);

    ReturnDialog* d = creditNoteFrom(sale);
    ASSERT_NE(d, nullptr);
    plus(d, 0, 1);
    EXPECT_EQ(d->lineRows()[0].qty->text(), formatQty(0));
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    plus(d, 1, 1);
    EXPECT_EQ(confirm(d), "Return recorded: " + formatMoney(125000) + " paid back");
    EXPECT_EQ(paidOut(), 325000);
}

// A walk-in sale paid in cash: returned in full from its button, the credit note stays a walk-in
// one, and the sale can no longer be cancelled under it.
TEST_F(CreditNoteButtonTest, AWalkInSaleIsReturnedAndThenNotCancelled) {
    const db::Product milk = addProduct(QStringLiteral("Milk"), 90000, 21000);
    const db::Document sale = save(k::receipt, {line(milk, 1000, 90000)}, std::nullopt, 90000);
    ASSERT_EQ(stockOf(milk), 20000);

    ReturnDialog* d = creditNoteFrom(sale);
    ASSERT_NE(d, nullptr);
    plus(d, 0, 1);
    EXPECT_EQ(confirm(d), "Return recorded: " + formatMoney(90000) + " paid back");
    EXPECT_EQ(stockOf(milk), 21000);
    EXPECT_EQ(paidOut(), 90000);
    // Kept a walk-in sale's: no customer picked for it.
    const QString number = await(db->run([id = sale.id](db::Session& s) {
        const auto row = s.queryOne(
            QStringLiteral("SELECT number FROM documents WHERE sale_id = ? AND party_id IS NULL"), {id});
        return row ? row->text(QStringLiteral("number")) : QString();
    }));
    ASSERT_FALSE(number.isEmpty());
    if (Toast* t = Toast::current()) t->dismiss();

    QPointer<DocumentView> view(open(reread(sale.id)));
    QTest::mouseClick(view->actionButton(DocAction::cancel), Qt::LeftButton);
    QDialog* question = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (question = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }));
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Cancel its returns first: " + number);
    EXPECT_EQ(reread(sale.id).status, db::documentStatuses::final);
    EXPECT_EQ(stockOf(milk), 21000);
}

}  // namespace
}  // namespace vantrel

namespace vantrel {
namespace {

// With VANTREL_SCREENSHOT_DIR set, the return opened from a sale's button, in Arabic and French.
TEST_F(CreditNoteButtonTest, ScreenshotsInArabicAndFrench) {
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");
    if (shots.isEmpty()) GTEST_SKIP() << "screenshots only when asked";
    const db::Product padlock = addProduct(QStringLiteral("Cadenas 40 mm"), 50000, 20000);
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Document sale = save(k::invoice, {line(padlock, 3000, 50000)}, karim.id, 0);
    const QString sold = await(scope->documentService().linesOf(sale.id))[0].id;
    await(scope->documentService().creditNoteForReturn(sale.id, {{sold, 1000}}, QStringLiteral("cash"), std::nullopt));
    for (const Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        ReturnDialog* d = creditNoteFrom(sale);
        ASSERT_NE(d, nullptr);
        plus(d, 0, 3);
        QCoreApplication::processEvents();
        d->grab().save(QString::fromLocal8Bit(shots) + (lang == Lang::Ar ? "/credit_note_ar.png" : "/credit_note_fr.png"));
        d->reject();
        QCoreApplication::processEvents();
    }
    useLook(Lang::En);
}

}  // namespace
}  // namespace vantrel
