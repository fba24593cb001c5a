#pragma once
// The cashier's discount limit. A user without `giveDiscounts` may give at most
// `cashier_max_discount` % (unset or not a whole number: 10) of the gross; beyond it the
// notice "Cashiers can give at most N % discount." is shown and another user may approve.
// An approval stays with the cart until the sale is recorded or the cart is cleared, and covers
// any discount of the cart up to the share of the gross that was approved.

#include <QFuture>
#include <QSet>

#include <cstdint>
#include <optional>

class QWidget;

namespace vantrel {

class AppScope;

class CartDiscountApprover {
public:
    // Whether an approval given earlier covers `discount` on `gross`.
    bool covers(int64_t discount, int64_t gross) const;
    // Remembers an approval of `discount` on `gross` (the widest one given wins).
    void grant(int64_t discount, int64_t gross);
    void reset() { approved_.reset(); }
    bool hasApproval() const { return approved_.has_value(); }

private:
    struct Share {
        int64_t discount;
        int64_t gross;
    };
    std::optional<Share> approved_;
};

// `cashier_max_discount` as a whole percentage; 10 when unset or not a whole number.
int64_t cashierMaxDiscount(AppScope* scope);

// Whether `discount` (line discounts and sale discount together) may be given on `gross`: at once
// when it is 0 or less, the gross is 0 or less, the signed-in user holds `giveDiscounts`, it is
// within the cashier's limit, or `approver` holds an approval that covers it; otherwise the
// notice and `requirePermission(giveDiscounts)`, whose approval `approver` then keeps.
QFuture<bool> discountAllowed(AppScope* scope, QWidget* context, int64_t discount, int64_t gross,
                              CartDiscountApprover* approver = nullptr);

}  // namespace vantrel
