/*
 * Adds up the amounts of a sale being paid, and supplies the payment method keys, their words and
 * the cash rounding. The sums are not cached: each call walks the lines again.
 */
#include "modules/pos/payment/pay_dialog.h"

#include "l10n/pos_texts.h"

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

const QStringList& paymentMethods() {
    static const QStringList keys{QStringLiteral("cash"),   QStringLiteral("ccp"),  QStringLiteral("baridimob"),
                                  QStringLiteral("cheque"), QStringLiteral("card"), QStringLiteral("transfer"),
                                  QStringLiteral("voucher")};
    return keys;
}

// "cash" has no test of its own: it and any unknown key get the cash wording.
QString methodLabel(const L& l, const QString& key) {
    if (key == QLatin1String("ccp")) return l(texts::methodCcp);
    if (key == QLatin1String("baridimob")) return l(texts::methodBaridimob);
    if (key == QLatin1String("cheque")) return l(texts::methodCheque);
    if (key == QLatin1String("card")) return l(texts::methodCard);
    if (key == QLatin1String("transfer")) return l(texts::methodTransfer);
    if (key == QLatin1String("voucher")) return l(texts::methodVoucher);
    return l(texts::methodCash);
}

// Returns the part of the total above a multiple of the step, not the rounded total. Setting "5"
// makes the step 500, so 1234 gives 234. A setting that is no number, not positive or above the
// bound gives 0.
int64_t cashRounding(const QString& setting, int64_t total) {
    bool ok = false;
    const qlonglong units = setting.trimmed().toLongLong(&ok);
    if (!ok || units <= 0 || units > 1'000'000'000) return 0;
    const int64_t step = units * 100;
    // The second modulo keeps the result from 0 to step - 1 for negative totals too: -100 with
    // step 500 gives 400.
    return ((total % step) + step) % step;
}

}  // namespace vantrel
