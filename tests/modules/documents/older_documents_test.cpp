// Documents an older version wrote past a line's bounds stay usable from their view: a delivery
// note of 150 000 kg is invoiced, and an order of 150 000 units is received, each with its lines as
// stored; what is typed anew beyond them still takes the bounds.
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "modules/documents/document_actions.h"
#include "modules/documents/receive_order_dialog.h"
#include "modules/documents/view_fixture.h"
#include "support/test_support.h"

namespace vantrel::test {
namespace {

namespace k = db::documentKinds;

class OlderDocuments : public DocumentViewTest {
protected:
    // A document an older version wrote: its lines as given, no bound of this version checked them.
    db::Document writtenByAnOlderPc(const QString& kind, const QString& number, const QString& partyId,
                                    const db::Product& product, int64_t qty, int64_t unitPrice, bool movesStock) {
        return await(db->transaction([&](db::Session& s) {
            const int64_t amount = qty / 1000 * unitPrice;
            db::DocumentsCompanion row = db::DocumentsCompanion::insert(kind, number);
            row.partyId = partyId;
            row.subtotal = amount;
            row.total = amount;
            const db::Document doc = s.documents().insertReturning(row);
            db::DocumentLinesCompanion line = db::DocumentLinesCompanion::insert(doc.id, product.name, qty, unitPrice, amount);
            line.productId = product.id;
            s.documentLines().insert(line);
            if (movesStock) {
                db::StockMovementsCompanion move = db::StockMovementsCompanion::insert(product.id, -qty, db::movementKinds::sale);
                move.documentId = std::optional<QString>(doc.id);
                s.stockMovements().insert(move);
            }
            return doc;
        }));
    }
};

// Fault: a delivery note of 150 000 kg an older version wrote, its goods already gone, could not be
// converted ("line quantity too large"), so the customer could not be billed. "Convert to invoice"
// now bills the 150 000 kg as the note holds them, and moves no stock again.
TEST_F(OlderDocuments, ADeliveryNoteOf150000KgIsInvoicedFromItsView) {
    signInAs(QStringLiteral("owner"));
    const db::Party karim = addParty(db::partyKinds::customer, QStringLiteral("Karim"));
    const db::Product flour = addProduct(QStringLiteral("Flour"), 9000, 200'000'000);
    const db::Document delivery =
        writtenByAnOlderPc(k::delivery, QStringLiteral("BL-2025-0007"), karim.id, flour, 150'000'000, 9000, true);
    const QString movements = QStringLiteral("SELECT COUNT(*) AS n FROM stock_movements");
    const int64_t before = count(movements);

    QPointer<DocumentView> view(open(delivery, karim.name));
    QPushButton* convert = view->actionButton(DocAction::convert);
    ASSERT_NE(convert, nullptr);
    QTest::mouseClick(convert, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_EQ(toastText(), "Document saved");
    EXPECT_EQ(reread(delivery.id).status, db::documentStatuses::converted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM document_lines l JOIN documents d ON d.id = l.document_id "
                                   "WHERE d.kind = 'invoice' AND l.qty = 150000000 AND l.unit_price = 9000")),
              1);
    EXPECT_EQ(count(movements), before);
}

// An order of 150 000 units an older version wrote opens its reception at 150 000, which is
// received as ordered; a line received beyond what it ordered is still said with its line.
TEST_F(OlderDocuments, AnOrderOf150000UnitsIsReceivedAsOrdered) {
    signInAs(QStringLiteral("owner"));
    const db::Party atlas = addParty(db::partyKinds::supplier, QStringLiteral("Sarl Atlas"));
    const db::Product flour = addProduct(QStringLiteral("Flour"), 9000, 0);
    const db::Document order =
        writtenByAnOlderPc(k::order, QStringLiteral("BC-2025-0007"), atlas.id, flour, 150'000'000, 5000, false);
    const QString purchases = QStringLiteral("SELECT COUNT(*) AS n FROM documents WHERE kind = 'purchase'");

    QPointer<DocumentView> view(open(order, atlas.name));
    QTest::mouseClick(view->actionButton(DocAction::receive), Qt::LeftButton);
    ReceiveOrderDialog* dialog = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (dialog = view->findChild<ReceiveOrderDialog*>()) != nullptr; }));
    EXPECT_EQ(dialog->fieldText(0), QStringLiteral("150\u00a0000"));

    // One more than ordered is typed anew.
    QLineEdit* field = dialog->openField(0);
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("150001"));
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !toastText().isEmpty(); }));
    EXPECT_TRUE(toastText().startsWith(QStringLiteral("Value too large for \u201CFlour\u201D"))) << toastText().toStdString();
    EXPECT_EQ(view->findChild<ReceiveOrderDialog*>(), dialog);
    EXPECT_EQ(count(purchases), 0);

    field = dialog->openField(0);
    ASSERT_NE(field, nullptr);
    field->selectAll();
    QTest::keyClicks(field, QStringLiteral("150000"));
    QTest::mouseClick(dialog->receiveButton(), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return view.isNull(); }));
    ASSERT_TRUE(waitUntil([&] { return count(purchases) == 1; }));
    EXPECT_EQ(reread(order.id).status, db::documentStatuses::converted);
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) AS n FROM stock_movements WHERE kind = 'purchase' AND qty = 150000000")),
              1);
}

}  // namespace
}  // namespace vantrel::test
