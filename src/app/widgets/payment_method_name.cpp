/*
 * Holds the fixed list of payment method keys and turns a key into its translated name by a chain
 * of comparisons.
 */
#include "app/widgets/payment_method_name.h"

#include "l10n/pos_texts.h"

namespace vantrel {

const QStringList& paymentMethodKeys() {
    static const QStringList keys{QStringLiteral("cash"),   QStringLiteral("ccp"),  QStringLiteral("baridimob"),
                                  QStringLiteral("cheque"), QStringLiteral("card"), QStringLiteral("transfer"),
                                  QStringLiteral("voucher")};
    return keys;
}

QString methodName(const L& l, const QString& key) {
    if (key == QLatin1String("ccp")) return l(texts::methodCcp);
    if (key == QLatin1String("baridimob")) return l(texts::methodBaridimob);
    if (key == QLatin1String("cheque")) return l(texts::methodCheque);
    if (key == QLatin1String("card")) return l(texts::methodCard);
    if (key == QLatin1String("transfer")) return l(texts::methodTransfer);
    if (key == QLatin1String("voucher")) return l(texts::methodVoucher);
    // Reached by cash and by any unknown or empty key, so a key added to the list above without
    // its own line here would read as cash.
    return l(texts::methodCash);
}

}  // namespace vantrel
