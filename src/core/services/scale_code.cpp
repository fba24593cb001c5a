#include "core/services/scale_code.h"

#include "core/money/money_math.h"
#include "core/print/ean13.h"

namespace vantrel {

std::optional<ScaleCode> parseScaleCode(const QString& code) {
    if (code.size() != 13 || code.at(0) != QLatin1Char('2')) return std::nullopt;
    for (const QChar c : code)
        if (c.unicode() < u'0' || c.unicode() > u'9') return std::nullopt;
    return ScaleCode{code.mid(2, 5), code.mid(7, 5).toLongLong()};
}

int64_t scaleQuantity(int64_t value, int64_t unitPrice, const QString& scaleMode) {
    if (scaleMode != kScaleModePrice) return value;
    if (unitPrice == 0) return 1000;
    // value is at most 99999, so value × 100000 stays far inside 64 bits, and the
    // integer division rounds exactly where a floating-point one could drift.
    return roundDiv(checkedMul(value, 100000), unitPrice);
}

QString inStoreBarcode(int64_t counter) {
    return withEanCheckDigit(QStringLiteral("200") + QStringLiteral("%1").arg(counter, 9, 10, QLatin1Char('0')));
}

}  // namespace vantrel

const QString vantrel::kScaleModeWeight = QStringLiteral("weight");
const QString vantrel::kScaleModePrice = QStringLiteral("price");
