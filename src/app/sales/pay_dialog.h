#pragma once
// What the payment dialog is opened with, and the payment methods it offers.

#include "core/services/saved_step.h"
#include "core/services/shop_types.h"
#include "l10n/l10n.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <exception>
#include <functional>
#include <optional>
#include <vector>

namespace vantrel {

class CartDiscountApprover;

struct PayDialog {
    std::vector<CartLine> lines;          // never changed by the dialog
    std::optional<QString> customerId;    // chosen beforehand
    int64_t discount = 0;                 // on the whole sale, hundredths
    bool credit = false;                  // the caller asks for a sale on credit
    // The cart's approval of its discounts; none for a bill that is not the till's cart.
    CartDiscountApprover* approver = nullptr;
    // The caller's work that commits or rolls back with the sale, in the checkout's transaction.
    SavedStep withSale;
    // Given a failed checkout: true when the caller has told the user why; the dialog then closes
    // without a sale, since what it offered to pay no longer holds. False, or none: the dialog
    // shows the failure and stays open.
    std::function<bool(std::exception_ptr)> refused;

    // Σ line totals − discount.
    int64_t total() const;
    // Σ line gross amounts, and the line discounts plus the sale discount given on them.
    int64_t gross() const;
    int64_t discountGiven() const;
};

// The method keys in their order (paymentMethodKeys): a single payment offers the first six, split
// rows all seven.
const QStringList& paymentMethods();
inline constexpr int kSingleMethodCount = 6;
// The display name of a method key (the shared methodName); an unknown key shows as cash.
QString methodLabel(const L& l, const QString& key);

// The part of `total` given up so that a single cash payment owes a multiple of the
// `cash_rounding` step (whole currency units; missing, not whole or 0: none).
int64_t cashRounding(const QString& setting, int64_t total);

}  // namespace vantrel
