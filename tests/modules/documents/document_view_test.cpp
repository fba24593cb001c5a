// The document view on a real store, driven as a user would: what it shows of a document, the
// actions it offers, receiving an order, invoicing a delivery note, cancelling, printing and
// saving, and opening a document from the global search.
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScrollArea>
#include <QTest>

#include "app/assist/assist_hooks.h"
#include "app/assist/global_search_dialog.h"
#include "app/router/router.h"
#include "app/shell/app_shell.h"
#include "app/users/approval_dialog.h"
#include "app/widgets/doc_status.h"
#include "app/widgets/failure_toast.h"
#include "core/services/purchase_orders.h"
#include "core/services/service_errors.h"
#include "app/widgets/money_text.h"
#include "modules/documents/document_lines_cache.h"
#include "modules/documents/document_lines_model.h"
#include "modules/documents/document_list.h"
#include "modules/documents/document_list_model.h"
#include "modules/documents/documents_screen.h"
#include "modules/documents/overdue_model.h"
#include "modules/documents/overdue_tile.h"
#include "modules/documents/open_document.h"
#include "modules/documents/print_button.h"
#include "modules/documents/receive_order_dialog.h"
#include "view_fixture.h"
#include "core/print/doc_kind.h"
#include "support/painted_text.h"
#include "support/test_support.h"
#include "support/typing.h"

