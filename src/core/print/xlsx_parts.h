#pragma once
// The XML parts of a workbook, byte for byte: the declaration, then the root at once, no
// whitespace between elements, `Default`, `Override`, `Relationship` and `sheet` self-closed and
// every other element with a start and an end tag even when empty. Written by hand because Qt's
// XML writer self-closes every empty element and ends the declaration with a line break.

#include "core/print/xlsx_writer.h"

#include <QByteArray>
#include <QString>

#include <vector>

namespace vantrel::print::xlsx {

QByteArray contentTypesXml(int sheetCount);
QByteArray packageRelsXml();
// `names` are the final sheet names (see sheetNames); they are only escaped here.
QByteArray workbookXml(const std::vector<QString>& names);
QByteArray workbookRelsXml(int sheetCount);
QByteArray worksheetXml(const std::vector<XlsxRow>& rows);

}  // namespace vantrel::print::xlsx
