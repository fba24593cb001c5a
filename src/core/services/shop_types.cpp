/*
 * Derives a cart line's amounts on demand, gross to total to VAT, so a changed quantity needs no
 * refresh.
 */
#include "core/services/shop_types.h"

#include "core/money/money_math.h"
#include "core/money/money_text.h"

namespace vantrel {

int64_t CartLine::gross() const { return amountForQty(qty, unitPrice); }

int64_t CartLine::total() const { return checkedSub(gross(), discount); }

int64_t CartLine::vat() const { return vatIncluded(total(), product.taxRate); }

}  // namespace vantrel
