/*
 * Receives orders as purchases and reads back what was received and at what price. An order and
 * its receipts are tied by the order's number alone: receiveOrderIn saves it as the purchase's
 * note, and receivedQtyIn adds up the purchases bearing that note. The QFuture methods hand the
 * work to the document store, and their counterparts ending in "In" run on a session the caller
 * already holds.
 */
#include "core/services/purchase_orders.h"

#include "core/db/app_database.h"
#include "core/db/clocked_database_calls.h"
#include "core/db/session.h"
#include "core/db/tables/payments.h"
#include "core/services/service_errors.h"
#include "core/services/signed_in.h"

namespace vantrel {

using namespace vantrel::db;

Document PurchaseOrders::receiveOrderIn(Session& outer, const QString& orderId, const QHash<QString, int64_t>& receivedByLine,
                                        const std::optional<QString>& userId) {
    // The purchase and the order's change of status share one transaction, so neither is stored
    // without the other.
    return outer.transaction([&](Session& s) {
        const Document order = documents_.documentIn(s, orderId);
        // A completed order is converted and no longer final, so it is refused here and cannot be
        // received again.
        if (order.kind != documentKinds::order || order.status != documentStatuses::final)
            throw StateException(QStringLiteral("not an open order"));

        const std::vector<DocumentLine> ordered = documents_.linesOfIn(s, order.id);
        std::vector<DocLine> received;
        for (const DocumentLine& line : ordered) {
            // A line missing from the map counts as 0 and is skipped, as is a negative quantity.
            // Ids in the map that are not lines of this order are ignored.
            const int64_t qty = receivedByLine.value(line.id, 0);
            if (qty < 1) continue;
            // At the order's price and rate, without its discount.
            DocLine in = DocLine::fromStored(line, true);
            in.qty = qty;
            in.discount = 0;
            received.push_back(std::move(in));
        }
        if (received.empty()) throw RefusedException(Refusal::NothingReceived);

        const Document purchase = documents_.saveIn(s, documentKinds::purchase, received, paymentMethods::cash,
                                                    order.number, 0, order.partyId, userId);

        // Complete when every product line has its quantity across all receipts so far; a
        // free-text line never holds the order open.
        const QtyByProduct total = receivedQtyIn(s, order);
        // Read after saveIn and in the same transaction, so the total includes the purchase just
        // saved. With 10 ordered and 6 received before, a receipt of 4 makes 10 and completes the
        // line; a receipt of 3 leaves the order open. Receiving more than ordered also completes
        // it.
        bool complete = true;
        for (const DocumentLine& line : ordered)
            if (line.productId && total.value(*line.productId, 0) < line.qty) complete = false;
        // An incomplete order is left final, which is what lets the next receipt pass the check at
        // the top.
        if (complete) {
            DocumentsCompanion write;
            write.status = documentStatuses::converted;
            write.updatedAt = s.now();
            s.documents().update(write, QStringLiteral("\"id\" = ?"), {order.id});
        }
        return purchase;
    });
}

QFuture<Document> PurchaseOrders::receiveOrder(QString orderId, QHash<QString, int64_t> receivedByLine,
                                               std::optional<QString> userId) {
    // The lambda owns copies of the service and of the arguments, so it does not depend on the
    // caller's objects still being there when it runs.
    return documents_.store().transaction(
        [self = *this, orderId = std::move(orderId), receivedByLine = std::move(receivedByLine),
         userId = std::move(userId)](Session& s) mutable {
            // Inside the transaction and ahead of any read or write; receiveOrderIn does not make
            // this check itself.
            requireSignedIn(self.documents_.store());
            return self.receiveOrderIn(s, orderId, receivedByLine, userId);
        });
}

QtyByProduct PurchaseOrders::receivedQtyIn(Session& s, const Document& order) {
    return documents_.quantitiesNotedIn(s, documentKinds::purchase, order.number);
}

QFuture<QtyByProduct> PurchaseOrders::receivedQty(Document order) {
    return documents_.store().run(
        [self = *this, order = std::move(order)](Session& s) mutable { return self.receivedQtyIn(s, order); });
}

QHash<QString, SupplierPrice> PurchaseOrders::supplierPricesIn(Session& s, const QString& productId) {
    // Oldest first, so that each supplier's entry ends on its latest purchase.
    const auto rows = s.query(
        QStringLiteral("SELECT d.party_id AS party_id, l.unit_price AS unit_price, d.date AS date "
                       "FROM document_lines l JOIN documents d ON d.id = l.document_id "
                       "WHERE l.product_id = ? AND l.deleted_at IS NULL AND d.kind = 'purchase' "
                       "AND d.status = 'final' AND d.deleted_at IS NULL AND d.party_id IS NOT NULL "
                       "ORDER BY d.date, d.created_at, d.id, l.position"),
        {productId});
    QHash<QString, SupplierPrice> out;
    // insert replaces the entry a supplier already has: purchases at 500 and then 450 leave 450.
    // Within one purchase that lists the product twice, the line with the higher position wins.
    for (const ResultRow& row : rows)
        out.insert(row.text(QStringLiteral("party_id")),
                   SupplierPrice{row.integer(QStringLiteral("unit_price")),
                                 QDateTime::fromSecsSinceEpoch(row.integer(QStringLiteral("date")), Qt::LocalTime)});
    return out;
}

QFuture<QHash<QString, SupplierPrice>> PurchaseOrders::supplierPrices(QString productId) {
    return documents_.store().run([self = *this, productId = std::move(productId)](Session& s) mutable {
        return self.supplierPricesIn(s, productId);
    });
}

}  // namespace vantrel