namespace vantrel {
namespace {

using namespace vantrel::test;
namespace k = db::documentKinds;

// The title is isolated left to right, so the kind comes first from the left in Arabic too.
QString leftToRight(const QString& text) { return QChar(0x2066) + text + QChar(0x2069); }

QString tool(const QString& program, const QStringList& args) {
    QProcess p;
    p.start(program, args);
    p.waitForFinished(::vantrel::test::kToolMs);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The total rows the user sees.
QStringList totalsOf(DocumentView* view) {
    QStringList out;
    for (const auto& row : view->totalRows())
        if (!row.label->isHidden()) out << row.label->text() + QLatin1Char('=') + QString::number(row.amount->amount());
    return out;
}

TEST_F(DocumentViewTest, ShowsTheDocumentItsLinesAndTotals) {
    signInAs(QStringLiteral("owner"));  // the actions are those of a user who may use the sales and purchases
    const db::Product milk = addProduct(QStringLiteral("Milk"), 11900);
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    db::Document invoice =
        save(k::invoice, {line(milk, 2000, 11900, 1900), DocLine{std::nullopt, "Fitting", 1000, 5000, 0, 0, false}},
             karim.id, 0, QStringLiteral("Paid at the door"));
    DocumentView* view = open(invoice, QStringLiteral("Karim"));

    EXPECT_EQ(view->titleLabel()->text(), leftToRight("Invoice " + invoice.number));
    EXPECT_TRUE(view->statusPill()->isHidden());  // a final document has no pill
    EXPECT_EQ(view->partyLabel()->text(), "Karim");
    ASSERT_EQ(view->linesModel()->rowCount(), 2);
    const auto first = view->linesModel()->rowAt(0);
    EXPECT_EQ(first.label, "Milk");
    EXPECT_EQ(first.qtyAndPrice, QStringLiteral("2 × 119\u00A0DA"));
    EXPECT_EQ(first.total, QStringLiteral("238\u00A0DA"));
    EXPECT_EQ(view->linesModel()->rowAt(1).label, "Fitting");
    // VAT splits the total; no stamp duty on an unpaid invoice.
    EXPECT_EQ(totalsOf(view), (QStringList{"Total excl. VAT=" + QString::number(invoice.subtotal),
                                           "VAT=" + QString::number(invoice.tax), "Total=28800"}));
    ASSERT_NE(view->noteLabel(), nullptr);
    EXPECT_EQ(view->noteLabel()->text(), "Paid at the door");

    // French, then a receipt without VAT or party and with stamp duty.
    applyLanguage(Lang::Fr);
    QCoreApplication::processEvents();
    EXPECT_EQ(view->titleLabel()->text(), leftToRight("Facture " + invoice.number));
    EXPECT_EQ(view->totalRows().back().label->text(), "Total");
    EXPECT_EQ(view->actionButton(DocAction::creditNote)->text(), "Avoir");
    applyLanguage(Lang::En);
    view->close();

    db::Document receipt;
    receipt.id = QStringLiteral("r-1");
    receipt.kind = k::receipt;
    receipt.number = QStringLiteral("TK-1");
    receipt.status = db::documentStatuses::cancelled;
    receipt.stamp = 100;
    receipt.total = 10100;
    DocumentView* other = open(receipt);
    EXPECT_EQ(other->partyLabel()->text(), "Walk-in customer");
    EXPECT_EQ(other->titleLabel()->text(), leftToRight("Sales receipt TK-1"));
    EXPECT_FALSE(other->statusPill()->isHidden());
    EXPECT_EQ(other->statusPill()->text(), "Cancelled");
    EXPECT_EQ(totalsOf(other), (QStringList{"Stamp duty=100", "Total=10100"}));
    EXPECT_EQ(other->noteLabel(), nullptr);
    EXPECT_EQ(other->shownActions(), std::vector<DocAction>{DocAction::close});
    EXPECT_EQ(other->printButton()->isVisibleTo(other), false);
}

TEST_F(DocumentViewTest, TheCancelButtonFollowsTheSignedInUser) {
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    DocumentView* view = open(save(k::receipt, {line(milk, 1000, 10000)}, std::nullopt, 10000));
    EXPECT_EQ(view->actionButton(DocAction::cancel), nullptr);
    signInAs(QStringLiteral("owner"));
    ASSERT_NE(view->actionButton(DocAction::cancel), nullptr);
    EXPECT_TRUE(view->actionButton(DocAction::cancel)->isVisible());
    scope->signOut();
    EXPECT_FALSE(view->findChild<QPushButton*>(QStringLiteral("documentCancel"))->isVisible());
}

TEST_F(DocumentViewTest, LinesAreReadOnceUntilTheStoreIsSwitched) {
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document sale = save(k::receipt, {line(milk, 1000, 10000)}, std::nullopt, 10000);
    EXPECT_EQ(DocumentLinesCache::of(scope.get()).cached(sale.id), nullptr);
    open(sale)->close();
    ASSERT_NE(DocumentLinesCache::of(scope.get()).cached(sale.id), nullptr);
    // Opened again: the lines are there before any event is delivered.
    auto* again = new DocumentView(scope.get(), sale, std::nullopt, host.get());
    EXPECT_TRUE(again->linesLoaded());
    EXPECT_EQ(again->linesModel()->rowCount(), 1);
    delete again;
    // A new shared state (a store switch) starts empty, and a view of its store closes with it.
    auto other = std::make_unique<AppScope>(*db, platform);
    EXPECT_EQ(DocumentLinesCache::of(other.get()).cached(sale.id), nullptr);
    QPointer<DocumentView> onOther(showDocument(host.get(), other.get(), sale, std::nullopt));
    other.reset();
    EXPECT_TRUE(waitUntil([&] { return onOther.isNull(); }));
}

// An order line of 10 with 4 received opens at 6 under "received 4 of 10"; a line received in
// full opens at 0. Every field at 0 writes nothing and leaves the view open; 6 then receives it.
TEST_F(DocumentViewTest, ReceptionPrefillsWhatRemainsAndWritesNothingAtZero) {
    signInAs(QStringLiteral("owner"));
    const db::Party supplier = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    const db::Product flour = addProduct(QStringLiteral("Flour"), 5000, 0);
    const db::Product sugar = addProduct(QStringLiteral("Sugar"), 3000, 0);
    const db::Document order = save(k::order, {line(flour, 10000, 4000), line(sugar, 5000, 2500)}, supplier.id);
    const auto orderLines = await(scope->documentService().linesOf(order.id));
    await(scope->documentService().purchaseOrders().receiveOrder(
        order.id, {{orderLines[0].id, 4000}, {orderLines[1].id, 5000}}, std::nullopt));
    const QString purchases = QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'purchase'");
    ASSERT_EQ(count(purchases), 1);

    DocumentView* view = open(order, supplier.name);
    QPushButton* receive = view->actionButton(DocAction::receive);
    ASSERT_NE(receive, nullptr);
    EXPECT_EQ(receive->text(), "Receive");
    QTest::mouseClick(receive, Qt::LeftButton);
    ReceiveOrderDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    EXPECT_TRUE(view->isBusy());  // a second reception cannot start meanwhile
    EXPECT_EQ(dialog->titleLabel()->text(), "Receive · " + order.number);
    ASSERT_EQ(dialog->lineCount(), 2);
    EXPECT_EQ(dialog->fieldText(0), "6");
    EXPECT_EQ(dialog->receivedText(0), "received 4 of 10");
    EXPECT_EQ(dialog->fieldText(1), "0");
    EXPECT_EQ(dialog->receivedText(1), "received 5 of 5");
    ASSERT_NE(dialog->openField(0), nullptr);
    EXPECT_EQ(dialog->openField(0)->layoutDirection(), Qt::LeftToRight);

    // Typed as a user types: the first field opens with its text selected, so the keys replace it.
    QLineEdit* first = dialog->openField(0);
    ASSERT_NE(first, nullptr);
    QTest::keyClicks(first, QStringLiteral(" 0 "));
    EXPECT_EQ(dialog->fieldText(0), " 0 ");
    dialog->openField(1)->clear();
    EXPECT_EQ(dialog->fieldText(1), "");
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->findChild<ReceiveOrderDialog*>(), nullptr);
    EXPECT_EQ(toastText(), QString());
    EXPECT_EQ(count(purchases), 1);

    QPointer<DocumentView> guard(view);
    QTest::mouseClick(receive, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->fieldText(0), "6");
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(toastText(), "Document saved");
    EXPECT_EQ(count(purchases), 2);
    EXPECT_EQ(reread(order.id).status, db::documentStatuses::converted);
}

// Fault: a received quantity that was not a number was read as nothing received: with every other
// line at 0 the dialog closed and nothing was said. Such a quantity, like one past the bound, is
// said with its line and the dialog stays open on it (ReceiveOrderDialog::done checks every line
// before readReceivedQty reads them; Enter in a line's field only closes it); nothing is received
// until it is put right. The field takes any key, so "12a4" reaches it and is said too.
TEST_F(DocumentViewTest, AReceivedQuantityThatCannotBeKeptIsSaidAndTheDialogStays) {
    signInAs(QStringLiteral("owner"));
    const db::Party supplier = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    const db::Product flour = addProduct(QStringLiteral("Flour"), 5000, 0);
    const db::Document order = save(k::order, {line(flour, 10000, 4000)}, supplier.id);
    const QString purchases = QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'purchase'");
    DocumentView* view = open(order, supplier.name);
    QTest::mouseClick(view->actionButton(DocAction::receive), Qt::LeftButton);
    ReceiveOrderDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    const struct Case {
        const char* typed;
        const char* toast;
    } cases[] = {
        {"100000000000000", "Value too large for \u201CFlour\u201D"},
        {"99999999999999999999", "Value too large for \u201CFlour\u201D"},
        {"abc", "Enter a valid number"},
        {"12a4", "Enter a valid number"},
        {"1-2", "Enter a valid number"},
        {"1,2.3", "Enter a valid number"},
        {"-3", "The quantity cannot be negative."},  // once read as nothing received, and closed
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        for (const bool enter : {false, true}) {
            SCOPED_TRACE(enter ? "Enter in the field, then Receive" : "Receive");
            if (Toast* t = Toast::current()) t->dismiss();
            QLineEdit* field = dialog->openField(0);
            ASSERT_NE(field, nullptr);
            field->selectAll();
            QTest::keyClicks(field, QString::fromUtf8(c.typed));
            if (enter) {
                // Enter closes the line's field and keeps its text; it receives nothing. A
                // person's Enter, after a pause: at once, it would end a scanner's burst.
                QTest::qWait(kPersonsPauseMs);
                QTest::keyClick(field, Qt::Key_Return);
                QTest::qWait(50);
                EXPECT_EQ(dialog->fieldText(0), QString::fromUtf8(c.typed));
                ASSERT_EQ(view->findChild<ReceiveOrderDialog*>(), dialog);
                EXPECT_EQ(count(purchases), 0);
            }
            QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
            QTest::qWait(50);
            EXPECT_TRUE(toastText().startsWith(QString::fromUtf8(c.toast))) << toastText().toStdString();
            ASSERT_EQ(view->findChild<ReceiveOrderDialog*>(), dialog);
            EXPECT_TRUE(dialog->isVisible());
            EXPECT_EQ(count(purchases), 0);
        }
    }
    // A code scanned into the line is said at once with the line's name, and refused at Receive
    // until the field is typed again; a quantity beyond what one line of a purchase takes is refused
    // too.
    const QString scanned = QStringLiteral("Flour: This looks like a scanned barcode, not a quantity. Type the quantity.");
    if (Toast* t = Toast::current()) t->dismiss();
    QLineEdit* scanField = dialog->openField(0);
    ASSERT_NE(scanField, nullptr);
    scanField->selectAll();
    typeAsScanner(scanField, QStringLiteral("6130000000024"));
    ASSERT_TRUE(waitUntil([&] { return withoutBidiMarks(toastText()) == scanned; })) << toastText().toStdString();
    if (Toast* t = Toast::current()) t->dismiss();
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(withoutBidiMarks(toastText()), scanned);
    ASSERT_EQ(view->findChild<ReceiveOrderDialog*>(), dialog);
    EXPECT_EQ(count(purchases), 0);
    scanField = dialog->openField(0);
    scanField->selectAll();
    typeAsPerson(scanField, QStringLiteral("100001"));
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    QTest::qWait(50);
    EXPECT_EQ(withoutBidiMarks(toastText()), "Value too large for “Flour”: at most 100 000.");
    EXPECT_EQ(count(purchases), 0);
    QPointer<DocumentView> guard(view);
    QLineEdit* field = dialog->openField(0);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("2"));
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(count(purchases), 1);
}

// A long order: one field editor at a time, however many lines; a field far down opens by a click
// on its line, Tab goes on to the next line's field, and what was typed is what is received.
TEST_F(DocumentViewTest, ALongOrderIsReceivedThroughOneFieldAtATime) {
    signInAs(QStringLiteral("owner"));
    const db::Party supplier = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    std::vector<DocLine> lines;
    std::vector<db::Product> products;
    for (int i = 0; i < 60; ++i) {
        products.push_back(addProduct(QStringLiteral("Article %1").arg(i), 1000, 0));
        lines.push_back(line(products.back(), 5000, 800));
    }
    const db::Document order = save(k::order, lines, supplier.id);
    DocumentView* view = open(order, supplier.name);
    QTest::mouseClick(view->actionButton(DocAction::receive), Qt::LeftButton);
    ReceiveOrderDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    ASSERT_TRUE(QTest::qWaitForWindowExposed(dialog));
    ASSERT_EQ(dialog->lineCount(), 60);
    EXPECT_LE(dialog->findChildren<QLineEdit*>().size(), 1);

    // Everything at 0 but two lines far down.
    for (int i = 0; i < 60; ++i) dialog->openField(i)->clear();
    QListView* list = dialog->linesView();
    list->scrollTo(list->model()->index(40, 0));
    const QRect at = list->visualRect(list->model()->index(40, 0));
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, at.center());
    QLineEdit* field = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(40, 0)));
    ASSERT_NE(field, nullptr);
    QTest::keyClicks(field, QStringLiteral("2"));
    QTest::keyClick(field, Qt::Key_Tab);
    QLineEdit* next = qobject_cast<QLineEdit*>(list->indexWidget(list->model()->index(41, 0)));
    ASSERT_NE(next, nullptr);
    QTest::keyClicks(next, QStringLiteral("3,5"));
    EXPECT_EQ(dialog->fieldText(40), "2");
    EXPECT_EQ(dialog->fieldText(41), "3,5");
    // A field left behind is closed and goes at the next turn of the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_LE(dialog->findChildren<QLineEdit*>().size(), 1);

    QPointer<DocumentView> guard(view);
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return guard.isNull(); }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM document_lines l JOIN documents d ON d.id = l.document_id "
                                   "WHERE d.kind = 'purchase'")),
              2);
    EXPECT_EQ(count(QStringLiteral("SELECT SUM(l.qty) AS n FROM document_lines l JOIN documents d ON d.id = l.document_id "
                                   "WHERE d.kind = 'purchase'")),
              5500);
}

