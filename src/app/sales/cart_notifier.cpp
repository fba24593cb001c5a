/*
 * Keeps the lines of the sale and tells listeners when they change. add and setQty test a line
 * with keepable() before they write it; a refusal leaves the cart alone and stores the line that
 * would have been made. bumpLast works through setQty and shares its refusals. The customer and
 * the sale discount are references to observables held elsewhere, which must outlive this object.
 */
#include "app/sales/cart_notifier.h"

#include "app/sales/discount_approval.h"
#include "core/money/line_bounds.h"
#include "core/money/stored_bound.h"

#include <algorithm>

namespace vantrel {

int64_t priceAtLevel(const db::Product& product, int64_t level) {
    return db::priceAtLevel(level, product.price, product.price2, product.price3);
}

// Quantities are counted in thousandths: 1000 is one whole unit and 250 a quarter.
int64_t quantityStep(const db::Product& product) {
    return product.unit == db::units::pcs || product.unit == db::units::box ? 1000 : 250;
}

CartNotifier::CartNotifier(Observable<std::optional<db::Party>>& customer, Observable<int64_t>& discount,
                           CartDiscountApprover& approver, QObject* parent)
    : QObject(parent), customer_(customer), discount_(discount), approver_(approver) {}

// Computed afresh at each call: lines of 5000 and 3000 with a sale discount of 500 give 7500. A
// new discount alone changes this result without `changed` being emitted.
int64_t CartNotifier::total() const {
    int64_t sum = 0;
    for (const CartLine& line : lines_) sum += line.total();
    return sum - discount_.value();
}

namespace {

// Whether a line of `qty` at `unitPrice` is one the store could keep and the sale's checkout take: a
// quantity and a unit price within a line's bounds (a price an older PC left past what a price
// takes sells nothing), and what it comes to within what one payment settles; a line being taken
// out always is.
bool keepable(int64_t qty, int64_t unitPrice) {
    // The tests run from left to right: quantity and price are known to be within bounds before
    // the amount is worked out, and the amount is known to be storable before it is held against
    // the payment bound.
    return qty <= 0 || (qty <= kMaxLineQuantity && unitPrice <= kMaxUnitPrice &&
                        storedLineAmount(qty, unitPrice).has_value() && !lineAmountBeyondBound(qty, unitPrice));
}

}  // namespace

bool CartNotifier::refuse(const db::Product& product, int64_t qty, int64_t unitPrice) {
    // The line stays readable until the next refusal; a later success does not clear it. The
    // result is false so that callers can return it directly.
    refused_ = CartLine{product, qty, unitPrice, 0};
    return false;
}

bool CartNotifier::add(const db::Product& product, int64_t qty) {
    for (CartLine& line : lines_) {
        if (line.product.id == product.id) {
            int64_t grown = 0;
            // Signed overflow is undefined in C++, so the builtin does the sum and the test. On
            // overflow `grown` holds a wrapped number, which is why INT64_MAX is reported instead.
            if (__builtin_add_overflow(line.qty, qty, &grown)) return refuse(product, INT64_MAX, line.unitPrice);
            if (!keepable(grown, line.unitPrice)) return refuse(product, grown, line.unitPrice);
            line.qty = grown;
            publish();
            return true;
        }
    }
    const auto& customer = customer_.value();
    // Without a customer the level is 1, the retail price.
    const int64_t level = customer ? customer->priceLevel : 1;
    const int64_t price = priceAtLevel(product, level);
    if (!keepable(qty, price)) return refuse(product, qty, price);
    lines_.push_back(CartLine{product, qty, price, 0});
    publish();
    return true;
}

bool CartNotifier::setQty(const QString& productId, int64_t qty) {
    bool touched = false;
    if (qty <= 0) {
        const auto before = lines_.size();
        std::erase_if(lines_, [&](const CartLine& l) { return l.product.id == productId; });
        touched = lines_.size() != before;
    } else {
        // Lines of one product can have different unit prices, so all are tested before the next
        // loop writes any; a refusal halfway would leave the cart partly changed.
        for (const CartLine& line : lines_)
            if (line.product.id == productId && !keepable(qty, line.unitPrice)) return refuse(line.product, qty, line.unitPrice);
        for (CartLine& line : lines_) {
            if (line.product.id != productId) continue;
            touched = touched || line.qty != qty;
            line.qty = qty;
        }
    }
    if (touched) publish();
    return true;
}

void CartNotifier::editLine(int index, int64_t qty, int64_t unitPrice, int64_t discount) {
    if (index < 0 || index >= static_cast<int>(lines_.size())) return;
    if (qty <= 0) {
        lines_.erase(lines_.begin() + index);
    } else {
        CartLine& line = lines_[static_cast<std::size_t>(index)];
        if (line.qty == qty && line.unitPrice == unitPrice && line.discount == discount) return;
        line.qty = qty;
        line.unitPrice = unitPrice;
        line.discount = discount;
    }
    publish();
}

// Unit prices set by hand through editLine are replaced as well.
void CartNotifier::reprice(int64_t level) {
    bool touched = false;
    for (CartLine& line : lines_) {
        const int64_t price = priceAtLevel(line.product, level);
        touched = touched || line.unitPrice != price;
        line.unitPrice = price;
    }
    if (touched) publish();
}

bool CartNotifier::bumpLast(int direction) {
    if (lines_.empty()) return true;
    const CartLine& last = lines_.back();
    // A last line of 1000 in pieces, stepped down by 1000, comes to 0, and setQty then removes it.
    // Other lines of the same product take the same quantity.
    return setQty(last.product.id, last.qty + direction * quantityStep(last.product));
}

void CartNotifier::removeLast() {
    if (lines_.empty()) return;
    lines_.pop_back();
    publish();
}

void CartNotifier::setAll(std::vector<CartLine> lines) {
    if (lines.empty() && lines_.empty()) return;
    lines_ = std::move(lines);
    publish();
}

// The approval, the customer and the discount are reset even when there are no lines; `changed`
// speaks for the lines alone.
void CartNotifier::clear() {
    approver_.reset();
    customer_.set(std::nullopt);
    discount_.set(0);
    if (lines_.empty()) return;
    lines_.clear();
    publish();
}

}  // namespace vantrel
