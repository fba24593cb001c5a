#pragma once
// Price and barcode labels: A4 sheets of 24 (3 across, 8 down) for an office printer, or one
// 40 × 30 mm page per label for a label printer. A pure function: callers wrap it in their own
// asynchronous steps.

#include "core/db/tables/products.h"
#include "core/print/pdf_fonts.h"

#include <QByteArray>

#include <stdexcept>
#include <vector>

namespace vantrel {

enum class LabelFormat { sheet, roll };

// A request that cannot give a single label (copies below 1, no product with a barcode).
class LabelsException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The PDF bytes, titled "Labels". Products without a barcode are left out; each other product
// gives `copies` labels in a row (A A A B B B). A label shows the name (2 lines at most), the
// price when `showPrice`, and the code's bars with its text under them; a code that its symbology
// cannot draw (Code 128 holds ISO 8859-1 only) prints as text, and the other labels still print.
// Throws LabelsException when copies < 1 or no product has a barcode.
QByteArray buildLabels(const std::vector<db::Product>& products, const PdfFonts& fonts, int copies, LabelFormat format,
                       bool showPrice);

}  // namespace vantrel
