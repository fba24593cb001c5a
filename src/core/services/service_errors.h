#pragma once
// Refusals shared by the services. A refused request carries a code that screens switch on to
// word their own message, and the short English text for the log. Rows named by id that do not
// exist are StateException (src/core/db/db_errors.h).

#include "core/db/db_errors.h"

#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <stdexcept>

namespace vantrel {

enum class Refusal {
    // checkout
    EmptyCart,             // "empty cart"
    CreditNeedsCustomer,   // "credit sale needs a customer"
    DiscountTooLarge,      // "discount larger than the sale"
    PaymentsDontAddUp,     // "payments must add up to the total"
    VoucherCodeMissing,    // "voucher code missing"
    // payments, vouchers
    AmountNotPositive,     // "amount must be positive"
    // products, stamp duty
    NegativeRate,          // "rate must not be negative"
    RateAboveHundred,      // "rate above 100 %"
    NegativePrice,         // "price must not be negative"
    NegativeCost,          // "cost must not be negative"
    TooManyVariants,       // "too many variants"
    // workshop
    UnknownJobStatus,      // "unknown status " + the text given
    JobDeviceMissing,      // "device missing"
    // documents
    NoLines,               // "no lines"
    NeedsParty,            // <kind> + " needs a customer or supplier"
    UnknownDocumentKind,   // "unknown document kind"
    PaidOnNegativeTotal,   // "nothing can be paid on a negative total"
    AmountTooLarge,        // "amount too large"
    CannotBeInvoiced,      // "cannot be invoiced"
    QuoteNeedsCustomer,    // "the quote needs a customer before invoicing"
    NothingReceived,       // "nothing received"
    PaidByVoucher,         // "paid by voucher"
    StoreCreditSpent,      // "store credit already spent"
    SaleNotFinal,          // "the sale is no longer final" (a return on a cancelled sale)
    MoreThanLeftToReturn,  // "more than is left to return"
    WholeUnitsOnly,        // "returns move whole units"
    SaleHasReturns,        // "cancel its returns first" + their numbers (names())
    // import
    SheetMalformed,        // "the sheet is malformed" + what is wrong with it
    SheetTooLarge,         // "the sheet has too many cells"
    // stock, batches
    QuantityNotPositive,   // "quantity must be positive"
    PercentageOutOfRange,  // "percentage out of range"
    // money accounts
    SameAccount,           // "the same account on both sides"
    // restaurant
    CountOutOfRange,       // "count out of range" (a table's seats, a booking's guests)
    // backups
    InvalidStoreId,        // "invalid store id"
    // figures beyond what a field takes (core/money/line_bounds.h)
    LineQuantityTooLarge,  // "line quantity too large": names() holds the line's description
    UnitPriceTooLarge,     // "unit price too large": names() holds the line's description
    PriceTooLarge,         // "price too large": names() holds the product, figure() the price it would take
    // figures beyond what a payment settles (kMaxBusinessAmount, core/money/line_bounds.h)
    LineAmountTooLarge,    // "line amount too large": names() holds the line's description, figure() what it comes to
    TotalTooLarge,         // "total too large": names() holds the document's kind, figure() its total
    CostTooLarge,          // "cost too large": names() holds the product, figure() the cost a purchase would give it
    PaymentTooLarge,       // "payment too large": figure() holds the amount (a payment, a voucher, a cash movement, …)
};

// The last code, for whoever walks through all of them; a new last code moves this too.
inline constexpr Refusal lastRefusal = Refusal::PaymentTooLarge;

// The English text of a refusal, as written to the log.
QString refusalText(Refusal code);

class RefusedException : public std::invalid_argument {
public:
    explicit RefusedException(Refusal code);
    RefusedException(Refusal code, const QString& text);  // a text with details
    // A refusal that names the documents standing in its way.
    RefusedException(Refusal code, const QString& text, QStringList names);
    // A refusal that names what it is about and the figure refused (a price a change would give).
    RefusedException(Refusal code, const QString& text, QStringList names, int64_t figure);
    Refusal code() const { return code_; }
    const QStringList& names() const { return names_; }
    const std::optional<int64_t>& figure() const { return figure_; }

private:
    Refusal code_;
    QStringList names_;
    std::optional<int64_t> figure_;
};

// Refuses a rate in basis points that a field would not take: below 0 (Refusal::NegativeRate) or
// above 100 % (Refusal::RateAboveHundred). Every service that saves a rate checks it, so that no
// caller stores one out of range.
void checkRate(int64_t bp);

}  // namespace vantrel
