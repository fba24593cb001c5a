#pragma once
// The small texts inside a workbook's XML: cell references, number texts, escaped text and the
// sheet names a spreadsheet program accepts.

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <cstdint>
#include <vector>

namespace vantrel::print::xlsx {

// Longest sheet name spreadsheet programs accept, in UTF-16 code units.
inline constexpr int kMaxSheetName = 31;

// Column number (from 1) in bijective base 26: 1 "A", 26 "Z", 27 "AA", 703 "AAA".
void appendColumnLetters(QByteArray& out, int64_t column);
QByteArray columnLetters(int64_t column);

void appendInteger(QByteArray& out, int64_t v);
// Shortest digits that read back to the same double, always with a decimal point in fixed form
// ("12.0", "0.30000000000000004", "0.000001", "0.0") and in exponent form at 10^21 and above or
// below 10^-6 ("1e+21", "1e-7", "-2.5e-10"). Empty for a value that is not finite.
QByteArray realText(double v);

// Appends `text` as UTF-8 with "&", "<", ">" and '"' escaped (nothing else), leaving out what
// XML 1.0 cannot hold: U+0000–U+0008, U+000B, U+000C, U+000E–U+001F, U+FFFE, U+FFFF and lone
// surrogates.
void appendXmlText(QByteArray& out, QStringView text);

// `text` without the characters XML 1.0 cannot hold (as above).
QString xmlAllowedOnly(QStringView text);
// The first `units` UTF-16 code units of `text`, one fewer when the cut would split a surrogate pair.
QString cutToUnits(const QString& text, int units);

// The names the sheets are listed under, one per requested name in the same order: characters XML
// cannot hold are left out, each of [ ] : * ? / \ becomes "_", an empty name becomes "Sheet" + its
// number, the name is cut to 31 units, and a name equal to an earlier one (ignoring case) gets
// " (2)", " (3)" … while staying within 31 units.
std::vector<QString> sheetNames(const std::vector<QString>& requested);

}  // namespace vantrel::print::xlsx
