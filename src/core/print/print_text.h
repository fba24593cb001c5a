#pragma once
// What every builder shares: each text's direction and alignment, the text and number blocks, dates,
// the fixed colours, the accent colour and the label–value row.
//
// Direction rule: the page is right to left when the language is "ar". Each text's own direction is
// right to left when it holds a letter of U+0600–U+06FF or U+0750–U+077F, whatever the page.
// `_t` aligns by language unless told; `_num` aligns right unless told. Alignments are physical.
// Amounts, quantities and dates are printed without direction-isolate marks.

#include "core/print/pdf_layout.h"
#include "core/print/print_data.h"

#include <QColor>
#include <QDateTime>

#include <optional>

namespace vantrel::pdf {

// True when the text holds a character of the Arabic (U+0600–U+06FF) or Arabic Supplement
// (U+0750–U+077F) block; presentation forms alone do not count.
bool _arabic(const QString& text);

// The page direction of a language code: right to left for "ar" only.
Qt::LayoutDirection _dir(const QString& languageCode);

// The own direction of one text (see _arabic).
Qt::LayoutDirection textDirection(const QString& text);

// A name, label, heading or free text; aligned right for "ar" and left otherwise unless textAlign says.
BlockPtr _t(const QString& languageCode, const QString& text, const TextStyle& style,
            std::optional<Qt::Alignment> textAlign = std::nullopt);

// A number, amount, date, document number or telephone; aligned right unless align says.
BlockPtr _num(const QString& text, const TextStyle& style, Qt::Alignment align = Qt::AlignRight);

// "dd/MM/yyyy HH:mm" of the local time, Western digits whatever the language.
QString _date(const QDateTime& time);
// "dd/MM/yyyy" of the local time, Western digits.
QString dateOnly(const QDateTime& time);

// A label taking the width its value leaves, and the value at its own width, right-aligned; both
// centred vertically. Mirrored on a right-to-left page (the label at the right).
BlockPtr labelValueRow(BlockPtr label, BlockPtr value);

// Fixed colours of printed output.
namespace colors {
inline const QColor separator{0x75, 0x75, 0x75};  // dashed separator of 80 mm output
inline const QColor secondary{0x61, 0x61, 0x61};  // quantity × price, discount labels, slip row labels
inline const QColor ink{0x0B, 0x12, 0x20};        // base text of A4 output, total boxes
inline const QColor muted{0x5B, 0x64, 0x78};      // dates, identifiers, notes, page numbers
inline const QColor tableRule{0xE2, 0xE7, 0xF2};  // table rules, party box border
}  // namespace colors

// The default accent: 0xFF3A63E8.
inline constexpr quint32 kDefaultAccent = 0xFF3A63E8u;
// The accent of A4 output: setting `invoice_color` as a decimal or "0x" hexadecimal integer, taken as
// 32-bit ARGB; absent, empty or unreadable gives the default.
QColor accentColor(const SettingsMap& settings);

}  // namespace vantrel::pdf