TEST_F(DocumentViewTest, AFailedReceptionSaysSoAndKeepsTheView) {
    signInAs(QStringLiteral("owner"));  // the actions are those of a user who may use the sales and purchases
    const db::Party supplier = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    const db::Product flour = addProduct(QStringLiteral("Flour"), 5000, 0);
    const db::Document order = save(k::order, {line(flour, 10000, 4000)}, supplier.id);
    DocumentView* view = open(order, supplier.name);
    // Received in full from another PC after the view was opened: the order is no longer open.
    const auto lines = await(scope->documentService().linesOf(order.id));
    await(scope->documentService().purchaseOrders().receiveOrder(order.id, {{lines[0].id, 10000}}, std::nullopt));
    QTest::mouseClick(view->actionButton(DocAction::receive), Qt::LeftButton);
    ReceiveOrderDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    dialog->openField(0)->setText(QStringLiteral("2"));
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    // Said over the reception, which stays open on what was typed.
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Something went wrong. Nothing was saved."; }));
    EXPECT_EQ(Toast::current()->window(), dialog);
    EXPECT_EQ(view->findChild<ReceiveOrderDialog*>(), dialog);
    EXPECT_EQ(dialog->fieldText(0), "2");
    EXPECT_TRUE(dialog->receiveButton()->isEnabled());
    dialog->reject();
    ASSERT_TRUE(waitUntil([&] { return !view->isBusy(); }));
    EXPECT_TRUE(view->isVisible());
}

