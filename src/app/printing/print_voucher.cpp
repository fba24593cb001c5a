/*
 * Turns a voucher into slip content and hands it to printSlip with the scope's print context;
 * labels are taken in the language current at the call.
 */
#include "app/printing/print_voucher.h"

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "core/money/money_text.h"
#include "l10n/pos_texts.h"

#include <QWidget>

namespace vantrel {

SlipContent voucherSlip(const db::Voucher& voucher) {
    const L l = currentL();
    SlipContent slip;
    slip.createdAt = voucher.createdAt.toLocalTime();
    slip.reference = voucher.code;
    // Only the credit kind gets the store credit title; any other kind value is titled a gift
    // voucher.
    slip.title = voucher.kind == db::voucherKinds::credit ? l(texts::storeCredit) : l(texts::giftVoucher);
    slip.rows = {{l(texts::voucherCode), voucher.code}, {l(texts::amount), formatMoney(voucher.amount)}};
    slip.large = true;
    return slip;
}

QFuture<void> printVoucher(QWidget* context, AppScope* scope, const db::Voucher& voucher) {
    return printSlip(scope->printContext(), context, voucherSlip(voucher));
}

}  // namespace vantrel
