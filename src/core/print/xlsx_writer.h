#pragma once
// XLSX workbooks: a minimal SpreadsheetML package (ECMA-376, Transitional) with one worksheet per
// sheet, every text inline in its cell, and no styles, shared strings or document properties.
//
//   std::vector<XlsxSheet> sheets{{QStringLiteral("Summary"), {{QStringLiteral("Total"), XlsxCell{}, 12.0}}}};
//   QByteArray file = buildXlsx(sheets);
//
// The same sheets always give the same bytes; nothing is read from or written to disk.

#include <QByteArray>
#include <QString>

#include <cstdint>
#include <variant>
#include <vector>

namespace vantrel::print {

// One cell: none (an empty cell that still takes its column), an integer, a real or a text.
using XlsxCell = std::variant<std::monostate, int64_t, double, QString>;
using XlsxRow = std::vector<XlsxCell>;

struct XlsxSheet {
    QString name;
    std::vector<XlsxRow> rows;
};

// The workbook's bytes, sheets in the order given. Names are made acceptable to spreadsheet
// programs (see xlsx::sheetNames); a real that is not finite is written as an empty cell; an empty
// list gives one empty sheet "Sheet1" so that the file still opens.
QByteArray buildXlsx(const std::vector<XlsxSheet>& sheets);

}  // namespace vantrel::print
