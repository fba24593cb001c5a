#include "core/services/service_errors.h"

namespace vantrel {

QString refusalText(Refusal code) {
    switch (code) {
    case Refusal::EmptyCart: return QStringLiteral("empty cart");
    case Refusal::CreditNeedsCustomer: return QStringLiteral("credit sale needs a customer");
    case Refusal::DiscountTooLarge: return QStringLiteral("discount larger than the sale");
    case Refusal::PaymentsDontAddUp: return QStringLiteral("payments must add up to the total");
    case Refusal::VoucherCodeMissing: return QStringLiteral("voucher code missing");
    case Refusal::AmountNotPositive: return QStringLiteral("amount must be positive");
    case Refusal::NegativeTaxRate: return QStringLiteral("tax rate must not be negative");
    case Refusal::NegativePrice: return QStringLiteral("price must not be negative");
    case Refusal::NegativeCost: return QStringLiteral("cost must not be negative");
    case Refusal::TooManyVariants: return QStringLiteral("too many variants");
    // stock, batches
    case Refusal::QuantityNotPositive: return QStringLiteral("quantity must be positive");
    case Refusal::PercentageOutOfRange: return QStringLiteral("percentage out of range");
    }
    return QStringLiteral("refused");
}

RefusedException::RefusedException(Refusal code) : RefusedException(code, refusalText(code)) {}

RefusedException::RefusedException(Refusal code, const QString& text)
    : std::invalid_argument(text.toStdString()), code_(code) {}

}  // namespace vantrel
