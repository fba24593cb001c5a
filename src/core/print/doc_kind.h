#pragma once
// The display name of a document kind ("invoice" → "Invoice"), for printed titles, lists and views.

#include "l10n/l10n.h"

#include <QString>

namespace vantrel {

// Every kind outside the nine known ones, the empty kind included, reads as a sales receipt.
QString kindLabel(const L& l, const QString& kind);

}  // namespace vantrel
