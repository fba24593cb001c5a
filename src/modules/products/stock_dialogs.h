#pragma once
// The products screen's two dialogs: setting a product's counted stock, and changing the selling
// prices of every product (or of one category) by a percentage.

#include <QFuture>

#include <cstdint>
#include <optional>

#include "l10n/l10n.h"

class QWidget;

namespace vantrel {

class AppScope;
struct ListedProduct;

// "Adjust stock · name", prefilled with `level`; a readable count (0 and negatives included) is
// set as the product's level, then "Stock adjusted" shows.
QFuture<void> showAdjustStock(QWidget* context, AppScope* scope, const ListedProduct& product, int64_t level);

// The bulk price change: category, percentage and rounding; a confirmed percentage other than 0
// asks for the right to change prices, then changes them all in one step, tells how many and closes;
// a change that would price a product beyond what its form takes is said under the percentage,
// naming the product, and the dialog stays open with nothing changed.
QFuture<void> showBulkPrices(QWidget* context, AppScope* scope);

// The typed change in percent, every decimal kept ("-10" → −10, "2,345 %" → 2.345); none for a
// text that is no number (parseSignedPercent's reading), which the dialog says under its field.
std::optional<double> changePercentFromText(const QString& text);

// "n prices changed" in the language of `l`, the count written as the lists write numbers ("3 000").
QString pricesChangedText(const L& l, int n);

}  // namespace vantrel
