#pragma once
// The cart panel's dialogs: the line editor, the discount on the whole sale, and the choice of the
// cart's customer. Each changes the cart only on "Save" (or a choice), through the cart's own
// operations, and only while `context` (the panel) still exists.

#include <QFuture>

#include "core/services/shop_types.h"

class QWidget;

namespace vantrel {

class AppScope;

// Quantity, unit price and line discount of the line at `index`. A new price needs
// `changePrices`; a discount beyond the cashier's limit needs an approval; a discount above the
// line's amount is refused with the sale core's message.
QFuture<void> editCartLine(QWidget* context, AppScope* scope, int index, const CartLine& line);

// The discount on the whole sale, within the lines' total after their own discounts.
QFuture<void> editSaleDiscount(QWidget* context, AppScope* scope);

// "Walk-in customer" or one of the customers; the lines are then repriced at its level.
QFuture<void> chooseCartCustomer(QWidget* context, AppScope* scope);

}  // namespace vantrel
