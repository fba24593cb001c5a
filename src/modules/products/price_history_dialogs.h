#pragma once
// The product form's two dialogs on the product it edits: its price history (with, for users who
// may see costs, the latest purchase price of each supplier) and a recorded loss.

#include <QFuture>

#include "core/db/tables/products.h"

class QWidget;

namespace vantrel {

class AppScope;

// Reads the history (and the suppliers' prices), then shows them; finishes when closed.
QFuture<void> showPriceHistory(QWidget* context, AppScope* scope, const db::Product& product);

// Asks a quantity above 0 and a reason ("—" when blank) and takes it out of stock; finishes when
// the dialog is closed (and the loss written).
QFuture<void> showRecordLoss(QWidget* context, AppScope* scope, const db::Product& product);

}  // namespace vantrel
