/*
 * Builds a document's amounts in integer hundredths and reads delivery fees back out of stored
 * totals. Line amounts already contain VAT, so the total is built first and the subtotal is what
 * remains once VAT is taken out. The discount is used as given; discountFits is the separate test
 * of its range.
 */
#include "core/services/document_totals.h"

#include "core/db/tables/documents.h"
#include "core/db/tables/payments.h"
#include "core/money/money_math.h"

namespace vantrel {

DocumentTotals computeTotals(const std::vector<DocLine>& lines, int64_t discount, const QString& kind,
                             const QString& method, int64_t shipping, int64_t stampRateBp) {
    const int64_t sum = linesAmount(lines);
    int64_t vat = 0;
    for (const DocLine& line : lines) vat = checkedAdd(vat, line.vat());
    // The discount lowers the VAT in proportion to what is left of the lines.
    if (discount != 0 && sum != 0) vat = mulDiv(vat, checkedSub(sum, discount), sum);
    // Lines of 11900 holding 1900 VAT, discount 1190, shipping 290: VAT becomes 1710, base 11000;
    // a 100 bp stamp adds 110, giving subtotal 9290 and total 11110.
    const int64_t base = checkedAdd(shipping, checkedSub(sum, discount));
    int64_t stamp = 0;
    if (kind == db::documentKinds::invoice && method == db::paymentMethods::cash && stampRateBp >= 1)
        stamp = mulDiv(stampRateBp, base, 10000);
    return DocumentTotals{checkedSub(base, vat), vat, stamp, checkedAdd(base, stamp)};
}

bool discountFits(int64_t discount, int64_t linesAmount) {
    // Lines worth zero or less accept no discount but 0.
    return discount == 0 || (discount > 0 && discount <= linesAmount);
}

int64_t savedShipping(const QString& kind, int64_t total, int64_t stamp, int64_t discount, int64_t linesAmount) {
    namespace k = db::documentKinds;
    if (kind != k::invoice && kind != k::quote && kind != k::proforma && kind != k::delivery) return 0;
    // Stored amounts lie within the stored bound, so these differences cannot overflow.
    const int64_t shipping = total - stamp - (linesAmount - discount);
    return shipping > 0 ? shipping : 0;
}

int64_t savedShipping(const db::Document& document, const std::vector<db::DocumentLine>& lines) {
    int64_t amount = 0;
    for (const db::DocumentLine& line : lines) amount = checkedAdd(amount, line.lineTotal);
    return savedShipping(document.kind, document.total, document.stamp, document.discount, amount);
}

int64_t stampRateFromSetting(const std::optional<QString>& setting) {
    if (!setting) return 0;
    const QString text = setting->trimmed();
    int start = 0;
    if (text.startsWith(QLatin1Char('-')) || text.startsWith(QLatin1Char('+'))) start = 1;
    // Blank text or a lone sign has no digits.
    if (text.size() == start) return 0;
    for (int i = start; i < text.size(); ++i)
        if (text[i] < QLatin1Char('0') || text[i] > QLatin1Char('9')) return 0;
    bool ok = false;
    const qlonglong value = text.toLongLong(&ok);
    // Too many digits for 64 bits also gives 0; a negative rate is returned and charges no stamp.
    return ok ? static_cast<int64_t>(value) : 0;
}

}  // namespace vantrel
