#pragma once
// An open restaurant order as the floor and the kitchen show it: the order row and its items.

#include "core/db/tables/order_items.h"
#include "core/db/tables/orders.h"

#include <cstdint>
#include <vector>

namespace vantrel {

struct OpenOrder {
    db::Order order;
    std::vector<db::OrderItem> items;  // not deleted, oldest first

    bool operator==(const OpenOrder&) const = default;

    // Some item has not been sent to the kitchen yet.
    bool hasUnsent() const;
    // Sum of the items' amounts, each qty × unit price / 1000 rounded half away from zero on
    // its own before it is added; a delivery fee is not part of it.
    int64_t total() const;
};

}  // namespace vantrel
