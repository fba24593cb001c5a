#pragma once
// How soon a batch expires: the filters of the expiry screen, the colour of a batch and the text
// of its pill.

#include <QColor>
#include <QString>

#include "core/services/pharmacy_service.h"
#include "l10n/l10n.h"

namespace vantrel {

// In chip order.
enum class ExpiryFilter { expired, within30, within90, all };

// Expired: days left below 0; the windows include expired batches.
bool matches(ExpiryFilter filter, const BatchStatus& status);

// Danger once expired, ok beyond 30 days, the warning colour in between.
QColor expiryColor(int64_t daysLeft);
// "Expired", or "12 d".
QString expiryPillText(const L& l, int64_t daysLeft);
// The expiry date in local time, "dd/MM/yyyy".
QString expiryDateText(const QDateTime& expiry);

}  // namespace vantrel
