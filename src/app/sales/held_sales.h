#pragma once
// The parked carts of this PC (setting `held_sales`) as shared state of the open store: the list
// as last read or written, and the operations that park, resume and delete a cart. Notices and the
// cash register's closing read the list too. One operation runs at a time; each one writes the
// whole list and, only once the write succeeded, changes the cart.

#include <QFuture>
#include <QObject>

#include <functional>
#include <optional>
#include <vector>

#include "app/sales/held_sale.h"
#include "core/db/tables/products.h"

namespace vantrel {

class AppScope;

class HeldSales : public QObject {
    Q_OBJECT
public:
    // The scope's one instance, made at first use.
    static HeldSales& of(AppScope* scope);

    const std::vector<HeldSale>& sales() const { return sales_; }
    // True while an operation is writing; further operations are refused until it ends.
    bool busy() const { return busy_; }

    using ProductLookup = std::function<const db::Product*(const QString& id)>;

    // Parks the cart as the next number and clears it (customer and sale discount too). Nothing
    // when the cart is empty or another operation runs. Fails when the write fails; the cart is
    // then untouched.
    QFuture<void> holdCart();
    // Loads `sale` into the cart (lines whose product `lookup` no longer finds are dropped),
    // parking a non-empty cart first.
    QFuture<void> resumeHeld(const HeldSale& sale, const ProductLookup& lookup);
    QFuture<void> dropHeld(const HeldSale& sale);

signals:
    void changed();

private:
    explicit HeldSales(AppScope* scope);
    void onSettings();
    HeldSale fromCart(int n) const;
    // Writes `sales`; when the value read held unreadable elements, that value is first kept in
    // `held_sales_unreadable`, so a write never silently destroys what it could not read. Once
    // written, `sales` is the list and `andThen` changes the cart; the operation ends either way.
    QFuture<void> save(std::vector<HeldSale> sales, std::function<void()> andThen);
    QFuture<void> refused() const;

    AppScope* scope_;
    std::optional<QString> raw_;  // the setting's text as last seen (none: missing)
    std::vector<HeldSale> sales_;
    bool rawUnreadable_ = false;
    bool busy_ = false;
};

}  // namespace vantrel
