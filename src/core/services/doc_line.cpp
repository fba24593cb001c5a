/*
 * Builds document lines from a product or a stored line, and works out what they come to. Amounts
 * are computed from the fields at each call, so an edited quantity or price counts at once.
 */
#include "core/services/doc_line.h"

#include "core/money/money_math.h"
#include "core/money/money_text.h"

namespace vantrel {

int64_t DocLine::amount() const { return checkedSub(amountForQty(qty, unitPrice), discount); }

int64_t DocLine::vat() const { return vatIncluded(amount(), taxRate); }

DocLine DocLine::fromProduct(const db::Product& product, int priceLevel, bool useCost) {
    int64_t price = product.price;
    // Cost wins over any level and has no fallback: a cost of 0 stays 0.
    if (useCost) {
        price = product.cost;
    } else if (priceLevel == 3) {
        // A price below 1 counts as not set: price3 0 and price2 900 give 900.
        price = product.price3 >= 1 ? product.price3 : product.price2 >= 1 ? product.price2 : product.price;
    } else if (priceLevel == 2) {
        price = product.price2 >= 1 ? product.price2 : product.price;
    }
    DocLine line;
    line.productId = product.id;
    line.label = product.name;
    line.qty = 1000;
    line.unitPrice = price;
    line.taxRate = product.taxRate;
    line.discount = 0;
    line.trackStock = product.trackStock;
    return line;
}

DocLine DocLine::fromStored(const db::DocumentLine& stored, bool trackStock) {
    // Values go by position, so they must follow the field order in DocLine; the nullopt leaves
    // sourceLineId empty.
    return DocLine{stored.productId, stored.label, stored.qty,  stored.unitPrice, stored.taxRate,
                   stored.discount,  trackStock,   std::nullopt, stored.id};
}

DocLine DocLine::returnOf(const db::DocumentLine& sold, int64_t qty, bool trackStock) {
    DocLine line = fromStored(sold, trackStock);
    line.qty = qty;
    // The sold line it brings back is named as such, and stored with it.
    line.copiedLineId.reset();
    line.sourceLineId = sold.id;
    // A sold line of no quantity has no pieces to share its discount over.
    line.discount = sold.qty == 0 ? 0 : mulDiv(sold.discount, qty, sold.qty);
    return line;
}

int64_t linesAmount(const std::vector<DocLine>& lines) {
    int64_t sum = 0;
    for (const DocLine& line : lines) sum = checkedAdd(sum, line.amount());
    return sum;
}

}  // namespace vantrel
