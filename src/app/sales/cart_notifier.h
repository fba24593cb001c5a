#pragma once
// The sale being put together on the till: its lines, in the order they were first added. Every
// operation that changes the lines emits `changed` once; one that changes nothing emits nothing.
// The customer and the sale discount live beside it (PosCart); `clear` resets them too.

#include "app/scope/observable.h"
#include "core/db/tables/parties.h"
#include "core/services/shop_types.h"

#include <QObject>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

class CartDiscountApprover;

// The customer's price for a product at a price level: 3 wholesale, 2 semi-wholesale, anything
// else retail; a level's price of 0 or below falls back to the level beneath.
int64_t priceAtLevel(const db::Product& product, int64_t level);
// The step of the quantity buttons and shortcuts: one piece for "pcs" and "box", a quarter otherwise.
int64_t quantityStep(const db::Product& product);

class CartNotifier : public QObject {
    Q_OBJECT
public:
    CartNotifier(Observable<std::optional<db::Party>>& customer, Observable<int64_t>& discount,
                 CartDiscountApprover& approver, QObject* parent = nullptr);

    const std::vector<CartLine>& lines() const { return lines_; }
    bool isEmpty() const { return lines_.empty(); }
    // Σ line totals − the sale discount.
    int64_t total() const;

    // A product already in the cart grows by `qty` (its price and discount stay); a new one is
    // appended at the price of the current customer's level. False, and the cart unchanged, when
    // the line would hold a quantity or an amount the store could not keep (storedLineAmount), a
    // quantity or a unit price past a line's bounds (kMaxLineQuantity, kMaxUnitPrice: a price an
    // older PC left past it), or come to more than one payment settles (kMaxBusinessAmount): the
    // caller says why, from refusedLine().
    bool add(const db::Product& product, int64_t qty = 1000);
    // Every line of the product takes `qty`; 0 or less removes them. False, and the cart
    // unchanged, when a line at `qty` could not be kept, as for add.
    bool setQty(const QString& productId, int64_t qty);
    // The line at `index` takes the three values; a quantity of 0 or less removes it.
    void editLine(int index, int64_t qty, int64_t unitPrice, int64_t discount);
    // Every line at the product's price for `level`; quantities and discounts stay.
    void reprice(int64_t level);
    // The last line's product by one step up (+1) or down (−1); nothing on an empty cart. False
    // when refused as setQty refuses.
    bool bumpLast(int direction);
    void removeLast();
    // The cart becomes a copy of `lines`; customer and discount stay.
    void setAll(std::vector<CartLine> lines);
    // No lines, no customer, no sale discount, no discount approval.
    void clear();
    // The line the last refused add, setQty or bumpLast would have made (its quantity INT64_MAX
    // when it did not even fit in 64 bits); none before any refusal.
    const std::optional<CartLine>& refusedLine() const { return refused_; }

signals:
    void changed();

private:
    void publish() { emit changed(); }
    bool refuse(const db::Product& product, int64_t qty, int64_t unitPrice);

    std::vector<CartLine> lines_;
    std::optional<CartLine> refused_;
    Observable<std::optional<db::Party>>& customer_;
    Observable<int64_t>& discount_;
    CartDiscountApprover& approver_;
};

}  // namespace vantrel
