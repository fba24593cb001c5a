#pragma once
// What goods brought back from a sale are worth: what the customer paid for those very pieces.
// A sold line is worth its amount (price less its own discount) less its share of the sale's
// discount; its pieces share that net value in proportion. Shares are cut by running totals
// (the share of the first k parts is the whole rounded at k, the next share is the difference),
// so they always add up to the whole: returning every piece of a sale, in one return or in
// several, pays back exactly what it was paid, and no sequence of returns pays back more.

#include "core/db/tables/document_lines.h"
#include "core/db/tables/documents.h"
#include "core/services/doc_line.h"

#include <QHash>
#include <QString>

#include <cstdint>
#include <vector>

namespace vantrel {

// What earlier credit notes of a sale (final and live, noted with its number) already took.
struct ReturnHistory {
    QHash<QString, int64_t> returned;  // product id → thousandths
    int64_t refunded = 0;              // Σ of their totals, hundredths

    bool operator==(const ReturnHistory&) const = default;
};

// Quantity chosen for return per sale line id, in thousandths.
using QtyByLine = QHash<QString, int64_t>;

// The net value of each sold line (same order): its amount less its share of the sale's
// discount, shared by line amounts. Σ of the result = Σ line amounts − the sale's discount.
std::vector<int64_t> soldLineNets(const db::Document& sale, const std::vector<db::DocumentLine>& sold);

// The most the sale's returns may pay back in all: its lines less its discount, and never more
// than its total. An invoice's shipping and stamp duty are not goods that come back.
int64_t refundableOf(const db::Document& sale, const std::vector<db::DocumentLine>& sold);

// The credit note lines of a return: one per sold line with a chosen quantity of at least 1, in
// the sale's order, at the sold unit price and tax rate, with the discount that brings the line
// to what the customer paid for those pieces. A product's earlier returns count on each of its
// lines, as the return dialog shows them. A return that brings back every piece that is left
// pays back exactly what is left of the sale's refundable amount; no return pays back more than
// that. Such adjustments fall on the last lines of the return.
std::vector<DocLine> returnLines(const db::Document& sale, const std::vector<db::DocumentLine>& sold,
                                 const ReturnHistory& before, const QtyByLine& chosen);

}  // namespace vantrel