// A converted delivery note adds no stock movement, and each note holds the other's number.
TEST_F(DocumentViewTest, ConvertingADeliveryNoteInvoicesItWithoutMovingStockAgain) {
    signInAs(QStringLiteral("owner"));
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000, 50000);
    const db::Document delivery = save(k::delivery, {line(milk, 3000, 10000)}, karim.id);
    const QString movements = QStringLiteral("SELECT COUNT(*) AS n FROM stock_movements");
    const int64_t before = count(movements);

    QPointer<DocumentView> view(open(delivery, karim.name));
    QPushButton* convert = view->actionButton(DocAction::convert);
    ASSERT_NE(convert, nullptr);
    EXPECT_EQ(convert->text(), "Convert to invoice");
    QTest::mouseClick(convert, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));  // closed once invoiced
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Document saved"; }));

    const db::Document source = reread(delivery.id);
    EXPECT_EQ(source.status, db::documentStatuses::converted);
    ASSERT_TRUE(source.note.has_value());
    const db::Document invoice = *await(scope->documentService().findByNumber(*source.note));
    EXPECT_EQ(invoice.kind, k::invoice);
    EXPECT_EQ(invoice.note, delivery.number);
    EXPECT_EQ(invoice.partyId, karim.id);
    EXPECT_EQ(count(movements), before);

    // Invoiced from another PC while the view was open: the failure is said over the view, which stays.
    const db::Document second = save(k::delivery, {line(milk, 1000, 10000)}, karim.id);
    view = open(second, karim.name);
    await(scope->documentService().convertQuote(second.id, std::nullopt));
    QTest::mouseClick(view->actionButton(DocAction::convert), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return Toast::current() != nullptr && Toast::current()->isError(); }));
    EXPECT_EQ(toastText(), "Something went wrong. Nothing was saved.");
    EXPECT_FALSE(view.isNull());
}

