#pragma once
// Deliveries: the form that opens one or edits its customer, address and fee (the last fee saved
// is proposed for the next one), the label of a delivery status, and the delivery slip.

#include <QFuture>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

#include "core/db/tables/orders.h"
#include "core/services/open_order.h"
#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;

extern const QString deliveryFeeSettingKey;  // "delivery_fee"

// "On the way" for "on_the_way"; anything else (also none) "To prepare".
QString deliveryStatusLabel(const L& l, const std::optional<QString>& status);

// The slip's label and value rows: customer, phone and address when known, the fee when above
// zero, and the total of the items plus the fee.
std::vector<std::pair<QString, QString>> deliveryRows(const L& l, const db::Order& order, int64_t itemsTotal);

// The fee proposed for a new delivery: the setting read as a whole number, else 0.
int64_t proposedDeliveryFee(AppScope* scope);

// Opens the form for a new delivery (no order) or to edit `order`; gives the order's id once
// saved, none when cancelled or the customer's name was blank (then nothing is written).
QFuture<std::optional<QString>> showDeliveryForm(QWidget* context, AppScope* scope,
                                                 std::optional<db::Order> order = std::nullopt);

// Prints the delivery slip of an order; "Printing failed" on `context` when it could not.
QFuture<void> printDeliverySlip(QWidget* context, AppScope* scope, const OpenOrder& order);

}  // namespace vantrel
