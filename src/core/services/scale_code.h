#pragma once
// Codes printed by a label scale, and the in-store EAN-13 codes given to products
// that have no barcode of their own.

#include <QString>

#include <cstdint>
#include <optional>

namespace vantrel {

// A weighing-scale code: "2", one digit not read, a five-digit item code, a
// five-digit value, a check digit that is not verified.
struct ScaleCode {
    QString item;   // the five digits as printed, leading zeros kept
    int64_t value;  // grams (thousandths of a kilogram) or whole currency units
    bool operator==(const ScaleCode&) const = default;
};

// The parts of `code` when it is exactly 13 ASCII digits beginning with "2"; none otherwise.
std::optional<ScaleCode> parseScaleCode(const QString& code);

// How a scale code's value is read: the store's `scale_mode` setting.
extern const QString kScaleModeWeight;  // "weight"
extern const QString kScaleModePrice;  // "price"

// The quantity (thousandths) that a scale code's value stands for. In mode
// "price" the value is the article's price in whole units, so the quantity is
// value × 100000 / unit price (hundredths) rounded half away from zero, or one
// unit (1000) when the product has no price; in any other mode it is the value.
int64_t scaleQuantity(int64_t value, int64_t unitPrice, const QString& scaleMode);

// The in-store code of a counter: "200", the counter in nine digits, the EAN-13
// check digit (counter 1 → 2000000000015).
QString inStoreBarcode(int64_t counter);

}  // namespace vantrel