TEST_F(DocumentViewTest, CancellingAsksFirstAndARefusalIsShown) {
    signInAs(QStringLiteral("owner"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document sale = save(k::receipt, {line(milk, 1000, 10000)}, std::nullopt, 10000);
    QPointer<DocumentView> view(open(sale));
    QPushButton* cancel = view->actionButton(DocAction::cancel);
    ASSERT_NE(cancel, nullptr);

    // Declined: nothing changes and the view stays.
    QTest::mouseClick(cancel, Qt::LeftButton);
    QDialog* question = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (question = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }));
    EXPECT_EQ(question->findChild<QLabel*>(QStringLiteral("confirmMessage"))->text(),
              "Cancel this document? Stock and payments will be reversed.");
    EXPECT_FALSE(cancel->isEnabled());
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirmCancel")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return cancel->isEnabled(); }));
    EXPECT_EQ(reread(sale.id).status, db::documentStatuses::final);
    ASSERT_FALSE(view.isNull());

    QTest::mouseClick(cancel, Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return (question = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }));
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return reread(sale.id).status == db::documentStatuses::cancelled; }));
    EXPECT_EQ(toastText(), QString());  // nothing is said after a cancel

    // A receipt paid in part by voucher is refused, in words, and stays as it was.
    const db::Document paidByVoucher = save(k::receipt, {line(milk, 1000, 10000)}, std::nullopt, 5000);
    db::PaymentsCompanion voucher;
    voucher.documentId = paidByVoucher.id;
    voucher.method = QStringLiteral("voucher");
    await(db->table<db::PaymentsTable>().insertReturning(db::PaymentsCompanion::insert(5000, voucher)));
    view = open(paidByVoucher);
    QTest::mouseClick(view->actionButton(DocAction::cancel), Qt::LeftButton);
    ASSERT_TRUE(
        waitUntil([&] { return (question = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }));
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(toastText(),
              failureMessage(currentL(), std::make_exception_ptr(RefusedException(Refusal::PaidByVoucher))));
    EXPECT_EQ(reread(paidByVoucher.id).status, db::documentStatuses::final);
}

