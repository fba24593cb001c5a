#pragma once
// The totals of a document: VAT contained in its lines (pro-rated by the document
// discount), shipping, and the stamp duty on invoices paid in cash.

#include "core/db/tables/documents.h"
#include "core/services/doc_line.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <vector>

namespace vantrel {

// All in hundredths.
struct DocumentTotals {
    int64_t subtotal = 0;  // without VAT
    int64_t tax = 0;       // VAT contained in the total
    int64_t stamp = 0;     // stamp duty
    int64_t total = 0;     // to pay

    bool operator==(const DocumentTotals&) const = default;
};

// The totals of `lines` under a document discount, for a kind and payment method, with
// shipping added to the total (shipping carries no VAT and is part of the stamp base).
// Only a cash invoice pays stamp duty, at `stampRateBp` when that is at least 1.
// std::overflow_error when an amount does not fit in 64 bits.
DocumentTotals computeTotals(const std::vector<DocLine>& lines, int64_t discount, const QString& kind,
                             const QString& method, int64_t shipping, int64_t stampRateBp);

// Whether a document discount may be taken off lines worth `linesAmount`: none at all, or from
// 1 hundredth up to the whole of the lines. The discount comes off the goods (their VAT shrinks
// with it), never off the delivery fees or the stamp: beyond the lines the document would owe its
// party money that nothing sold or returned gave, with a VAT below zero.
bool discountFits(int64_t discount, int64_t linesAmount);

// The delivery fees a saved document holds: they are kept only inside its total, so they are what
// the total has beyond its lines (`linesAmount`, the sum of their amounts) less the document
// discount, and beyond the stamp duty. 0 for a kind that takes no delivery fees (only invoices,
// quotes, pro-forma invoices and delivery notes do), and never below 0.
int64_t savedShipping(const QString& kind, int64_t total, int64_t stamp, int64_t discount, int64_t linesAmount);
// The same for a saved document and its saved lines.
int64_t savedShipping(const db::Document& document, const std::vector<db::DocumentLine>& lines);

// The stamp rate in basis points from the setting `stamp_rate_bp`: the value as a whole
// number (blanks around it and a sign allowed), 0 when absent or not a whole number.
int64_t stampRateFromSetting(const std::optional<QString>& setting);

}  // namespace vantrel
