// A sale's own "Credit note" button, driven as a cashier would: it opens the return of goods on
// that very sale, which offers only what is left of each line, takes the refund first off what
// the customer still owes, keeps the walk-in customer, and leaves the sale uncancellable while
// the return stands.
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>

#include "app/widgets/money_text.h"
#include "core/money/money_text.h"
#include "core/services/shop_service.h"
#include "modules/documents/open_document.h"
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

// A return from a document's view, driven as a cashier would: a weight or a length typed, one unit
// more with "+", confirmed; the credit note holds that quantity and the stock takes it back.
struct PartBack {
    const char* what;
    const QString& unit;
    int64_t sold;
    const char* left;       // what the view's return shows as left, "/ 1,75"
    const char* afterPlus;  // "0,5" typed, then "+"
    int64_t back;           // what the credit note holds
    const char* restLeft;   // what the next return shows as left
};

// The sale view: a receipt of the till, whose "Credit note" opens the return.
TEST_F(CreditNoteButtonTest, AWeighedSaleComesBackToTheLastGramFromTheSaleView) {
    const PartBack cases[] = {
        {"cheese by the kilo", db::units::kg, 1750, "/ 1,75", "1,5", 1500, "/ 0,25"},
        {"olive oil by the litre", db::units::l, 2000, "/ 2", "1,5", 1500, "/ 0,5"},
        {"a line of 0,500 kg", db::units::kg, 500, "/ 0,5", "0,5", 500, "/ 0"},
    };
    int n = 0;
    for (const PartBack& c : cases) {
        SCOPED_TRACE(c.what);
        db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Goods %1").arg(++n));
        p.price = 80000;
        p.unit = c.unit;
        const QString id = await(scope->shopService().saveProduct(p, 10000));
        const db::Product goods = await(db->run([id](db::Session& s) { return *s.products().byId(id); }));
        Sale sale;
        sale.cart = {CartLine{goods, c.sold, 80000, 0}};
        const db::Document receipt = await(scope->shopService().checkout(sale));
        ASSERT_EQ(stockOf(goods), 10000 - c.sold);

        ReturnDialog* d = creditNoteFrom(receipt);
        ASSERT_NE(d, nullptr);
        ASSERT_EQ(d->lineRows().size(), 1u);
        const ReturnDialog::LineRow row = d->lineRows()[0];
        EXPECT_EQ(row.left->text(), c.left);
        row.qty->setFocus();
        row.qty->selectAll();
        QTest::keyClicks(row.qty, QStringLiteral("0,5"));
        EXPECT_FALSE(d->qtyErrorLabel()->isVisible()) << d->qtyErrorLabel()->text().toStdString();
        QTest::mouseClick(row.plus, Qt::LeftButton);
        EXPECT_EQ(row.qty->text(), c.afterPlus);
        ASSERT_TRUE(d->confirmButton()->isEnabled());
        confirm(d);
        if (Toast* t = Toast::current()) t->dismiss();
        EXPECT_EQ(count(QStringLiteral("SELECT l.qty AS n FROM document_lines l JOIN documents d ON d.id = "
                                       "l.document_id WHERE d.kind = 'credit_note' AND d.sale_id = '") +
                        receipt.id + QStringLiteral("'")),
                  c.back);
        EXPECT_EQ(stockOf(goods), 10000 - c.sold + c.back);

        d = creditNoteFrom(receipt);
        ASSERT_NE(d, nullptr);
        EXPECT_EQ(d->lineRows()[0].left->text(), c.restLeft);
        d->reject();
        QCoreApplication::processEvents();
    }
}

// The document view reached by a document's id (the search, a customer's history): an invoice of
// cable sold by the metre, in whole metres, still comes back by the half metre; the boxes on it
// come back in whole boxes only.
TEST_F(CreditNoteButtonTest, CableSoldByTheMetreComesBackInPartsFromTheDocumentView) {
    registerDocumentOpeners(scope.get());
    db::ProductsCompanion p = db::ProductsCompanion::insert(QStringLiteral("Cable 2,5 mm²"));
    p.price = 12000;
    p.unit = db::units::m;
    const QString cableId = await(scope->shopService().saveProduct(p, 50000));
    const db::Product cable = await(db->run([cableId](db::Session& s) { return *s.products().byId(cableId); }));
    db::ProductsCompanion b = db::ProductsCompanion::insert(QStringLiteral("Tea box"));
    b.price = 30000;
    b.unit = db::units::box;
    const QString teaId = await(scope->shopService().saveProduct(b, 10000));
    const db::Product tea = await(db->run([teaId](db::Session& s) { return *s.products().byId(teaId); }));
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Document invoice =
        save(k::invoice, {line(cable, 3000, 12000), line(tea, 2000, 30000)}, karim.id, 36000 + 60000);
    ASSERT_EQ(stockOf(cable), 47000);

    scope->documentOpener(host.get(), invoice.id);
    DocumentView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = host->findChild<DocumentView*>()) && view->linesLoaded(); }));
    QPointer<DocumentView> shown(view);
    QTest::mouseClick(view->actionButton(DocAction::creditNote), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return shown.isNull(); }));
    ReturnDialog* d = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (d = host->findChild<ReturnDialog*>()) && d->sale().has_value(); }));
    QCoreApplication::processEvents();
    ASSERT_EQ(d->lineRows().size(), 2u);
    const ReturnDialog::LineRow cableRow = d->lineRows()[0];
    const ReturnDialog::LineRow teaRow = d->lineRows()[1];
    // "1,5" of a Tea box is refused at this door too.
    teaRow.qty->setFocus();
    teaRow.qty->selectAll();
    QTest::keyClicks(teaRow.qty, QStringLiteral("1,5"));
    EXPECT_EQ(withoutBidiMarks(d->qtyErrorLabel()->text()), "“Tea box”: only whole units come back (1, 2, 3…).");
    EXPECT_FALSE(d->confirmButton()->isEnabled());
    teaRow.qty->selectAll();
    QTest::keyClicks(teaRow.qty, QStringLiteral("1"));
    cableRow.qty->setFocus();
    cableRow.qty->selectAll();
    QTest::keyClicks(cableRow.qty, QStringLiteral("0,5"));
    EXPECT_FALSE(d->qtyErrorLabel()->isVisible()) << d->qtyErrorLabel()->text().toStdString();
    QTest::mouseClick(cableRow.plus, Qt::LeftButton);
    EXPECT_EQ(cableRow.qty->text(), "1,5");
    EXPECT_EQ(d->totalText()->amount(), 18000 + 30000);
    ASSERT_TRUE(d->confirmButton()->isEnabled());
    EXPECT_EQ(confirm(d), "Return recorded: " + formatMoney(48000) + " paid back");
    EXPECT_EQ(await(db->run([](db::Session& s) {
                  return s.queryOne(QStringLiteral("SELECT group_concat(qty, '+') AS q FROM (SELECT l.qty FROM "
                                                   "document_lines l JOIN documents d ON d.id = l.document_id "
                                                   "WHERE d.kind = 'credit_note' ORDER BY l.position)"))
                      ->text(QStringLiteral("q"));
              })),
              "1500+1000");
    EXPECT_EQ(stockOf(cable), 48500);
    EXPECT_EQ(stockOf(tea), 9000);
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
