#pragma once
// Purchase orders of the document service: receiving an order, wholly or in part, as
// purchases that carry the order's number in their note, and the purchase prices of a product
// per supplier.

#include "core/services/document_service.h"

#include <QDateTime>
#include <QFuture>
#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel {

// A supplier's latest purchase price of a product.
struct SupplierPrice {
    int64_t unitPrice = 0;  // hundredths
    QDateTime date;         // of the purchase, local time

    bool operator==(const SupplierPrice&) const = default;
};

class PurchaseOrders {
public:
    explicit PurchaseOrders(DocumentService documents) : documents_(std::move(documents)) {}

    // A purchase of the order lines received with 1 or more (order line id → quantity), at the
    // order's prices; the order is converted once every product line is received in full.
    // Refusals: StateException "not an open order", "nothing received", then those of save.
    QFuture<db::Document> receiveOrder(QString orderId, QHash<QString, int64_t> receivedByLine, std::optional<QString> userId);
    db::Document receiveOrderIn(db::Session& s, const QString& orderId, const QHash<QString, int64_t>& receivedByLine,
                                const std::optional<QString>& userId);

    // What final purchases noted with the order's number received, per product.
    QFuture<QtyByProduct> receivedQty(db::Document order);
    QtyByProduct receivedQtyIn(db::Session& s, const db::Document& order);

    // Per supplier party id, the unit price and date of its latest final purchase of the product;
    // purchases of the same second are ordered as they were made.
    QFuture<QHash<QString, SupplierPrice>> supplierPrices(QString productId);
    QHash<QString, SupplierPrice> supplierPricesIn(db::Session& s, const QString& productId);

private:
    DocumentService documents_;
};

}  // namespace vantrel
