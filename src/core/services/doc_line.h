#pragma once
// One line of a document being written (invoice, purchase, credit note …) and the builders
// the editors and the returns dialog make lines with.

#include "core/db/tables/document_lines.h"
#include "core/db/tables/products.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// A plain record: the document editor changes `label`, `qty` and `unitPrice` in place while
// the user types; the other fields are fixed when the line is built.
struct DocLine {
    std::optional<QString> productId;  // none: a free-text line
    QString label;
    int64_t qty = 0;        // thousandths
    int64_t unitPrice = 0;  // hundredths, VAT included; the cost on purchase kinds
    int64_t taxRate = 0;    // basis points
    int64_t discount = 0;   // on this line, hundredths
    bool trackStock = false;
    // On a credit note's line: the sold line it brings back, so that what came back is counted
    // per sold line (free-text lines too).
    std::optional<QString> sourceLineId;
    // The stored line whose figures this one took (a quote invoiced, an order received): its
    // quantity and price were not typed, and a document that only copies keeps them as they were
    // stored. Never written with the line.
    std::optional<QString> copiedLineId;

    bool operator==(const DocLine&) const = default;

    // qty × unitPrice / 1000 rounded half away from zero, minus the discount.
    // std::overflow_error when it does not fit in 64 bits.
    int64_t amount() const;
    // The VAT contained in amount() at taxRate; 0 at a rate of 0.
    int64_t vat() const;

    // A line of one piece of `product` at the price of the level (1, 2 or 3; a level's price
    // falls back to the level below when it is not set), or at its cost when `useCost`.
    static DocLine fromProduct(const db::Product& product, int priceLevel, bool useCost);

    // A stored line as it was written, to be saved again (a quote invoiced, an order received),
    // naming the line it copies.
    static DocLine fromStored(const db::DocumentLine& stored, bool trackStock);

    // The part `qty` of a sold line that comes back: same product, label, unit price and rate,
    // with the sold line's discount shared in proportion, round(discount × qty / sold qty). Stock
    // is moved back (`trackStock`) unless the caller says otherwise; it names the sold line it
    // brings back. A till return also takes off
    // the line's share of the sale's discount and counts earlier returns: see returnLines.
    static DocLine returnOf(const db::DocumentLine& sold, int64_t qty, bool trackStock = true);
};

// Σ amount() of the lines, checked against overflow (std::overflow_error).
int64_t linesAmount(const std::vector<DocLine>& lines);

}  // namespace vantrel
