#pragma once
// The arithmetic of receiving a purchase order: what each line still awaits, and the quantities
// the user typed, read the way the reception dialog reads them.

#include <QHash>
#include <QString>

#include <cstdint>
#include <optional>

#include "core/db/tables/document_lines.h"
#include "core/services/document_service.h"

namespace vantrel {

// What the line's product brought in so far (0 for a line without a product).
int64_t receivedSoFar(const db::DocumentLine& line, const QtyByProduct& received);
// The ordered quantity less what came in, kept between 0 and the ordered quantity.
int64_t remainingToReceive(const db::DocumentLine& line, const QtyByProduct& received);
// A typed quantity in thousandths: spaces (also U+00A0 and U+202F) dropped, "," or "." as the
// decimal mark; empty or unreadable text counts as 0.
int64_t readReceivedQty(const QString& typed);
// Whether `typed` is blank or reads as a quantity the store can keep: anything else is refused
// before the reception, never read as nothing received.
bool receivedQtyReadable(const QString& typed);
// Whether anything is received: some line at 1 or more.
bool anythingReceived(const QHash<QString, int64_t>& byLine);

}  // namespace vantrel