// A sale whose goods came back is not cancelled while its return stands: the notice names it.
TEST_F(DocumentViewTest, CancellingASaleWithAReturnNamesTheReturn) {
    signInAs(QStringLiteral("owner"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document sale = save(k::receipt, {line(milk, 3000, 10000)}, std::nullopt, 30000);
    const QString sold = await(scope->documentService().linesOf(sale.id))[0].id;
    const CreditNote back = await(
        scope->documentService().creditNoteForReturn(sale.id, {{sold, 1000}}, QStringLiteral("cash"), std::nullopt));
    QPointer<DocumentView> view(open(sale));
    QTest::mouseClick(view->actionButton(DocAction::cancel), Qt::LeftButton);
    QDialog* question = nullptr;
    ASSERT_TRUE(
        waitUntil([&] { return (question = view->findChild<QDialog*>(QStringLiteral("confirmDialog"))) != nullptr; }));
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("confirmOk")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(Toast::current()->isError());
    EXPECT_EQ(toastText(), "Cancel its returns first: " + back.document.number);
    EXPECT_EQ(reread(sale.id).status, db::documentStatuses::final);
    EXPECT_EQ(await(scope->shopService().stockOf(milk.id)), 100000 - 3000 + 1000);
}

// A cashier may not cancel: an owner is asked to approve, and without approval nothing happens.
TEST_F(DocumentViewTest, CancellingWithoutTheRightNeedsAnApproval) {
    db::UsersCompanion ownerRole;
    ownerRole.role = QStringLiteral("owner");
    await(db->table<db::UsersTable>().insertReturning(db::UsersCompanion::insert("Owner", "x", ownerRole)));
    signInAs(QStringLiteral("cashier"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document sale = save(k::receipt, {line(milk, 1000, 10000)}, std::nullopt, 10000);
    DocumentView* view = open(sale);
    QPushButton* cancel = view->actionButton(DocAction::cancel);
    ASSERT_NE(cancel, nullptr);
    QTest::mouseClick(cancel, Qt::LeftButton);
    ApprovalDialog* approval = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (approval = view->findChild<ApprovalDialog*>()) != nullptr; }));
    approval->reject();
    ASSERT_TRUE(waitUntil([&] { return cancel->isEnabled(); }));
    EXPECT_TRUE(view->isVisible());
    EXPECT_EQ(view->findChild<QDialog*>(QStringLiteral("confirmDialog")), nullptr);
    EXPECT_EQ(reread(sale.id).status, db::documentStatuses::final);
}

// "A4 page" gives one job on the A4 printer of the settings, whose PDF holds the number and the
// title; "Save PDF" writes "<number>.pdf"; a failed print says "Printing failed".
TEST_F(DocumentViewTest, PrintsOnTheA4PrinterAndSavesThePdf) {
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document invoice = save(k::invoice, {line(milk, 2000, 10000, 1900)}, karim.id);
    printing->installed = {PrinterInfo{QStringLiteral("office-a4"), QStringLiteral("Office A4")}};
    await(db->setSetting(QStringLiteral("a4_printer"), QStringLiteral("office-a4")));
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("a4_printer")) == "office-a4"; }));

    DocumentView* view = open(invoice, karim.name);
    PrintButton* print = view->printButton();
    ASSERT_TRUE(print->isVisible());
    EXPECT_EQ(print->printA4Action()->text(), "A4 page");
    print->printA4Action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    const RecordedPrint job = printing->asked[0];
    EXPECT_EQ(job.way, RecordedPrint::Way::direct);
    EXPECT_EQ(job.printer, "office-a4");
    EXPECT_EQ(job.jobName, invoice.number);
    const QString pdf = dir.filePath(QStringLiteral("job.pdf"));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(job.pdf);
    out.close();
    EXPECT_TRUE(
        tool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")})
            .contains(invoice.number));
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {pdf}).contains("Invoice " + invoice.number));

    files->answer = dir.filePath(QStringLiteral("chosen.pdf"));
    print->saveA4Action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return QFile::exists(*files->answer); }));
    EXPECT_EQ(files->suggested, QStringList{invoice.number + ".pdf"});
    EXPECT_TRUE(tool(QStringLiteral("pdfinfo"), {*files->answer}).contains("Invoice " + invoice.number));

    printing->installed.clear();
    printing->failDialog = true;
    print->printA4Action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Printing failed");
    printing->failDialog = false;
}

// A quote's delivery fees are part of its total: its view and its A4 page show them among the
// totals, and "Convert to invoice" gives an invoice that charges and shows them too.
TEST_F(DocumentViewTest, AQuotesDeliveryFeesAreShownAndInvoiced) {
    signInAs(QStringLiteral("owner"));
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Product drill = addProduct(QStringLiteral("Drill"), 260000);
    const db::Product bits = addProduct(QStringLiteral("Bits"), 120000);
    SaveOptions options;
    options.shipping = 50000;
    const db::Document quote =
        await(scope->documentService().save(k::quote, {line(drill, 5000, 260000), line(bits, 2000, 120000)},
                                            QStringLiteral("cash"), std::nullopt, 0, karim.id, std::nullopt, options));
    printing->installed = {PrinterInfo{QStringLiteral("office-a4"), QStringLiteral("Office A4")}};
    await(db->setSetting(QStringLiteral("a4_printer"), QStringLiteral("office-a4")));
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("a4_printer")) == "office-a4"; }));

    QPointer<DocumentView> view(open(quote, karim.name));
    EXPECT_EQ(totalsOf(view), (QStringList{"Delivery fees=50000", "Total=1590000"}));
    view->printButton()->printA4Action()->trigger();
    ASSERT_TRUE(waitUntil([&] { return printing->asked.size() == 1; }));
    const QString pdf = dir.filePath(QStringLiteral("quote.pdf"));
    QFile out(pdf);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(printing->asked[0].pdf);
    out.close();
    const QString text =
        tool(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Delivery fees"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("500\u00A0DA")) || text.contains(QStringLiteral("500 DA"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("15\u00A0900\u00A0DA")) || text.contains(QStringLiteral("15 900 DA")))
        << text.toStdString();

    QTest::mouseClick(view->actionButton(DocAction::convert), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return toastText() == "Document saved"; }));
    const db::Document invoice = *await(scope->documentService().findByNumber(*reread(quote.id).note));
    EXPECT_EQ(invoice.total, 1590000);
    DocumentView* invoiceView = open(invoice, karim.name);
    EXPECT_EQ(totalsOf(invoiceView), (QStringList{"Delivery fees=50000", "Total=1590000"}));
}

