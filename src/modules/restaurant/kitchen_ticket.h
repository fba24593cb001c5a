#pragma once
// The kitchen ticket of the lines just sent: large print, no company header, one line per dish
// ("qty × label", and "  — note" when it has one).

#include <QFuture>
#include <QStringList>

#include <vector>

#include "core/db/tables/order_items.h"

class QWidget;

namespace vantrel {

class AppScope;

// "2 × Pizza  — Spicy" for each line.
QStringList kitchenTicketLines(const std::vector<db::OrderItem>& items);

// Prints the ticket titled `reference` (the order's title); "Printing failed" on `context` when
// it could not be printed.
QFuture<void> printKitchenTicket(QWidget* context, AppScope* scope, const QString& reference,
                                 const std::vector<db::OrderItem>& items);

}  // namespace vantrel
