/*
 * Sorts batches by whole days left, with 0 not yet expired: such a batch matches within30, gets
 * the warning colour and shows its day count. At 30 it still warns; at 31 it is ok.
 */
#include "modules/expiry/expiry_filter.h"

#include "app/theme/apply_theme.h"
#include "l10n/expiry_texts.h"

namespace vantrel {

bool matches(ExpiryFilter filter, const BatchStatus& status) {
    switch (filter) {
    case ExpiryFilter::expired:
        return status.daysLeft < 0;
    case ExpiryFilter::within30:
        return status.daysLeft <= 30;
    case ExpiryFilter::within90:
        return status.daysLeft <= 90;
    case ExpiryFilter::all:
        return true;
    }
    // Gives a result for a value outside the enumerators, which then filters nothing out.
    return true;
}

QColor expiryColor(int64_t daysLeft) {
    const AppColors& c = appColors();
    if (daysLeft < 0) return c.danger;
    if (daysLeft > 30) return c.ok;
    return c.warning;
}

QString expiryPillText(const L& l, int64_t daysLeft) {
    return daysLeft < 0 ? l(texts::expiryExpired) : texts::expiryDaysLeft(l, daysLeft);
}

QString expiryDateText(const QDateTime& expiry) {
    return expiry.toLocalTime().toString(QStringLiteral("dd/MM/yyyy"));
}

}  // namespace vantrel
