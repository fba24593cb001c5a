#pragma once
// The value records of the period reports. Amounts are integer hundredths, quantities
// thousandths, rates basis points.

#include <QDateTime>
#include <QString>

#include <array>
#include <cstdint>
#include <vector>

namespace vantrel {

// Sales, returns and their cost over a period (document totals as stored: VAT and any stamp
// duty included).
struct ReportSummary {
    int64_t revenue = 0;  // receipts and invoices
    int64_t returns = 0;  // credit notes, positive
    int64_t cost = 0;     // the goods sold at the products' present cost, credit notes subtracted
    int64_t vat = 0;      // VAT of receipts and invoices
    int64_t sales = 0;    // number of receipts and invoices

    int64_t margin() const { return revenue - returns - cost; }
    // The margin as a fraction of net sales (0.25 is 25 %); 0 when there are no net sales.
    double marginRate() const;

    bool operator==(const ReportSummary&) const = default;
};

struct ProductStat {
    QString label;
    int64_t qty = 0;
    int64_t revenue = 0;
    int64_t margin = 0;
    bool operator==(const ProductStat&) const = default;
};

struct DayTotal {
    QDateTime day;  // the local start of the day
    int64_t total = 0;
    bool operator==(const DayTotal&) const = default;
};

// A payment method and its net takings (in − out).
struct MethodTotal {
    QString method;
    int64_t amount = 0;
    bool operator==(const MethodTotal&) const = default;
};

struct VatLine {
    int64_t rate = 0;  // basis points
    int64_t base = 0;  // VAT excluded
    int64_t vat = 0;
    bool operator==(const VatLine&) const = default;
};

// VAT per line rate, by rate ascending, and the stamp duty of the invoices.
struct VatByRate {
    std::vector<VatLine> lines;
    int64_t stamp = 0;
    bool operator==(const VatByRate&) const = default;
};

// A party, category or user ("" for none) with its total and a count whose unit depends on
// the report.
struct Ranked {
    QString key;
    int64_t total = 0;
    int64_t count = 0;
    bool operator==(const Ranked&) const = default;
};

// Takings per local hour of the day, index = hour.
using HourTotals = std::array<int64_t, 24>;

}  // namespace vantrel