TEST_F(DocumentViewTest, TheCreditNoteActionClosesTheView) {
    signInAs(QStringLiteral("owner"));  // the actions are those of a user who may use the sales and purchases
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    QPointer<DocumentView> view(open(save(k::receipt, {line(milk, 1000, 10000)}, std::nullopt, 10000)));
    QPushButton* credit = view->actionButton(DocAction::creditNote);
    ASSERT_NE(credit, nullptr);
    EXPECT_EQ(credit->text(), "Credit note");
    QTest::mouseClick(credit, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    EXPECT_EQ(toastText(), QString());
}

// A document hit of the global search opens the view with its party's name, a supplier's too;
// a party known to neither list gives the walk-in customer.
TEST_F(DocumentViewTest, OpensFromTheGlobalSearchWithThePartysName) {
    const db::Party atlas = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    const db::Product flour = addProduct(QStringLiteral("Flour"), 5000, 0);
    const db::Document purchase = save(k::purchase, {line(flour, 1000, 4000)}, atlas.id);
    openDocumentById(host.get(), scope.get(), purchase.id);
    DocumentView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = host->findChild<DocumentView*>()) != nullptr; }));
    EXPECT_EQ(view->document().number, purchase.number);
    EXPECT_EQ(view->partyLabel()->text(), "Sarl Atlas");
    view->close();
    delete view;

    db::Document unknown = purchase;
    unknown.partyId = QStringLiteral("gone");
    EXPECT_EQ(partyNameOf(scope.get(), unknown), std::nullopt);
    unknown.partyId.reset();
    EXPECT_EQ(partyNameOf(scope.get(), unknown), std::nullopt);
}

TEST_F(DocumentViewTest, TheListsAndTheOverdueTileOpenTheView) {
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document invoice = save(k::invoice, {line(milk, 1000, 10000)}, karim.id);
    DocumentsScreen* screen = salesScreen(scope.get(), host.get());
    screen->resize(host->size());
    screen->show();
    QListView* cards = screen->list(0)->view();
    ASSERT_TRUE(waitUntil([&] { return screen->list(0)->model()->rowCount() == 1; }));
    QCoreApplication::processEvents();
    QTest::mouseClick(cards->viewport(), Qt::LeftButton, {},
                      cards->visualRect(screen->list(0)->model()->index(0)).center());
    DocumentView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = host->findChild<DocumentView*>()) != nullptr; }));
    EXPECT_EQ(view->document().id, invoice.id);
    EXPECT_EQ(view->partyLabel()->text(), "Karim");
    EXPECT_TRUE(view->isModal());
    delete view;

    // Overdue since yesterday: the tile's row opens the same view.
    db::DocumentsCompanion due;
    due.dueDate = platform.clock.addDays(-1);  // by the program's clock
    await(db->table<db::DocumentsTable>().update(due, QStringLiteral("\"id\" = ?"), {invoice.id}));
    auto* tile = new OverdueTile(scope.get(), host.get());
    tile->resize(480, 300);
    ASSERT_TRUE(waitUntil([&] { return tile->model()->rowCount() == 1; }));
    tile->show();
    QCoreApplication::processEvents();
    QTest::mouseClick(tile->view()->viewport(), Qt::LeftButton, {},
                      tile->view()->visualRect(tile->model()->index(0)).center());
    ASSERT_TRUE(waitUntil([&] { return (view = host->findChild<DocumentView*>()) != nullptr; }));
    EXPECT_EQ(view->document().id, invoice.id);
    EXPECT_EQ(view->partyLabel()->text(), "Karim");
}

