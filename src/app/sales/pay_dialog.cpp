/*
 * Adds up a sale's lines afresh on each call, keeping no running sums, and works out how much a
 * cash total is rounded down.
 */
#include "app/sales/pay_dialog.h"

#include "app/widgets/payment_method_name.h"

namespace vantrel {

int64_t PayDialog::total() const {
    int64_t sum = 0;
    for (const CartLine& line : lines) sum += line.total();
    return sum - discount;
}

int64_t PayDialog::gross() const {
    int64_t sum = 0;
    for (const CartLine& line : lines) sum += line.gross();
    return sum;
}

int64_t PayDialog::discountGiven() const {
    int64_t sum = discount;
    for (const CartLine& line : lines) sum += line.discount;
    return sum;
}

const QStringList& paymentMethods() { return paymentMethodKeys(); }

QString methodLabel(const L& l, const QString& key) { return methodName(l, key); }

int64_t cashRounding(const QString& setting, int64_t total) {
    bool ok = false;
    const qlonglong units = setting.trimmed().toLongLong(&ok);
    if (!ok || units <= 0 || units > 1'000'000'000) return 0;
    const int64_t step = units * 100;
    // With setting "5" the step is 500: a total of 12345 gives up 345, leaving 12000. Adding the
    // step keeps the result from going negative: -120 gives 380, leaving -500.
    return ((total % step) + step) % step;
}

}  // namespace vantrel
