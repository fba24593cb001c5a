#pragma once
// Paying a bill of a restaurant order through the till's payment dialog. The receipt and the
// settlement of the order are one transaction: the lines the receipt pays leave the order (and the
// order closes when nothing is left) exactly when the receipt is stored, or neither happens. The
// dialog stands over the window, not over the order screen, so a payment completes whatever became
// of the screen meanwhile; its close only tells the screen.

#include <QFuture>
#include <QString>

#include <optional>

#include "core/db/tables/documents.h"
#include "core/services/restaurant_settle.h"

class QWidget;

namespace vantrel {

class AppScope;

struct OrderPaymentResult {
    std::optional<db::Document> receipt;  // none: the dialog was closed without a sale
    std::optional<Settled> settled;       // with a receipt: whether it closed the order
};

// Opens the payment dialog for `bill` (no discount, no credit). The checkout settles the order in
// its own transaction. When the order was closed meanwhile, or what the bill charges is no longer
// all open, nothing is charged: the dialog closes and the window says why.
QFuture<OrderPaymentResult> payOrderBill(QWidget* context, AppScope* scope, QString orderId, OrderBill bill);

}  // namespace vantrel
