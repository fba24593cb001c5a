#pragma once
// Value records and refusals of the sales service: cart lines, a sale as the payment
// dialog hands it over, scan results, and the typed refusals of a sale.

#include "core/db/tables/products.h"

#include <QString>

#include <cstdint>
#include <optional>
#include <stdexcept>
#include <vector>

namespace vantrel {

// One line of a cart. Only `qty` changes after the line is built (a restaurant bill adds
// further order items of the same product into it).
struct CartLine {
    db::Product product;
    int64_t qty = 0;        // thousandths
    int64_t unitPrice = 0;  // VAT-inclusive, hundredths
    int64_t discount = 0;   // on the line, hundredths

    // qty × unitPrice / 1000, rounded half away from zero.
    int64_t gross() const;
    int64_t total() const;  // gross − discount
    int64_t vat() const;    // the VAT contained in total at the product's rate
};

// One row of a split payment.
struct SplitPayment {
    QString method;
    int64_t amount = 0;
};

// What the payment dialog hands to checkout.
struct Sale {
    std::vector<CartLine> cart;
    bool allowWithoutStock = false;      // sell tracked products without checking stock
    int64_t discount = 0;                // on the whole sale
    QString method = QStringLiteral("cash");  // of a single payment
    bool credit = false;                 // on the customer's account
    std::optional<int64_t> paidAmount;   // paid now on a credit sale without split rows
    std::optional<QString> customerId;
    std::optional<std::vector<SplitPayment>> splitRows;  // none: a single payment
    std::optional<QString> userId;
    std::optional<QString> voucherCode;  // for the "voucher" part of split rows
};

// A scanned code's product and, for a weighing-scale code, the weighed quantity.
struct ScanResult {
    db::Product product;
    std::optional<int64_t> qty;
};

// Today's takings on the dashboard.
struct SalesSummary {
    int64_t count = 0;
    int64_t total = 0;
    bool operator==(const SalesSummary&) const = default;
};

// A sale refused for want of stock of `product`.
class StockException : public std::runtime_error {
public:
    explicit StockException(db::Product product)
        : std::runtime_error("not enough stock"), product_(std::move(product)) {}
    const db::Product& product() const { return product_; }

private:
    db::Product product_;
};

// A credit sale that would take the customer past the credit limit.
class CreditLimitException : public std::runtime_error {
public:
    CreditLimitException() : std::runtime_error("credit limit exceeded") {}
};

}  // namespace vantrel
