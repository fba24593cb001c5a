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

// What earlier credit notes of a sale (final and live, made against it: its id on them) already
// took, and what the customer still owes on the sale.
struct ReturnHistory {
    QHash<QString, int64_t> byLine;     // sold line id → thousandths, from credit-note lines naming it
    QHash<QString, int64_t> byProduct;  // product id → thousandths, from lines naming no sold line
    int64_t refunded = 0;               // Σ of their totals, hundredths
    // What the customer still owes on the sale (never below zero): a return takes its value off
    // this first, and pays back only the rest.
    int64_t owed = 0;

    bool operator==(const ReturnHistory&) const = default;
};

// Quantity chosen for return per sale line id, in thousandths.
using QtyByLine = QHash<QString, int64_t>;

// What came back of each sold line (same order), in thousandths, between 0 and its quantity: the
// credit-note lines that name it, then the older credit notes' quantities of its product, which
// fill the product's lines in the sale's order.
// A return is made only against a sale that still stands: a final, live receipt or invoice.
bool isReturnable(const db::Document& sale);

std::vector<int64_t> returnedOfLines(const std::vector<db::DocumentLine>& sold, const ReturnHistory& before);

// How a return's value is settled: first off what the customer still owes on the sale, the rest
// paid back (in cash or as a voucher).
struct ReturnSettlement {
    int64_t offDebt = 0;   // hundredths
    int64_t paidBack = 0;  // hundredths

    bool operator==(const ReturnSettlement&) const = default;
};
ReturnSettlement settleReturn(int64_t value, const ReturnHistory& before);

// The net value of each sold line (same order): its amount less its share of the sale's
// discount, shared by line amounts. Σ of the result = Σ line amounts − the sale's discount.
std::vector<int64_t> soldLineNets(const db::Document& sale, const std::vector<db::DocumentLine>& sold);

// The most the sale's returns may pay back in all: its lines less its discount, and never more
// than its total. An invoice's shipping and stamp duty are not goods that come back.
int64_t refundableOf(const db::Document& sale, const std::vector<db::DocumentLine>& sold);

// The credit note lines of a return: one per sold line with a chosen quantity of at least 1, in
// the sale's order, at the sold unit price and tax rate, with the discount that brings the line
// to what the customer paid for those pieces, each naming its sold line. Earlier returns count per
// sold line (returnedOfLines), as the return dialog shows them. A return that brings back every piece that is left
// pays back exactly what is left of the sale's refundable amount; no return pays back more than
// that. Such adjustments fall on the last lines of the return.
std::vector<DocLine> returnLines(const db::Document& sale, const std::vector<db::DocumentLine>& sold,
                                 const ReturnHistory& before, const QtyByLine& chosen);

}  // namespace vantrel
