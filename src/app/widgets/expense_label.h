#pragma once
// The words of an expense-category key in the user's language; the stored value is always the key.

#include "l10n/l10n.h"

#include <QString>

namespace vantrel {

// The label of `key` ("rent" → "Rent"); a key outside the nine categories is returned unchanged.
QString expenseLabel(const L& l, const QString& key);

}  // namespace vantrel
