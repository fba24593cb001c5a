#pragma once
// The till's shared state in the open store's scope: the cart's lines, its customer, its sale
// discount, the approval of that discount, and the store-credit voucher an exchange left pending
// for the next payment. It outlives the till screen; a store switch builds a new, empty one.

#include "app/sales/cart_notifier.h"
#include "app/sales/discount_approval.h"
#include "app/scope/observable.h"
#include "core/db/tables/parties.h"
#include "core/db/tables/vouchers.h"

#include <QObject>

#include <optional>

namespace vantrel {

class AppScope;

class PosCart : public QObject {
    Q_OBJECT
public:
    explicit PosCart(QObject* parent = nullptr);
    // The cart of `scope`, made at first use and kept beside it.
    static PosCart& of(AppScope* scope);

    CartNotifier& cartNotifier() { return notifier_; }
    // The customer the sale is for, or none.
    Observable<std::optional<db::Party>>& cartCustomer() { return customer_; }
    // The discount on the whole sale, hundredths.
    Observable<int64_t>& cartDiscount() { return discount_; }
    CartDiscountApprover& discountApprover() { return approver_; }
    // The store credit of an exchange, applied by the next payment dialog and cleared by its sale.
    Observable<std::optional<db::Voucher>>& cartVoucher() { return voucher_; }

private:
    Observable<std::optional<db::Party>> customer_{this};
    Observable<int64_t> discount_{this, 0};
    Observable<std::optional<db::Voucher>> voucher_{this};
    CartDiscountApprover approver_;
    CartNotifier notifier_{customer_, discount_, approver_, this};
};

}  // namespace vantrel
