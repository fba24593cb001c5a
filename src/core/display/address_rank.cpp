/*
 * Gives each address a rank by its text prefix and sorts a copy by it.
 */
#include "core/display/address_rank.h"

#include <algorithm>

namespace vantrel {

namespace {
int rankOf(const QString& address) {
    if (address.startsWith(QLatin1String("192.168."))) return 0;
    if (address.startsWith(QLatin1String("10."))) return 1;
    if (address.startsWith(QLatin1String("100."))) return 2;
    return 3;
}
}  // namespace

QStringList rankAddresses(const QStringList& addresses) {
    QStringList out = addresses;
    std::stable_sort(out.begin(), out.end(),
                     [](const QString& a, const QString& b) { return rankOf(a) < rankOf(b); });
    return out;
}

}  // namespace vantrel