// The view and the reception over a 1280 × 720 window in Arabic and French. With
// VANTREL_SCREENSHOT_DIR set, each is saved to be looked at by eye.
TEST_F(DocumentViewTest, ViewAndReceptionInArabicAndFrench) {
    signInAs(QStringLiteral("owner"));
    const db::Party customer = addParty(db::partyKinds::customer, QStringLiteral("مؤسسة النور للتجارة والتوزيع"));
    const db::Party supplier = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas Distribution"));
    const db::Product oil = addProduct(QStringLiteral("زيت الزيتون البكر الممتاز ١ لتر"), 85000);
    const db::Product flour = addProduct(QStringLiteral("Farine de blé tendre 25 kg"), 320000, 0);
    const db::Document invoice = save(k::invoice,
                                      {line(oil, 3000, 85000, 1900), line(flour, 1500, 320000, 900),
                                       DocLine{std::nullopt, QStringLiteral("Transport"), 1000, 150000, 0, 0, false}},
                                      customer.id, 0, QStringLiteral("Livraison avant le 15 du mois"));
    const db::Document order = save(k::order, {line(flour, 10000, 300000), line(oil, 24000, 80000)}, supplier.id);
    const auto orderLines = await(scope->documentService().linesOf(order.id));
    await(scope->documentService().purchaseOrders().receiveOrder(order.id, {{orderLines[0].id, 4000}}, std::nullopt));
    const QByteArray shots = qgetenv("VANTREL_SCREENSHOT_DIR");

    // The window with the dialog over it, as the user sees them.
    auto grab = [&](QWidget* dialog) {
        QImage image = host->grab().toImage();
        QPainter p(&image);
        p.fillRect(image.rect(), QColor(0, 0, 0, 80));
        const QPixmap d = dialog->grab();
        p.drawPixmap((image.width() - d.width()) / 2, (image.height() - d.height()) / 2, d);
        return image;
    };
    for (Lang lang : {Lang::Ar, Lang::Fr}) {
        useLook(lang);
        QCoreApplication::processEvents();
        DocumentView* view = open(invoice, customer.name);
        EXPECT_EQ(view->layoutDirection(), lang == Lang::Ar ? Qt::RightToLeft : Qt::LeftToRight);
        // The title's row follows the view: in Arabic the title stands at the right, the start side
        // (it stood at the left while its row was held left to right).
        EXPECT_EQ(view->titleLabel()->parentWidget()->layoutDirection(), view->layoutDirection());
        const QRect titleBox(view->titleLabel()->mapTo(view, QPoint(0, 0)), view->titleLabel()->size());
        if (lang == Lang::Ar) EXPECT_GT(titleBox.left(), view->width() / 2) << titleBox.left();
        else EXPECT_LT(titleBox.right(), view->width() / 2) << titleBox.right();
        if (lang == Lang::Ar) {  // as drawn: the kind left of the number
            PaintedTextDevice title(view->titleLabel()->size());
            view->titleLabel()->render(&title);
            const qreal kind = title.leftOf(kindLabel(currentL(), invoice.kind));
            EXPECT_GE(kind, 0);
            EXPECT_LT(kind, title.leftOf(invoice.number));
        }
        // The content fits: the whole width is the content's.
        QScrollArea* scroll = view->findChild<QScrollArea*>();
        EXPECT_EQ(scroll->viewport()->width(), scroll->width());
        // Every action fits: none is cut.
        for (DocAction a : view->shownActions()) {
            QPushButton* b = view->actionButton(a);
            EXPECT_GE(b->width(), b->sizeHint().width()) << b->text().toStdString();
        }
        if (!shots.isEmpty())
            grab(view).save(QDir(QString::fromLocal8Bit(shots))
                                .filePath(QStringLiteral("document_view_%1.png").arg(langCode(lang))));
        view->close();

        DocumentView* orderView = open(order, supplier.name);
        QTest::mouseClick(orderView->actionButton(DocAction::receive), Qt::LeftButton);
        ReceiveOrderDialog* dialog = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (dialog = orderView->findChild<ReceiveOrderDialog*>()) != nullptr; }));
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog->fieldText(0), "6");
        if (!shots.isEmpty())
            grab(dialog).save(QDir(QString::fromLocal8Bit(shots))
                                  .filePath(QStringLiteral("receive_order_%1.png").arg(langCode(lang))));
        dialog->reject();
        waitUntil([&] { return !orderView->isBusy(); });
        orderView->close();
    }
}

// From the shell: the search's document hit opens the view over the page, with the party's name,
// instead of going to the sales module.
TEST_F(DocumentViewTest, TheGlobalSearchOfTheShellOpensTheView) {
    await(db->setSetting(QStringLiteral("tour_done"), QStringLiteral("1")));
    ASSERT_TRUE(waitUntil([&] { return scope->setting(QStringLiteral("tour_done")) == "1"; }));
    signInAs(QStringLiteral("owner"));
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Product milk = addProduct(QStringLiteral("Milk"), 10000);
    const db::Document invoice = save(k::invoice, {line(milk, 1000, 10000)}, karim.id);
    Router router(scope.get());
    router.go(QStringLiteral("/pos"));
    const QString before = router.location();
    AppShell shell(scope.get(), &router);
    shell.resize(1280, 720);
    shell.show();
    resetAssistRunFlags();
    attachAssist(&shell, scope.get(), &router);
    emit shell.searchRequested();
    GlobalSearchDialog* search = shell.findChild<GlobalSearchDialog*>();
    ASSERT_NE(search, nullptr);
    search->field()->setText(invoice.number);
    ASSERT_TRUE(waitUntil([&] { return search->documents().size() == 1; }));
    QTest::keyClick(search->field(), Qt::Key_Return);
    DocumentView* view = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (view = shell.findChild<DocumentView*>()) != nullptr; }));
    EXPECT_EQ(view->document().id, invoice.id);
    EXPECT_EQ(view->partyLabel()->text(), "Karim");
    EXPECT_EQ(router.location(), before);
    delete view;
    resetAssistRunFlags();
}

}  // namespace
}  // namespace vantrel
