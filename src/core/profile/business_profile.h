#pragma once
// A kind of business (shop, pharmacy, restaurant, …): which modules the store shows, which units
// its product form offers, the VAT rate of new products, and two selling rules.

#include <QString>
#include <QStringList>

#include "l10n/l10n.h"

namespace vantrel {

struct BusinessProfile {
    QString id;            // kept in the setting `profile`
    Text names;            // the display name in Arabic, English and French
    QStringList modules;   // module ids, in menu order; always holds "settings"
    QStringList units;     // unit codes the product form offers, in order ("pcs", "kg", "l", "m", "box")
    int defaultVat = 0;    // basis points (1900 = 19 %)
    bool creditSales = true;         // the payment dialog offers sales on credit
    bool allowWithoutStock = false;  // checkout sells tracked products without the stock check

    // The name for a language code: "ar", "en", "fr"; any other code gives the French name.
    QString name(const QString& lang) const;
};

}  // namespace vantrel
