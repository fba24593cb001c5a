/*
 * Computes what order lines still await and reads typed quantities, all in whole thousandths.
 */
#include "modules/documents/order_reception.h"

#include <algorithm>

#include "core/money/money_text.h"

namespace vantrel {

int64_t receivedSoFar(const db::DocumentLine& line, const QtyByProduct& received) {
    if (!line.productId || line.productId->isEmpty()) return 0;
    return received.value(*line.productId, 0);
}

int64_t remainingToReceive(const db::DocumentLine& line, const QtyByProduct& received) {
    // Ordered 5000: 2000 received leaves 3000, and 6000 received gives 0, not -1000. The inner max
    // keeps the upper bound from falling below 0, which std::clamp does not allow.
    return std::clamp<int64_t>(line.qty - receivedSoFar(line, received), 0, std::max<int64_t>(line.qty, 0));
}

namespace {
QString withoutSpaces(const QString& typed) {
    QString text = typed.trimmed();
    text.remove(QLatin1Char(' '));
    text.remove(QChar(0x00A0));
    text.remove(QChar(0x202F));
    return text;
}
}  // namespace

// Blank and unreadable text both give 0 here; receivedQtyReadable tells them apart.
int64_t readReceivedQty(const QString& typed) { return parseQty(withoutSpaces(typed)).value_or(0); }

bool receivedQtyReadable(const QString& typed) {
    const QString text = withoutSpaces(typed);
    return text.isEmpty() || parseQty(text).has_value();
}

bool anythingReceived(const QHash<QString, int64_t>& byLine) {
    return std::any_of(byLine.cbegin(), byLine.cend(), [](int64_t qty) { return qty >= 1; });
}

}  // namespace vantrel
