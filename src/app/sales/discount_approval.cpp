#include "app/sales/discount_approval.h"

#include "app/scope/app_scope.h"
#include "app/theme/ui_language.h"
#include "app/users/require_permission.h"
#include "app/widgets/toast.h"
#include "core/async/continue_on.h"
#include "l10n/pos_texts.h"

#include <QWidget>

namespace vantrel {

namespace {

// a × b without overflow for amounts of any size.
__int128 wide(int64_t a, int64_t b) { return static_cast<__int128>(a) * b; }

}  // namespace

bool CartDiscountApprover::covers(int64_t discount, int64_t gross) const {
    if (!approved_ || gross <= 0) return false;
    // discount / gross ≤ approved discount / approved gross
    return wide(discount, approved_->gross) <= wide(approved_->discount, gross);
}

void CartDiscountApprover::grant(int64_t discount, int64_t gross) {
    if (gross <= 0 || covers(discount, gross)) return;
    approved_ = Share{discount, gross};
}

int64_t cashierMaxDiscount(AppScope* scope) {
    const QString text = scope ? scope->setting(QStringLiteral("cashier_max_discount")).trimmed() : QString();
    bool ok = false;
    const qlonglong max = text.toLongLong(&ok);
    return ok ? max : 10;
}

QFuture<bool> discountAllowed(AppScope* scope, QWidget* context, int64_t discount, int64_t gross,
                              CartDiscountApprover* approver) {
    if (discount <= 0 || gross <= 0 || (scope && scope->can(Permission::giveDiscounts)))
        return QtFuture::makeReadyFuture(true);
    const int64_t max = cashierMaxDiscount(scope);
    if (wide(gross, max) >= wide(discount, 100)) return QtFuture::makeReadyFuture(true);
    if (approver && approver->covers(discount, gross)) return QtFuture::makeReadyFuture(true);

    if (context) toast(context, texts::cashiersMaxDiscount(currentL(), max), true);
    QFuture<bool> asked = requirePermission(context, scope, Permission::giveDiscounts);
    if (!approver || !scope) return asked;  // nothing to keep (without a scope the answer is no)
    // The approver belongs to the cart of the scope, which outlives the dialogs asking here: the
    // approval is kept on the scope's thread while the scope lives.
    return continueOn(scope, std::move(asked)).then([=](bool granted) {
        if (granted) approver->grant(discount, gross);
        return granted;
    });
}

}  // namespace vantrel
