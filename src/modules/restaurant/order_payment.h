#pragma once
// Paying a bill of a restaurant order through the till's payment dialog. The dialog stands over
// the window, not over the order screen, and the receipt it gives is recorded against the order
// whatever became of the screen meanwhile (closed by another PC's change, or left by the user):
// a receipt is never left without its order.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/db/tables/documents.h"
#include "core/services/restaurant_settle.h"

class QWidget;

namespace vantrel {

class AppScope;

struct OrderPaymentResult {
    std::optional<db::Document> receipt;  // none: the dialog was closed without a sale
    std::optional<Settled> settled;       // none: no receipt, or the order refused it
};

// Opens the payment dialog for `lines` (no discount, no credit). With a receipt, takes `billed` off
// the order (settleOrder). An order closed elsewhere meanwhile is warned about on the window,
// naming the receipt; any other failure shows its failure notice.
QFuture<OrderPaymentResult> payOrderBill(QWidget* context, AppScope* scope, QString orderId,
                                         std::vector<CartLine> lines, ItemQuantities billed);

}  // namespace vantrel
