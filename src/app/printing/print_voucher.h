#pragma once
// The slip of a voucher: "Store credit" or "Gift voucher", its code and its initial amount.

#include "core/db/tables/vouchers.h"
#include "core/print/printer_dispatch.h"

#include <QFuture>

class QWidget;

namespace vantrel {

class AppScope;

// The slip's content, in the interface language.
SlipContent voucherSlip(const db::Voucher& voucher);

// Prints the slip on the receipt printer; finishes when it has been sent.
QFuture<void> printVoucher(QWidget* context, AppScope* scope, const db::Voucher& voucher);

}  // namespace vantrel
