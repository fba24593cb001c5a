#include "core/services/open_order.h"

#include "core/money/money_math.h"

#include <algorithm>

namespace vantrel {

bool OpenOrder::hasUnsent() const {
    return std::any_of(items.begin(), items.end(),
                       [](const db::OrderItem& i) { return i.status == db::orderItemStatuses::new_; });
}

int64_t OpenOrder::total() const {
    int64_t sum = 0;
    for (const db::OrderItem& i : items) sum = checkedAdd(sum, amountForQty(i.qty, i.unitPrice));
    return sum;
}

}  // namespace vantrel
