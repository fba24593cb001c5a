#pragma once
// Reads the first worksheet of an XLSX workbook (Office Open XML) as rows of text cells: shared and
// inline strings, column letters placing each cell, numbers as plain text (12.0 → "12",
// 0.30000000000000004 → "0.3") with their values kept beside, any other value (an error) as
// written. A formula's saved result is its value; a formula without one is a blank cell whose place
// is kept, and so are the rows' numbers as the sheet gives them.

#include "core/services/product_import_rows.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

namespace vantrel {

// Trimmed cells, blank rows dropped, at most maxCells cells; the numeric cells' values beside. Throws ImportException "not_xlsx" (no
// readable archive, no worksheet, a part that cannot be inflated or inflates past
// kMaxWorkbookPartBytes), RefusedException SheetMalformed (XML errors, a shared-string index outside
// the table, a column beyond XFD) or SheetTooLarge.
importing::SheetCells readXlsx(const QByteArray& bytes, qint64 maxCells);

// The value of a cell's stored number ("84.033613445378151", "1E3"); none when it is no finite number.
std::optional<double> xlsxNumber(const QString& value);

// The text of a numeric cell value: an integral number as an integer ("20"), any other rounded to
// 6 decimal places in its shortest form with "." ("2.5", "0.333333"); none when it is no number.
std::optional<QString> xlsxNumberText(const QString& value);

// The column (from 0) of a cell reference's leading capital letters ("C7" → 2); -1 without letters.
// RefusedException SheetMalformed beyond XFD, the last column a sheet can have.
int xlsxColumn(const QString& reference);

}  // namespace vantrel
