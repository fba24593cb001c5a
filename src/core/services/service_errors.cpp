/*
 * Gives each refusal code its log text and builds the exception that carries the code out of a
 * service. The constructors differ in how much they attach: the code alone takes its text from
 * refusalText, while the others take the caller's text and may add names and a figure. checkRate
 * uses the plain form to turn a rate fault into a refusal.
 */
#include "core/services/service_errors.h"

#include "core/money/money_text.h"

namespace vantrel {

// The switch has no default, so a compiler that warns about unhandled enum values can point at a
// code added without a text. These are fixed wordings; details such as a status or a document
// number come in through the constructors that take a text.
QString refusalText(Refusal code) {
    switch (code) {
    case Refusal::EmptyCart: return QStringLiteral("empty cart");
    case Refusal::CreditNeedsCustomer: return QStringLiteral("credit sale needs a customer");
    case Refusal::DiscountTooLarge: return QStringLiteral("discount larger than the sale");
    case Refusal::PaymentsDontAddUp: return QStringLiteral("payments must add up to the total");
    case Refusal::VoucherCodeMissing: return QStringLiteral("voucher code missing");
    case Refusal::AmountNotPositive: return QStringLiteral("amount must be positive");
    case Refusal::NegativeRate: return QStringLiteral("rate must not be negative");
    case Refusal::RateAboveHundred: return QStringLiteral("rate above 100 %");
    case Refusal::NegativePrice: return QStringLiteral("price must not be negative");
    case Refusal::NegativeCost: return QStringLiteral("cost must not be negative");
    case Refusal::TooManyVariants: return QStringLiteral("too many variants");
    // workshop
    case Refusal::UnknownJobStatus: return QStringLiteral("unknown status");
    case Refusal::JobDeviceMissing: return QStringLiteral("device missing");
    // documents
    case Refusal::NoLines: return QStringLiteral("no lines");
    case Refusal::NeedsParty: return QStringLiteral("needs a customer or supplier");
    case Refusal::UnknownDocumentKind: return QStringLiteral("unknown document kind");
    case Refusal::PaidOnNegativeTotal: return QStringLiteral("nothing can be paid on a negative total");
    case Refusal::AmountTooLarge: return QStringLiteral("amount too large");
    case Refusal::CannotBeInvoiced: return QStringLiteral("cannot be invoiced");
    case Refusal::QuoteNeedsCustomer: return QStringLiteral("the quote needs a customer before invoicing");
    case Refusal::NothingReceived: return QStringLiteral("nothing received");
    case Refusal::PaidByVoucher: return QStringLiteral("paid by voucher");
    case Refusal::StoreCreditSpent: return QStringLiteral("store credit already spent");
    case Refusal::SaleNotFinal: return QStringLiteral("the sale is no longer final");
    case Refusal::MoreThanLeftToReturn: return QStringLiteral("more than is left to return");
    case Refusal::WholeUnitsOnly: return QStringLiteral("returns move whole units");
    case Refusal::SaleHasReturns: return QStringLiteral("cancel its returns first");
    // import
    case Refusal::SheetMalformed: return QStringLiteral("the sheet is malformed");
    case Refusal::SheetTooLarge: return QStringLiteral("the sheet has too many cells");
    // stock, batches
    case Refusal::QuantityNotPositive: return QStringLiteral("quantity must be positive");
    case Refusal::PercentageOutOfRange: return QStringLiteral("percentage out of range");
    // money accounts
    case Refusal::SameAccount: return QStringLiteral("the same account on both sides");
    // restaurant
    case Refusal::CountOutOfRange: return QStringLiteral("count out of range");
    // backups
    case Refusal::InvalidStoreId: return QStringLiteral("invalid store id");
    // figures beyond what a field takes
    case Refusal::LineQuantityTooLarge: return QStringLiteral("line quantity too large");
    case Refusal::UnitPriceTooLarge: return QStringLiteral("unit price too large");
    case Refusal::PriceTooLarge: return QStringLiteral("price too large");
    case Refusal::LineAmountTooLarge: return QStringLiteral("line amount too large");
    case Refusal::TotalTooLarge: return QStringLiteral("total too large");
    case Refusal::CostTooLarge: return QStringLiteral("cost too large");
    case Refusal::PaymentTooLarge: return QStringLiteral("payment too large");
    }
    // Reached only by a value outside the enumerators, such as a cast integer, since each declared
    // code returns above.
    return QStringLiteral("refused");
}

// Delegates to the next constructor, so what() holds exactly the text refusalText gives for the
// code.
RefusedException::RefusedException(Refusal code) : RefusedException(code, refusalText(code)) {}

// The base class keeps the text as UTF-8. names() stays empty and figure() holds no value, so a
// handler has to test the figure before reading it.
RefusedException::RefusedException(Refusal code, const QString& text)
    : std::invalid_argument(text.toStdString()), code_(code) {}

// The list is taken by value and moved into place, so a caller passing a temporary pays for no
// copy.
RefusedException::RefusedException(Refusal code, const QString& text, QStringList names)
    : std::invalid_argument(text.toStdString()), code_(code), names_(std::move(names)) {}

// The figure counts as present even when it is 0, which keeps a refused zero apart from a refusal
// that has no figure.
RefusedException::RefusedException(Refusal code, const QString& text, QStringList names, int64_t figure)
    : std::invalid_argument(text.toStdString()), code_(code), names_(std::move(names)), figure_(figure) {}

// Returns quietly when rateFault reports nothing: 1900 (19 %) passes, -1 is refused as negative
// and 10001 as above 100 %.
void checkRate(int64_t bp) {
    // Any fault other than Negative is reported as above 100 %, so a further RateFault value would
    // need its own branch here.
    if (const std::optional<RateFault> fault = rateFault(bp))
        throw RefusedException(*fault == RateFault::Negative ? Refusal::NegativeRate : Refusal::RateAboveHundred);
}

}  // namespace vantrel
